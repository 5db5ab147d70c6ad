/*
 * A fixed table of the second-toolbar buttons. Each row names the page it opens, a mask of the
 * device kinds that show it, and a rule that must also hold; the rule is evaluated elsewhere.
 * Several buttons may open one page: the OBM page has one button for the OBM kind and another for
 * MFX. Some pages have no button, such as pkProgs.
 */
#include "app/core/PageButtons.h"

#include <array>

namespace zrx {
namespace {

using enum ButtonRule;
// These sound kinds also get the week-plan, year-plan and holiday buttons, while dkSNV and dkPZW
// show only the first two sound pages.
constexpr uint32_t kSoundWithPlans = KindBit(dkSNVM) | KindBit(dkTBQ) | KindBit(dkVX3);

// The declared size must match the list: too many initialisers fail to compile, and too few leave
// zeroed rows with null names at the end. The order is the order of the buttons on the toolbar.
constexpr std::array<PageButtonInfo, 37> kButtons{{
    {pkControllers, "btnControllers", "Контроллеры", kControllerKinds, Always},
    {pkTrends, "btnTrends", "Направления", kControllerKinds, Always},
    {pkPhases, "btnPhases", "Рабочие фазы", kControllerKinds, Always},
    {pkCycles, "btnCycles", "Рабочие циклы", kControllerKinds, Always},
    {pkDayPlans, "btnDayPlans", "Суточные планы", kControllerKinds, Always},
    {pkWeekPlans, "btnWeekPlans", "Недельные планы", kControllerKinds, Always},
    {pkYearPlan, "btnYearPlan", "Годовой план", kControllerKinds, YearPlan},
    {pkSpecPhases, "btnSpecPhases", "Спецфазы", kControllerKinds, SpecialPhases},
    {pkCall1, "btnCall1", "ТВП1", kControllerKinds, Call1},
    {pkCall2, "btnCall2", "ТВП2", kControllerKinds, Call2},
    {pkDMQ, "btnDMQ", "DMQ", kControllerKinds, Dmq},
    {pkAdaptive, "btnAdaptive", "Адаптивное управление", kControllerKinds, Adaptive},
    {pkLedLight, "btnLedLight", "Светильник", KindBit(dkZRX) | KindBit(dkZRXGroupB), LedLight},
    {pkSmartSO, "btnSmartSO", "Умные светофоры", KindBit(dkZRX) | KindBit(dkZRXGroupC), SmartLights},
    {pkCheeper, "btnCheeper", "SNV", kSoundKinds, Always},
    {pkCheeperDayPlans, "btnCheeperDayPlans", "Суточные планы", kSoundKinds, Always},
    {pkCheeperWeekPlans, "btnCheeperWeekPlans", "Недельные планы", kSoundWithPlans, Always},
    {pkCheeperYearPlan, "btnCheeperYearPlan", "Годовой план", kSoundWithPlans, Always},
    {pkCheeperHolidays, "btnCheeperHolidays", "Праздники", kSoundWithPlans, Always},
    {pkVX3, "btnVX3", "Речевые сообщения", KindBit(dkVX3), Always},
    {pkVX3PlansGreen, "btnVX3PlansGreen", "Программы (зел)", KindBit(dkVX3), Always},
    {pkVX3PlansRed, "btnVX3PlansRed", "Программы (кр)", KindBit(dkVX3), Always},
    {pkOBM, "btnOBM", "OBM", KindBit(dkOBM), Always},
    {pkOBM2, "btnOBM2", "Сообщения", KindBit(dkOBM), Always},
    {pkLTX, "btnLTX", "LTX", KindBit(dkLTX), Always},
    {pkAmpla, "btnAmpla", "MFX", KindBit(dkMFX), Always},
    {pkAmplaEthernet, "btnAmplaEthernet", "Ethernet", KindBit(dkMFX), MfxEthernet},
    {pkAmplaGPRS, "btnAmplaGPRS", "GPRS", KindBit(dkMFX), MfxGprs},
    {pkAmplaSO, "btnAmplaSO", "СО", KindBit(dkMFX), MfxTrafficObject},
    {pkOBM, "btnAmplaOBM", "OBM", KindBit(dkMFX), MfxMonitor},
    {pkAmplaSensors, "btnAmplaSensors", "Датчики", KindBit(dkMFX), MfxSensors},
    {pkIDs, "btnIDs", "Идентификаторы", KindBit(dkMFX) | KindBit(dkEWQ), Always},
    {pkEWQ, "btnEWQ", "QVN", KindBit(dkEWQ), Always},
    {pkEWQK, "btnEWQK", "Счетчики", KindBit(dkEWQ), EwqMeters},
    {pkDTB, "btnDTB", "DTB", KindBit(dkDTB), Always},
    {pkSQZ, "btnSQZ", "SQZ", KindBit(dkSQZ), Always},
    {pkUPS, "btnUPS", "UQB", KindBit(dkUQB), Always},
}};

}  // namespace

// The span views a static table, so it stays valid for the whole program.
std::span<const PageButtonInfo> PageButtons() { return kButtons; }

}  // namespace zrx
