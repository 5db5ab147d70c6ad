#pragma once
// The status record a controller reports in programming mode (command 0x8B), its decoding and
// the lines the programmer shows for it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "portage/core/StatusTables.h"

namespace zrx {

// An extension board entry of the status.
struct TExtPlate {
  std::string name;
  uint8_t kind = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t build = 0;
};

// Every field starts unknown (0xFF) and stays so when the device sends 0xFF.
struct TDeviceStatus {
  uint8_t series = kStatusUnknown;
  uint8_t fwMajor = kStatusUnknown;
  uint8_t fwMinor = kStatusUnknown;
  uint8_t fwBuild = kStatusUnknown;
  uint8_t memoryType = kStatusUnknown;
  uint8_t memorySizeCode = kStatusUnknown;
  uint8_t model = kStatusUnknown;
  uint8_t cascadeNumber = kStatusUnknown;  // 0-based
  uint8_t cascadeSize = kStatusUnknown;
  uint8_t yearPlanVersion = kStatusUnknown;  // 0: none
  uint8_t journalKey = kStatusUnknown;
  uint8_t blockSizeByte = kStatusUnknown;  // 128 announces 128-byte blocks
  std::vector<TExtPlate> plates;

  // Series 1..12 known.
  bool SeriesKnown() const { return SeriesName(series) != nullptr; }
  bool IsEeprom() const { return memoryType == kEepromMemoryType; }
  // 16 or 128.
  int BlockSize() const;
  std::optional<int> ReadableSize() const { return ReadableMemorySize(memoryType, memorySizeCode); }
  // Journal memory size in bytes (4096 when the status does not tell it; ×4 for series 11).
  int JournalSize() const;
};

constexpr int kSmallBlock = 16;
constexpr int kLargeBlock = 128;

// Decodes a whole status reply frame (D3, N, 8B, data, sum). A reply with N <= 1 leaves the
// record as it is. Board entries are taken only when both their bytes lie inside the frame.
void DecodeStatus(std::span<const uint8_t> frame, TDeviceStatus& status);

// The lines of the information box after "Получен статус устройства:", UTF-8.
std::vector<std::string> StatusLines(const TDeviceStatus& status);
extern const char* const kStatusHeading;  // "Получен статус устройства:"

}  // namespace zrx
