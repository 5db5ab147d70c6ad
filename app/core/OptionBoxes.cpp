/*
 * Holds the fixed table of the option check boxes in page order and maps an option to its bit
 * number; the last two boxes sit in the dispatch group.
 */
#include "app/core/OptionBoxes.h"

#include <bit>

#include <array>

namespace zrx {
namespace {

constexpr std::array<OptionBox, 11> kBoxes{{
    {poSeasonTimeOff, "cbSeasonTimeOff", "Отключить сезонный перевод времени", false},
    {poQuickStart, "cbQuickStart", "Быстрый запуск", false},
    {poLampHeating, "cbLampHeating", "Все светофоры — ламповые", false},
    {poCalcTransitions, "cbCalcTransitions", "Универсальные промтакты", false},
    {poSpecialPhases, "cbSpecialPhases", "Спецфазы", false},
    {poExtendedYearPlan, "cbExtendedYearPlan", "Расширенный годовой план", false},
    {poAdaptive, "cbAdaptive", "Адаптивное управление", false},
    {poSmartLights, "cbSmartLights", "\"Умные\" светофоры", false},
    {poLedLight, "cbLedLight", "Светильник", false},
    {poFilterOff, "cbFilterOff", "Отключить фильтр", true},
    {poKeepDispatchBit, "cbKeepDispatchBit", "Запоминать бит ДУ", true},
}};

}  // namespace

std::span<const OptionBox> ControllerPageOptionBoxes() { return kBoxes; }

// countr_zero gives the index of the lowest set bit: an option value of 0x10 gives 4. A value with
// several bits gives its lowest one, and zero gives 32.
int OptionBit(TProjectOption o) { return std::countr_zero(static_cast<unsigned>(o)); }

}  // namespace zrx
