/*
 * Turns the status reply of command 0x8B into a TDeviceStatus, and that record into the labelled
 * lines of the information box. DecodeStatus splits the fixed bytes from offset 3 into nibble
 * pairs or whole fields, then reads two-byte board entries from offset 12. StatusLines reads the
 * same record through the name tables of StatusTables.h. In both, 0xFF marks an unknown value: the
 * decoder keeps a field's previous value when it sees 0xFF, and the text builder shows the unknown
 * text for it.
 */
#include "portage/core/DeviceStatus.h"

#include <algorithm>

#include "model/ByteStream.h"
#include "model/StrFormat.h"

namespace zrx {

const char* const kStatusHeading = "Получен статус устройства:";

namespace {

// Offsets 0..2 hold the start byte, N and the command byte, so the status data begins here.
constexpr size_t kFirstStatusByte = 3;
// Nine single status bytes fill offsets 3..11, and the board pairs follow them.
constexpr size_t kFirstBoardByte = 12;

uint8_t High(uint8_t b) { return static_cast<uint8_t>(b >> 4); }
uint8_t Low(uint8_t b) { return static_cast<uint8_t>(b & 0x0F); }

// Joins label and value with a colon and two spaces, as in "Тип памяти:  " followed by the type
// name.
std::string Line(const char* item, const std::string& value) { return std::string(item) + ":  " + value; }

std::string Known(uint8_t v, int shown) { return v == kStatusUnknown ? kUnknownText : std::to_string(shown); }

}  // namespace

// Only a byte equal to 128 selects large blocks; any other value, 0xFF included, gives 16.
int TDeviceStatus::BlockSize() const { return blockSizeByte == kLargeBlock ? kLargeBlock : kSmallBlock; }

int TDeviceStatus::JournalSize() const {
  const auto chip = JournalChip(journalKey);
  // An unknown chip key falls back to the default size, and the quad-journal series counts four
  // chips of the listed size.
  if (!chip) return kDefaultJournalSize;
  return series == kQuadJournalSeries ? chip->size * 4 : chip->size;
}

void DecodeStatus(std::span<const uint8_t> frame, TDeviceStatus& status) {
  ByteReader r(frame);
  const size_t n = r.U8At(1);
  // N of 0 or 1 carries no data, so the record, board list included, stays exactly as it was.
  if (n <= 1) return;
  // Status bytes run from offset 3 up to N+1 (the checksum sits at N+2).
  const size_t last = std::min(n + 1, frame.size() >= 2 ? frame.size() - 2 : 0);
  // at() refuses offsets past last, so a short frame leaves its later fields unchanged: a 16-byte
  // frame with N = 13 gives last = min(14, 14) = 14.
  auto at = [&](size_t offset) -> std::optional<uint8_t> {
    if (offset > last) return std::nullopt;
    return r.U8At(offset);
  };
  // Byte 0x12 at offset 3 gives series 1 and firmware major 2; the whole byte is checked for 0xFF,
  // not each nibble.
  auto nibbles = [&](size_t offset, uint8_t& high, uint8_t& low) {
    if (auto b = at(offset); b && *b != kStatusUnknown) {
      high = High(*b);
      low = Low(*b);
    }
  };
  auto whole = [&](size_t offset, uint8_t& field) {
    if (auto b = at(offset); b && *b != kStatusUnknown) field = *b;
  };
  nibbles(kFirstStatusByte, status.series, status.fwMajor);
  nibbles(4, status.fwMinor, status.fwBuild);
  nibbles(5, status.memoryType, status.memorySizeCode);
  whole(6, status.model);
  whole(7, status.cascadeNumber);
  whole(8, status.cascadeSize);
  whole(9, status.yearPlanVersion);
  whole(10, status.journalKey);
  whole(11, status.blockSizeByte);
  // The board list is rebuilt on every reply with data, so boards from an earlier status never
  // remain.
  status.plates.clear();
  // With last = 14 only the pair at 12..13 fits; a lone byte at offset 14 is not taken.
  for (size_t offset = kFirstBoardByte; offset + 1 <= last; offset += 2) {
    const uint8_t a = r.U8At(offset);
    const uint8_t b = r.U8At(offset + 1);
    TExtPlate plate;
    plate.kind = High(a);
    plate.name = BoardName(plate.kind);
    plate.major = Low(a);
    plate.minor = High(b);
    plate.build = Low(b);
    status.plates.push_back(std::move(plate));
  }
}

std::vector<std::string> StatusLines(const TDeviceStatus& s) {
  std::vector<std::string> lines;
  const char* series = SeriesName(s.series);
  lines.push_back(Line("Устройство", series ? series : kUnknownText));

  // Only major and minor decide whether the version is known; the build is printed as stored.
  const bool fwKnown = s.fwMajor != kStatusUnknown && s.fwMinor != kStatusUnknown;
  lines.push_back(Line("Версия прошивки", fwKnown ? StrFormat("%d.%d.%d", s.fwMajor, s.fwMinor, s.fwBuild)
                                                   : std::string(kUnknownText)));

  const char* type = MemoryTypeName(s.memoryType);
  lines.push_back(Line("Тип памяти", type ? type : kUnknownText));

  std::string size;
  if (s.memorySizeCode == kStatusUnknown) {
    size = kUnknownText;
  } else if (const char* text = MemorySizeName(s.memoryType, s.memorySizeCode)) {
    size = text;
  } else {
    size = StrFormat("%s (неизвестно)", kUnknownText);
  }
  lines.push_back(Line("Размер памяти", size));

  std::string model;
  if (const char* text = ModelName(s.model)) {
    model = text;
  } else if (s.model == kStatusUnknown) {
    model = kUnknownText;
  } else {
    // A model the table does not name shows its number, as in the unknown text followed by "(42)".
    model = StrFormat("%s (%d)", kUnknownText, s.model);
  }
  lines.push_back(Line("Модель устройства", model));

  // The stored number is 0-based, so 0 shows as "1"; the 0xFF check uses the raw value before the
  // +1.
  lines.push_back(Line("Номер в каскаде", Known(s.cascadeNumber, s.cascadeNumber + 1)));
  lines.push_back(Line("Размер каскада", Known(s.cascadeSize, s.cascadeSize)));

  std::string yearPlan;
  if (s.yearPlanVersion == 0) {
    yearPlan = "нет";
  } else if (s.yearPlanVersion == kStatusUnknown) {
    yearPlan = kUnknownText;
  } else {
    yearPlan = StrFormat("v.%d", s.yearPlanVersion);
  }
  lines.push_back(Line("Расшир. годовой план", yearPlan));

  if (const auto chip = JournalChip(s.journalKey)) {
    // The quad series labels the line as Flash memory, shows the chip as "<chip>x4", and gets four
    // times the chip size from JournalSize.
    const bool quad = s.series == kQuadJournalSeries;
    const std::string chipText = quad ? std::string(chip->chip) + "x4" : std::string(chip->chip);
    lines.push_back(StrFormat("%s: (%s) %d байт", quad ? "Размер Flash памяти" : "Размер памяти журнала",
                              chipText.c_str(), s.JournalSize()));
  } else {
    lines.push_back(StrFormat("%s: %s", "Размер памяти журнала", kUnknownText));
  }

  for (const auto& p : s.plates) lines.push_back(Line(p.name.c_str(), StrFormat("%d.%d.%d", p.major, p.minor, p.build)));
  return lines;
}

}  // namespace zrx
