#pragma once
// The fixed header of a traffic-object project file (.zrx): where each field sits in the
// current 384-byte layout and in the old 169-byte one, the mapping of the option word, and
// the decoded header the project reader works from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zrx {

// Format version this program writes; a file of a higher version is refused.
constexpr uint8_t CurrentFormatVersion = 15;
// Below this version the file carries the old header with a 41-byte object name.
constexpr uint8_t FirstLongHeaderVersion = 14;

enum class THeaderField : uint8_t {
  HeaderSize,
  Signature,
  FormatVersion,
  SystemID,
  Name,
  Controllers,
  Directions,
  Reserved1,
  MainPhases,
  Call1Phases,
  WorkCycles,
  DayPlans,
  WeekPlans,
  YearPlan,
  SchemeBackgroundSize,
  SchemeBackground,
  SchemeObjects,
  Options,
  AllRedDuration,
  SpecialPhases,
  PhaseNumbers,
  Call2Phases,
  Call1Direction,
  Call2Direction,
  AltTransitions,
  MainStepFlags,
  Call1StepFlags,
  Call2StepFlags,
  Dmq,
  YellowBlinkPhases,
  OffPhases,
  ExtendedCycles,
  Adaptive,
  LedLight,
  SmartSignals,
  Reserved2,
  Count
};
constexpr size_t HeaderFieldCount = static_cast<size_t>(THeaderField::Count);

struct THeaderFieldPlace {
  uint16_t Offset;
  uint16_t Size;
};

struct THeaderLayout {
  uint16_t Size;
  std::array<THeaderFieldPlace, HeaderFieldCount> Fields;

  constexpr const THeaderFieldPlace& operator[](THeaderField f) const { return Fields[static_cast<size_t>(f)]; }
};

extern const THeaderLayout CurrentHeaderLayout;  // 384 bytes, versions 14 and 15
extern const THeaderLayout OldHeaderLayout;      // 169 bytes, versions 1 to 13

// One bit of the project's option word and the bit that stands for it in the file.
struct TOptionBit {
  uint16_t Option;
  uint16_t HeaderBit;
};
extern const std::array<TOptionBit, 13> OptionBits;

uint16_t OptionsToHeader(uint16_t options);
uint16_t OptionsFromHeader(uint16_t headerWord);

// The header as read from a file or about to be written. Numeric fields hold the stored
// value (offsets, sets, counts); the name is the raw 1251 text without its zero padding.
struct TProjectHeader {
  std::array<uint32_t, HeaderFieldCount> Values{};
  std::array<uint8_t, 3> Signature{};
  std::string Name;  // code page 1251

  uint32_t Get(THeaderField f) const { return Values[static_cast<size_t>(f)]; }
  // Offsets and indexes are signed: -1 marks an absent section or no call direction.
  int32_t Signed(THeaderField f) const { return static_cast<int32_t>(Get(f)); }
  void Set(THeaderField f, uint32_t v) { Values[static_cast<size_t>(f)] = v; }
  void SetSigned(THeaderField f, int32_t v) { Set(f, static_cast<uint32_t>(v)); }

  uint32_t HeaderSize() const { return Get(THeaderField::HeaderSize); }
  uint8_t FormatVersion() const { return static_cast<uint8_t>(Get(THeaderField::FormatVersion)); }
  bool SignatureOk() const;
};

// Reads the header of a file: the version byte picks the layout, and no more than the
// stored header size (nor the layout's size) is taken; the rest reads as zeros. Never fails:
// a short file simply yields zeros, which the reader then refuses by signature.
TProjectHeader DecodeProjectHeader(std::span<const uint8_t> file);

// The header bytes of `header` in a layout (the writer uses the current one; tests build
// old files with the old one).
std::vector<uint8_t> EncodeProjectHeader(const TProjectHeader& header, const THeaderLayout& layout);

}  // namespace zrx
