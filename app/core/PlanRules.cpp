/*
 * Computes the texts, images, pick-lists, ranges and Plus/Minus states of the plan trees from a
 * project or its plans, leaving the edits themselves to callers. Limits that depend on the
 * hardware come from the first controller's model, passed on as null when the project has none.
 * The extended-year-plan option changes how cycles are captioned. Pick-list Values feed back into
 * CycleOfPick or index the plan lists, so builders and resolvers must share one numbering. The
 * period helpers split a minute count into the largest exact unit and pick the Russian number form
 * of its word.
 */
#include "app/core/PlanRules.h"

#include "model/Plans.h"
#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

const TZRXModel* FirstModel(const TProject& project) {
  const TController* first = project.FirstController();
  return first ? &first->Model() : nullptr;
}

bool Extended(const TProject& project) { return project.HasOption(poExtendedYearPlan); }

}  // namespace

// Days outside 0..6, negatives included, give an empty view instead of indexing past the table.
std::string_view WeekdayName(int day) { return day >= 0 && day < 7 ? WeekdayNames[static_cast<size_t>(day)] : ""; }

// In the Monday-first numbering of WeekdayName, indexes 5 and 6 are Saturday and Sunday.
uint32_t WeekdayColour(int day) { return day == 5 || day == 6 ? 0xFF0000u : 0x004E9Bu; }

// Rows are 0-based inside, so index 0 shows "1".
std::string PlanNumberText(int index) { return StrFormat("%d", index + 1); }

std::string CycleText(const TProject& project, const TCycle* cycle) {
  return project.WorkCycles().CycleCaption(cycle, Extended(project));
}

TPlanImage CycleImage(const TProject& project, const TCycle* cycle) {
  const TWorkCycles& cycles = project.WorkCycles();
  // Null gives no image. The two pseudo cycles are matched by identity, and any other cycle gets
  // the work-cycle image.
  if (!cycle) return piNone;
  if (cycle == cycles.YellowBlinkCycle()) return piYellowBlinkCycle;
  if (cycle == cycles.OffCycle()) return piOffCycle;
  return piWorkCycle;
}

std::string DayPlanText(const TPlans& plans, const TDayPlan* plan) {
  if (!plan) return {};
  // The # number is the plan's 0-based list index plus one; the third plan shows "#3".
  return StrFormat("%s (#%d)", plan->Name().c_str(), plans.DayPlanIndex(plan) + 1);
}

std::string WeekPlanText(const TPlans& plans, const TWeekPlan* plan) {
  if (!plan) return {};
  return StrFormat("%s (#%d)", plan->Name().c_str(), plans.WeekPlanIndex(plan) + 1);
}

// Use is judged by the plan's reference count alone; the plans argument is not read.
bool DayPlanInUse(const TPlans&, const TDayPlan& plan) { return plan.RefCount() > 0; }
bool WeekPlanInUse(const TPlans&, const TWeekPlan& plan) { return plan.RefCount() > 0; }

std::vector<TPickItem> CyclePickList(const TProject& project, const TCycle* current) {
  const TWorkCycles& cycles = project.WorkCycles();
  std::vector<TPickItem> out;
  // The pseudo cycles come first with their negative pick values. Work cycles follow with their
  // 0-based index, which is the numbering CycleOfPick decodes.
  out.push_back({std::string(YellowBlinkCycleName), YellowBlinkPick, piYellowBlinkCycle,
                 current == cycles.YellowBlinkCycle(), true});
  out.push_back({std::string(OffCycleName), OffPick, piOffCycle, current == cycles.OffCycle(), true});
  for (int i = 0; i < cycles.Count(); ++i) {
    const TCycle* c = cycles.CycleByIndex(i);
    out.push_back({CycleText(project, c), i, piWorkCycle, c == current, true});
  }
  return out;
}

TCycle* CycleOfPick(TProject& project, int value) {
  TWorkCycles& cycles = project.WorkCycles();
  if (value == YellowBlinkPick) return cycles.YellowBlinkCycle();
  if (value == OffPick) return cycles.OffCycle();
  // Any other value outside the list yields null.
  return value >= 0 && value < cycles.Count() ? cycles.CycleByIndex(value) : nullptr;
}

std::vector<TPickItem> WeekdayPickList(const TWeekPlan& plan, int entry) {
  std::vector<TPickItem> out;
  // An entry out of range gives an empty list.
  if (entry < 0 || entry >= plan.Count()) return out;
  const int own = plan.Item(entry)->Weekday();
  // Days run from FirstDayOf to LastDayOf inclusive. The entry's own day is checked but disabled,
  // so only a different day can be picked.
  for (int d = plan.FirstDayOf(entry); d <= plan.LastDayOf(entry); ++d)
    out.push_back({std::string(WeekdayName(d)), d, piNone, d == own, d != own});
  return out;
}

std::vector<TPickItem> DayPlanPickList(const TPlans& plans, const TDayPlan* current) {
  std::vector<TPickItem> out;
  for (int i = 0; i < plans.DayPlans().Count(); ++i) {
    const TDayPlan* p = plans.DayPlans()[i];
    out.push_back({DayPlanText(plans, p), i, piDayPlanRef, p == current, true});
  }
  return out;
}

std::vector<TPickItem> WeekPlanPickList(const TPlans& plans, const TWeekPlan* current) {
  std::vector<TPickItem> out;
  for (int i = 0; i < plans.WeekPlans().Count(); ++i) {
    const TWeekPlan* p = plans.WeekPlans()[i];
    out.push_back({WeekPlanText(plans, p), i, piWeekPlanRef, p == current, true});
  }
  return out;
}

TRange DayEntryTimeRange(const TDayPlan& plan, int entry) { return {plan.MinTimeOf(entry), plan.MaxTimeOf(entry)}; }

TRange YearEntryDateRange(const TYearPlan& plan, int entry) {
  return {plan.FirstDateOf(entry), plan.LastDateOf(entry)};
}

// Entry 0 is the fixed first entry of every plan.
bool EntryStartEditable(int entry) { return entry > 0; }

bool HourlyBoxOffered(const TProject& project, const TDayPlanItem& item) {
  // Entries that are not absolute always get the box; absolute ones only where
  // RelativeTimesAllowed allows.
  return !item.IsAbsolute() || RelativeTimesAllowed(project);
}

// ---- Plus and Minus ----

namespace {

template <typename T>
const T* PlanAt(const TSafeObjList<T>& list, int index) {
  // Null for any index outside the list, including -1 when no plan is focused.
  return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

}  // namespace

bool DayPlansPlusEnabled(const TProject& project, TPlanFocus focus) {
  const auto& plans = project.Plans().DayPlans();
  const TDayPlan* plan = PlanAt(plans, focus.Plan);
  // With no plan or a plan row focused, Plus adds a plan until MaxPlansInFile. On an entry row it
  // adds an entry, as CanAddDayPlanEntry decides for the first model, which may be null.
  if (!plan || focus.Entry < 0) return plans.Count() < MaxPlansInFile;
  return CanAddDayPlanEntry(*plan, focus.Entry, FirstModel(project));
}

bool DayPlansMinusEnabled(const TProject& project, TPlanFocus focus) {
  const auto& plans = project.Plans().DayPlans();
  const TDayPlan* plan = PlanAt(plans, focus.Plan);
  if (!plan) return false;
  // On an entry row one entry must remain. On a plan row one plan must remain, and the plan must
  // have no references.
  if (focus.Entry >= 0) return focus.Entry < plan->Count() && plan->Count() > 1;
  return plans.Count() > 1 && !DayPlanInUse(project.Plans(), *plan);
}

bool WeekPlansPlusEnabled(const TProject& project, TPlanFocus focus) {
  const auto& plans = project.Plans().WeekPlans();
  const TWeekPlan* plan = PlanAt(plans, focus.Plan);
  // The file limit blocks only adding a plan; with an entry row focused, Plus can still insert
  // into a plan of a full list.
  if (plans.Count() >= MaxPlansInFile && (!plan || focus.Entry < 0)) return false;
  // With no plan focused, the model decides whether another week plan may be added.
  if (!plan) return CanAddWeekPlan(FirstModel(project));
  if (focus.Entry < 0) return true;
  return plan->CanInsertAfter(focus.Entry);
}

bool WeekPlansMinusEnabled(const TProject& project, TPlanFocus focus) {
  const auto& plans = project.Plans().WeekPlans();
  const TWeekPlan* plan = PlanAt(plans, focus.Plan);
  if (!plan) return false;
  if (focus.Entry >= 0) return focus.Entry < plan->Count() && plan->Count() > 1;
  return plans.Count() > 1 && !WeekPlanInUse(project.Plans(), *plan);
}

bool YearPlanPlusEnabled(const TProject& project, TPlanFocus focus) {
  const TYearPlan& year = project.Plans().YearPlan();
  // The year plan has no plan rows, so Plus needs a valid focused entry.
  return focus.Entry >= 0 && focus.Entry < year.Count() && CanAddYearPlanEntry(year, focus.Entry, FirstModel(project));
}

bool YearPlanMinusEnabled(const TProject& project, TPlanFocus focus) {
  const TYearPlan& year = project.Plans().YearPlan();
  return focus.Entry >= 0 && focus.Entry < year.Count() && year.Count() > 1;
}

// ---- Periods ----

const std::vector<TPeriodUnit>& PeriodUnits() {
  static const std::vector<TPeriodUnit> units{
      {"минут", "минута", "минуты", 1},
      {"часов", "час", "часа", 60},
      {"дней", "день", "дня", 1440},
      {"недель", "неделя", "недели", 10080},
  };
  return units;
}

TPeriodParts PeriodParts(int minutes) {
  // 0 takes the day unit by rule.
  if (minutes == 0) return {0, DayUnit};
  const auto& units = PeriodUnits();
  // Units are tried from weeks down to minutes, so the largest exact one wins. Example: 2880 is
  // not a multiple of 10080 but is of 1440, giving {2, 2}; 90 gives {90, 0} since 60 does not
  // divide it.
  for (int u = static_cast<int>(units.size()) - 1; u >= 0; --u)
    if (minutes % units[static_cast<size_t>(u)].Factor == 0)
      return {minutes / units[static_cast<size_t>(u)].Factor, u};
  return {minutes, 0};
}

// Example: hours give 65535 / 60 = 1092. at() throws for a unit outside the table.
int PeriodSpinMaximum(int unit) { return 65535 / PeriodUnits().at(static_cast<size_t>(unit)).Factor; }

std::string PeriodText(int minutes) {
  if (minutes == 0) return "по умолчанию";
  const TPeriodParts parts = PeriodParts(minutes);
  const TPeriodUnit& unit = PeriodUnits()[static_cast<size_t>(parts.Unit)];
  const int last = parts.Count % 10;
  // 11 to 14 end in 1 to 4 but take the plural of the unit list ("11 минут").
  const bool teens = parts.Count % 100 >= 11 && parts.Count % 100 <= 14;
  std::string_view word = unit.ListWord;
  // Examples: 21 ends in 1 and takes "день"; 3 hours take "часа"; 25 minutes keep the list word
  // "минут".
  if (!teens && last == 1) word = unit.One;
  else if (!teens && last >= 2 && last <= 4) word = unit.Few;
  return StrFormat("%d %s", parts.Count, std::string(word).c_str());
}

}  // namespace zrx
