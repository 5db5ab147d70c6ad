#pragma once
// The fourteen kinds of a direction of movement (TTrend) and what each may do.

#include <array>
#include <cstdint>
#include <string_view>

namespace zrx {

constexpr int TrendKindCount = 14;

struct TTrendKindInfo {
  uint8_t DirectionKind;     // GetKindIndex of the direction class that owns the kind
  std::string_view Suffix;   // after the direction number in names ("3П")
  uint16_t ValidStates;      // bit per TTprom state the kind can show
  uint8_t SlotsUsed;         // bit per output slot
  uint8_t SlotsAutoBound;    // slots bound automatically when a direction is created
  bool Listed;               // counted, numbered and exported in trend lists
  bool Editable;             // transitional values editable
  bool DefaultRedControl;    // the kind's flag bit 2
  bool DefaultGreenControl;  // the kind's flag bit 1
  uint8_t GreenSlot;         // the slot whose output monitors the green lamp

  bool UsesSlot(int slot) const { return slot >= 0 && slot < 7 && (SlotsUsed >> slot) & 1; }
  bool BindsSlot(int slot) const { return slot >= 0 && slot < 7 && (SlotsAutoBound >> slot) & 1; }
  bool HasState(int state) const { return state >= 0 && state < 16 && (ValidStates >> state) & 1; }
};

// clang-format off
constexpr std::array<TTrendKindInfo, TrendKindCount> TrendKinds{{
    //  class  suffix   states slots  auto   listed editable red    green  green slot
    {0,  "Т",   0xFFF, 0x07, 0x07, true,  true,  true,  true,  2},  // transport
    {1,  "П",   0xB77, 0x05, 0x05, true,  true,  false, true,  2},  // pedestrian
    {2,  "Пм",  0xB77, 0x05, 0x05, true,  true,  false, true,  2},  // pedestrian, green blinking
    {3,  "С",   0x97F, 0x07, 0x04, true,  true,  true,  true,  2},  // arrow
    {4,  "Tл",  0x973, 0x48, 0x48, true,  true,  false, true,  6},  // tram left (Latin T, as shipped)
    {4,  "Тв",  0x973, 0x50, 0x50, true,  true,  false, true,  6},  // tram straight
    {4,  "Тп",  0x973, 0x60, 0x60, true,  true,  false, true,  6},  // tram right
    {4,  "",    0xB73, 0x38, 0x38, false, false, false, false, 2},  // tram, all three lamps together
    {5,  "ТВП", 0x873, 0x06, 0x06, true,  false, false, false, 2},  // pedestrian call
    {6,  "См",  0x97F, 0x07, 0x04, true,  true,  true,  true,  2},  // arrow, green blinking
    {7,  "Р",   0x973, 0x05, 0x05, true,  true,  true,  true,  2},  // reversible
    {8,  "Рж",  0x97B, 0x07, 0x07, true,  true,  true,  true,  2},  // reversible with yellow
    {9,  "Св",  0x977, 0x04, 0x04, true,  true,  false, false, 2},  // LED light
    {10, "Ис",  0xB77, 0x04, 0x04, true,  true,  false, false, 2},  // information section
}};
// clang-format on

// The row of a trend kind; kinds outside 0 to 13 raise EModelError.
const TTrendKindInfo& TrendKindInfo(int kind);

}  // namespace zrx
