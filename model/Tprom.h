#pragma once
// TTprom: the states a direction shows inside a transitional interval.

#include <array>
#include <cstdint>
#include <string_view>

namespace zrx {

enum TTprom : uint8_t {
  tpGreen = 0,
  tpGreenExt = 1,
  tpGreenBlink = 2,
  tpYellow = 3,
  tpRedFwd = 4,
  tpRed = 5,
  tpRedExt = 6,
  tpRedYellow = 7,
  tpGreenFwd = 8,
  tpAllRed = 9,
  tpYellowBlink = 10,
  tpStopped = 11,
};

constexpr int TpromCount = 12;

// Display names, also used in reports.
constexpr std::array<std::string_view, TpromCount> TpromNames{
    "Зеленый",          "Доп. зеленый",  "Зеленый мигающий", "Желтый",
    "Опережающий красный", "Красный",       "Доп. красный",     "Красный с желтым",
    "Опережающий зеленый", "Все красные",   "ЖМ (желтое мигание)", "ОС (отключенное состояние)",
};

// Display name of a state; empty for a value outside the enumeration.
constexpr std::string_view TpromName(int state) {
  return state >= 0 && state < TpromCount ? TpromNames[static_cast<size_t>(state)] : std::string_view{};
}

}  // namespace zrx
