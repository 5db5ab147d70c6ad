/*
 * Describes every page of the main window in a fixed table and looks up a page by its kind. It
 * also builds the tooltip of the plus and minus buttons from a verb and the page's object word.
 * Plan pages are handled apart from the table, so that they can name either the plan or the
 * selected entry.
 */
#include "app/core/PageKind.h"

#include <array>

namespace zrx {
namespace {

// There is one row per page kind except pkNone. The row order differs from the enum (DMQ follows
// the sound-device holidays), so lookup goes by the kind field and never by index.
constexpr std::array<PageInfo, 37> kPages{{
    {pkControllers, "tsControllers", "Контроллеры", "контроллер"},
    {pkTrends, "tsTrends", "Направления", "направление"},
    {pkPhases, "tsPhases", "Рабочие фазы", "фазу"},
    {pkCycles, "tsCycles", "Рабочие циклы", "рабочий цикл"},
    {pkDayPlans, "tsDayPlans", "Суточные планы", "суточный план"},
    {pkWeekPlans, "tsWeekPlans", "Недельные планы", "недельный план"},
    {pkYearPlan, "tsYearPlan", "Годовой план", ""},
    {pkSpecPhases, "tsSpecPhases", "Спецфазы", "фазу"},
    {pkCall1, "tsCall1", "ТВП1", "фазу"},
    {pkCall2, "tsCall2", "ТВП2", "фазу"},
    {pkCheeper, "tsCheeper", "Звуковое устройство", "запись недельного плана"},
    {pkCheeperDayPlans, "tsCheeperDayPlans", "Суточные планы", "суточный план"},
    {pkCheeperWeekPlans, "tsCheeperWeekPlans", "Недельные планы", ""},
    {pkCheeperYearPlan, "tsCheeperYearPlan", "Годовой план", ""},
    {pkCheeperHolidays, "tsCheeperHolidays", "Праздники", ""},
    {pkDMQ, "tsDMQ", "Связанные устройства DMQ", "связанное устройство DMQ"},
    {pkProgs, "tsProgs", "Рабочие циклы и фазы", "фазу или цикл"},
    {pkAdaptive, "tsAdaptive", "Адаптивное управление", "датчик"},
    {pkOBM, "tsOBM", "Монитор OBM", "телефон"},
    {pkOBM2, "tsOBM2", "Сообщения", ""},
    {pkLTX, "tsLTX", "Контроллер освещения LTX", ""},
    {pkAmpla, "tsAmpla", "Контроллер MFX", ""},
    {pkIDs, "tsIDs", "Идентификаторы", ""},
    {pkAmplaEthernet, "tsAmplaEthernet", "Ethernet", ""},
    {pkAmplaGPRS, "tsAmplaGPRS", "GPRS", ""},
    {pkAmplaSO, "tsAmplaSO", "Светофорный объект", ""},
    {pkAmplaSensors, "tsAmplaSensors", "Датчики", ""},
    {pkDTB, "tsDTB", "Блок детекторов DTB", ""},
    {pkSQZ, "tsSQZ", "Контроллер стартовых огней SQZ", ""},
    {pkEWQ, "tsEWQ", "Контроллер учета QVN", ""},
    {pkEWQK, "tsEWQK", "Счетчики", ""},
    {pkUPS, "tsUPS", "Контроллер ИБП UQB", ""},
    {pkLedLight, "tsLedLight", "Светильник", ""},
    {pkSmartSO, "tsSmartSO", "Умные светофоры", ""},
    {pkVX3, "tsVX3", "Речевые сообщения", ""},
    {pkVX3PlansGreen, "tsVX3PlansGreen", "Программы зеленого сигнала", ""},
    {pkVX3PlansRed, "tsVX3PlansRed", "Программы красного сигнала", ""},
}};

}  // namespace

std::span<const PageInfo> AllPages() { return kPages; }

// A linear scan that gives nullptr for pkNone or any kind missing from the table.
const PageInfo* FindPage(PageKind kind) {
  for (const auto& p : kPages)
    if (p.kind == kind) return &p;
  return nullptr;
}

QString PlusMinusHint(bool add, PageKind page, bool planEntrySelected) {
  const QString verb = add ? QStringLiteral("Добавить") : QStringLiteral("Удалить");
  QString word;
  switch (page) {
    case pkDayPlans:
    case pkCheeperDayPlans:
      // Both day-plan pages share the wording, switching between the entry and the plan itself.
      word = planEntrySelected ? QStringLiteral("запись суточного плана") : QStringLiteral("суточный план");
      break;
    case pkWeekPlans:
      word = planEntrySelected ? QStringLiteral("запись недельного плана") : QStringLiteral("недельный план");
      break;
    case pkYearPlan:
      // With no entry selected, the year-plan page leaves the word empty and the hint is the bare
      // verb.
      if (planEntrySelected) word = QStringLiteral("запись годового плана");
      break;
    default:
      // Pages with an empty object word also fall through to the bare verb: pkTrends with add
      // gives "Добавить направление", while pkOBM2 gives just "Добавить".
      if (const PageInfo* p = FindPage(page)) word = QString::fromUtf8(p->objectWord);
  }
  // No trailing space is added when there is no word.
  return word.isEmpty() ? verb : verb + QLatin1Char(' ') + word;
}

}  // namespace zrx
