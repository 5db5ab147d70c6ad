#pragma once
// The tables that turn a controller's status reply into words: device series, configuration
// models, memory types and sizes, journal memory chips and extension boards.

#include <cstdint>
#include <optional>
#include <string>

namespace zrx {

// A status field the device did not fill.
constexpr uint8_t kStatusUnknown = 0xFF;
// Shown for anything the tables do not know.
extern const char* const kUnknownText;  // "неизвестно"

// Device series 1..12 ("ZRX-3, AT89C(s)52", ...); nullptr outside.
const char* SeriesName(int series);
// Configuration model 1..15 ("ZRX-3.1 (М)", ...); nullptr outside.
const char* ModelName(int model);
// Memory type 0..2 ("внешняя Flash", ...); nullptr outside.
const char* MemoryTypeName(int type);
// Size text of the memory code for the memory type; nullptr when the pair is not in the tables.
const char* MemorySizeName(int type, int code);
// Bytes that can be read from the configuration memory, or nullopt when the status does not tell.
// Flash types read 2^(code+10) bytes; the internal EEPROM always reads 512.
std::optional<int> ReadableMemorySize(int type, int code);

constexpr int kEepromMemoryType = 1;

struct TJournalChip {
  int size = 0;      // bytes of journal memory
  const char* chip;  // "AT45BD041", ...
};
// The journal memory of a status key; nullopt for unknown keys (and for 5, whose chip the
// controllers never shipped with a journal).
std::optional<TJournalChip> JournalChip(int key);
// Journal size used when the status does not tell it.
constexpr int kDefaultJournalSize = 4096;
// The series whose journal memory is four chips: size ×4, "Размер Flash памяти", chip "x4".
constexpr int kQuadJournalSeries = 11;

// Name of an extension board kind (high nibble of its first status byte).
const char* BoardName(int kind);

}  // namespace zrx
