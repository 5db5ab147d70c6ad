#include "files/LampTables.h"

#include "model/Errors.h"

namespace zrx {

// clang-format off
const std::array<TLampRow, TrendKindCount> LampTable{{
    // kind 0, transport
    {{4, 4, 4, 2, 1, 1, 1, 3, 4, 1, 2, 0}, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 2, 0}},
    // kind 1, pedestrian
    {{4, 4, 4, 0, 1, 1, 1, 0, 4, 1, 0, 0}, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // kind 2, pedestrian with green blinking
    {{4, 4, 4, 0, 1, 1, 1, 0, 4, 1, 0, 0}, {4, 4, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0}},
    // kind 3, arrow
    {{4, 4, 4, 2, 1, 1, 1, 0, 4, 0, 0, 0}, {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // kinds 4 to 6, tram left, straight, right (each with the lower lamp)
    {{72, 72, 0, 0, 0, 0, 0, 0, 72, 0, 0, 0}, {}},
    {{80, 80, 0, 0, 0, 0, 0, 0, 80, 0, 0, 0}, {}},
    {{96, 96, 0, 0, 0, 0, 0, 0, 96, 0, 0, 0}, {}},
    // kind 7, the tram's three lamps together
    {{56, 56, 0, 0, 0, 0, 0, 0, 56, 56, 0, 0}, {}},
    // kind 8, pedestrian call
    {{4, 4, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    // kind 9, arrow with green blinking
    {{4, 4, 4, 2, 1, 1, 1, 0, 4, 0, 0, 0}, {4, 4, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0}},
    // kind 10, reversible
    {{4, 4, 4, 0, 1, 1, 1, 0, 4, 1, 0, 0}, {}},
    // kind 11, reversible with yellow
    {{4, 4, 4, 2, 1, 1, 1, 3, 4, 1, 2, 0}, {}},
    // kind 12, LED light
    {{4, 4, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}, {}},
    // kind 13, information section
    {{4, 4, 4, 0, 1, 1, 1, 0, 4, 1, 0, 0}, {4, 4, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0}},
}};
// clang-format on

namespace {

const TLampRow& Row(int kind, int state) {
  if (kind < 0 || kind >= TrendKindCount) throw EModelError("Invalid trend kind.");
  if (state < 0 || state >= TpromCount) throw EModelError("Invalid phase state to get blink mask.");
  return LampTable[static_cast<size_t>(kind)];
}

}  // namespace

uint8_t LitSlots(int kind, int state) { return Row(kind, state).Lit[static_cast<size_t>(state)]; }
uint8_t BlinkSlots(int kind, int state) { return Row(kind, state).Blink[static_cast<size_t>(state)]; }

}  // namespace zrx
