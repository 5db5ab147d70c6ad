#pragma once
// The event journal as the controller keeps it: variable-length records (12, 24, 36 or 48
// bytes) in a buffer read newest byte first. Decoding only finds the records; the texts of a
// row are made when asked, so a full journal memory decodes quickly and a view shows it lazily.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zrx {

struct TJournalRecord {
  uint32_t offset = 0;  // in the buffer
  uint16_t number = 0;
  uint8_t type = 0;
  uint8_t length = 0;
  bool marked = false;  // header bit 15; it only changes the colour
  bool sumValid = false;
};

// Records from the start of the buffer. A record reaching past the end is not decoded, and
// an all-0xFF record is erased memory, not a row.
std::vector<TJournalRecord> DecodeJournal(std::span<const uint8_t> data);

enum TJournalColumn : int { jcNumber, jcRunTime, jcDateTime, jcType, jcControl, jcPhase, jcEvent, kJournalColumnCount };
// "№", "Мотосекунды", ...
const char* JournalColumnTitle(int column);

// The cells of a row, UTF-8; an empty text is an empty cell.
using TJournalCells = std::array<std::string, kJournalColumnCount>;
TJournalCells JournalCells(std::span<const uint8_t> data, const TJournalRecord& record);

enum class TJournalColour { Window, BadSum, Marked, MarkedBadSum };
TJournalColour JournalColour(const TJournalRecord& record);
// RGB of the colours other than the window's own (0xRRGGBB).
uint32_t JournalColourRgb(TJournalColour colour);

// The CSV export: a header line and a line per record, each value in Windows-1251 between
// double quotes (inner quotes doubled), an empty value a single space, ";" between, CRLF.
std::string JournalCsv(std::span<const uint8_t> data, const std::vector<TJournalRecord>& records);

}  // namespace zrx
