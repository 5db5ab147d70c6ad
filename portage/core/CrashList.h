#pragma once
// The crash list: a ring of 8-byte fault records in the last 1536 bytes of a 2048-byte area of
// the configuration EEPROM, with the write pointer at 510. Display, and the ".e3n"/".e3m" files.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zrx {

constexpr size_t kCrashAreaSize = 2048;
constexpr size_t kCrashRecordsStart = 512;
constexpr size_t kCrashPointerOffset = 510;
constexpr int kCrashRecordCount = 192;
// Kinds in byte 0 of a record.
constexpr uint8_t kCrashKindEvent = 0;
constexpr uint8_t kCrashKindPointerFault = 252;
constexpr uint8_t kCrashKindPowerOn = 253;
constexpr uint8_t kCrashKindPowerFault = 254;
constexpr uint8_t kProgrammerEventType = 0xF2;

using TCrashArea = std::array<uint8_t, kCrashAreaSize>;

// A crash area with the three words a file carries beside it (zero for device reads).
struct TCrashList {
  TCrashArea area;
  std::array<uint32_t, 3> extra{};
  TCrashList() { area.fill(0xFF); }
  // The display style: the low byte of the first extra word.
  int Style() const { return static_cast<int>(extra[0] & 0xFF); }
};

// Records whose checksum is valid can be hidden by kind; the menu's ticks show them.
struct TCrashFilters {
  bool showPowerOn = true;
  bool showProgrammer = true;
};

struct TCrashRow {
  std::string number;    // "1", "> 7", "3*"
  std::string dateTime;  // "dd.mm  hh:nn" as the device stores it
  std::string text;
  bool atPointer = false;  // the oldest record, written over next
  bool sumBad = false;
};

// Newest first. Empty when nothing is shown (the list then counts as not loaded).
std::vector<TCrashRow> CrashRows(const TCrashList& list, const TCrashFilters& filters);

// The text export: a title, an empty line, the grid's header and rows, tabs between cells.
// UTF-8 with "\n"; the callers convert to the file's code page and line ends.
std::string CrashListText(const std::vector<TCrashRow>& rows);

// Saving and opening.
constexpr uint16_t kE3nMask = 0x5AA5;  // protects the check word; files of other makers open as damaged
constexpr size_t kE3nSize = 2071;
uint16_t Crc16Kermit(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteE3n(const TCrashList& list);

struct TCrashOpenResult {
  std::optional<TCrashList> list;
  std::string reason;  // why it failed, without the file name
};
// `oldForm` reads the bare 2048-byte area (".e3m").
TCrashOpenResult ReadCrashFile(std::span<const uint8_t> bytes, bool oldForm);
// ".e3m" by extension, in any case.
bool IsOldCrashFileName(const std::string& path);
// "Не удалось открыть файл '%s':\r\n" + reason.
std::string CrashOpenErrorText(const std::string& path, const std::string& reason);

extern const char* const kCrashFileDamagedText;  // "Файл поврежден или имеет неправильный формат."
extern const char* const kCrashFileNewerText;    // "Файл создан в более поздней версии программы."

}  // namespace zrx
