#pragma once
// Which lamps of a direction burn, and which of them blink, for each trend kind and each
// transitional state. Slot bits: 0 red, 1 yellow, 2 green, 3 л, 4 в, 5 п, 6 н.

#include <array>
#include <cstdint>

#include "model/Tprom.h"
#include "model/TrendKinds.h"

namespace zrx {

struct TLampRow {
  std::array<uint8_t, TpromCount> Lit;
  std::array<uint8_t, TpromCount> Blink;
};

// One row per trend kind 0 to 13.
extern const std::array<TLampRow, TrendKindCount> LampTable;

// Slots lit / blinking for a kind in a state; EModelError for a kind outside the table, and
// "Invalid phase state to get blink mask." for a state outside the enumeration.
uint8_t LitSlots(int kind, int state);
uint8_t BlinkSlots(int kind, int state);

}  // namespace zrx
