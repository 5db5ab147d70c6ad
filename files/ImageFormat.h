#pragma once
// Shared vocabulary of the controller configuration image: record kinds and sizes, the header
// fields and which header layout a controller family and an option word give. The builder and
// the audit both read these tables, so a layout rule lives in one place.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zrx {

// 16-bit image offset meaning "no successor".
inline constexpr uint16_t kNoOffset = 0xFFFF;

// Record kinds (byte 1 of a step record).
inline constexpr uint8_t kRecordStart = 14;
inline constexpr uint8_t kRecordStep = 13;
inline constexpr uint8_t kRecordSkippedStep = 13 + 128;  // "Пропускать во всех циклах, кроме особого"

// Phase-number marks: a phase of a call sequence, a special phase (directory only).
inline constexpr uint8_t kCallPhaseMark = 0x40;
inline constexpr uint8_t kSpecialPhaseMark = 0x80;

// Step record sizes without and with the second call successor.
inline constexpr uint8_t kStepRecordSize = 19;
inline constexpr uint8_t kStepRecordSizeCall2 = 21;
// Phase-directory entry sizes, likewise.
inline constexpr uint8_t kDirectoryEntrySize = 20;
inline constexpr uint8_t kDirectoryEntrySizeCall2 = 22;

// Offsets inside a step or phase record.
namespace rec {
inline constexpr size_t Size = 0;
inline constexpr size_t Kind = 1;
inline constexpr size_t OnMask = 2;
inline constexpr size_t SteadyMask = 6;
inline constexpr size_t Next = 10;
inline constexpr size_t AltNext = 12;
inline constexpr size_t Call1Next = 14;
inline constexpr size_t Duration = 16;  // Tmin in a phase record
inline constexpr size_t Extras = 17;    // per-cycle extra durations of a phase record
}  // namespace rec

// Universal transitional table: one entry per device channel.
inline constexpr size_t kUniversalEntries = 32;
inline constexpr size_t kUniversalEntrySize = 12;
inline constexpr size_t kUniversalTableSize = kUniversalEntries * kUniversalEntrySize;

// Cycle codes of the ordinary day-plan table; a work cycle is its index + 1.
inline constexpr uint8_t kDayCodeYellowBlink = 254;
inline constexpr uint8_t kDayCodeOff = 255;
// Hour byte of an hourly day-plan item (BCD 25).
inline constexpr uint8_t kHourlyItemHour = 0x25;

// Fixed fields of the header.
namespace hdr {
inline constexpr size_t Size = 0;
inline constexpr size_t Signature = 1;  // "ZRX", or "ZRx" with the second call sequence
inline constexpr size_t Revision = 4;
inline constexpr size_t ImageSize = 5;
inline constexpr size_t YearPlan = 7;
inline constexpr size_t FirstMainPhase = 9;
inline constexpr size_t FirstStartupStep = 11;
inline constexpr size_t StartRecord = 13;
inline constexpr size_t PhaseCount = 15;
inline constexpr size_t One = 16;
inline constexpr size_t ControllerIndex = 17;
inline constexpr size_t ControllerCount = 18;
inline constexpr size_t GreenMonitorMask = 19;
inline constexpr size_t RedMonitorMask = 23;
inline constexpr size_t Reserved = 27;
inline constexpr size_t CallInputs = 31;
inline constexpr size_t Flags = 35;
inline constexpr uint8_t BaseSize = 38;
}  // namespace hdr

// Header flag bits (byte 35).
enum THeaderFlag : uint8_t {
  hfNotAllLamps = 0x01,
  hfSmartLights = 0x02,
  hfSeasonTimeOff = 0x08,
  hfFilterOff = 0x10,
  hfKeepDispatchBit = 0x20,
};

// Optional header fields; which of them a header holds depends on the family and options.
enum class TImageHeaderField : uint8_t {
  UniversalTable,  // offset of the universal transitional table
  PhaseDirectory,  // offset of the phase directory
  SmartTableB,
  SmartTableA,
  DmqTimeZone,     // 16-bit signed minutes
  DmqSummerTime,   // 1 byte
  DmqBlock,        // offset of the DMQ block
  LedLight,        // offset of the LED-light section
};

struct TImageHeaderFieldInfo {
  TImageHeaderField Field;
  uint8_t Offset;
  uint8_t Size;
  std::string_view Name;  // as the audit prints it
};

// The header of one image: its size and the optional fields it carries.
class TImageHeaderLayout {
 public:
  uint8_t Size = hdr::BaseSize;

  bool Has(TImageHeaderField field) const { return (present_ & Bit(field)) != 0; }
  const TImageHeaderFieldInfo* Find(TImageHeaderField field) const;
  void Add(TImageHeaderField field) { present_ |= Bit(field); }

 private:
  static uint32_t Bit(TImageHeaderField f) { return 1u << static_cast<unsigned>(f); }
  uint32_t present_ = 0;
};

// Every optional field with its place; the header of an image is the smallest size listed for
// the fields it needs.
std::span<const TImageHeaderFieldInfo> ImageHeaderFields();

// The layout the builder writes for a controller family and an option word. KVQ controllers
// keep their DMQ fields where other families keep the smart-signal offsets, and only they have
// room for the LED-light offset; std::nullopt names a combination no layout can carry
// (see ImageHeaderLayoutProblem).
std::optional<TImageHeaderLayout> ImageHeaderLayoutFor(bool kvqFamily, uint16_t options);
// Why ImageHeaderLayoutFor refused, as the user is told it; empty when it did not.
std::string_view ImageHeaderLayoutProblem(bool kvqFamily, uint16_t options);

// The layout a reader infers from a header size alone: 38, 40, 42 and 46 are the ordinary
// family's, 47 and 49 the KVQ family's; std::nullopt for any other size.
std::optional<TImageHeaderLayout> ImageHeaderLayoutOfSize(uint8_t size);

}  // namespace zrx
