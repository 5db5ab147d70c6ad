#pragma once
// What the day-plan, week-plan and year-plan trees show and allow: texts, colours, images,
// pick-lists, editor ranges and the Plus/Minus rules. Plain functions of the project, so the
// item models stay thin and every rule has a table test.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

class TCycle;
class TDayPlan;
class TDayPlanItem;
class TPlans;
class TProject;
class TWeekPlan;
class TYearPlan;

// A file holds at most 255 day plans and 255 week plans.
inline constexpr int MaxPlansInFile = 255;
// Names are stored in 41 bytes of code page 1251.
inline constexpr int MaxPlanNameLength = 41;

// Images of the plan trees.
enum TPlanImage : int {
  piNone = -1,
  piPlanUsed = 1,
  piOffCycle = 3,
  piYellowBlinkCycle = 4,
  piWorkCycle = 5,
  piDayPlanRef = 6,
  piWeekPlanRef = 7,
};

// "Пн" … "Вс"; empty outside 0..6.
std::string_view WeekdayName(int day);
// 0xRRGGBB: red for Saturday and Sunday, #004E9B for the others.
uint32_t WeekdayColour(int day);

// "%d": the 1-based plan number of a plan row.
std::string PlanNumberText(int index);
// The cycle column of a day-plan entry: the pseudo cycle's name, or "%s (#%d)" of a work
// cycle (0-based numbers under the extended year plan).
std::string CycleText(const TProject& project, const TCycle* cycle);
TPlanImage CycleImage(const TProject& project, const TCycle* cycle);
// "%s (#%d)" of a day or week plan.
std::string DayPlanText(const TPlans& plans, const TDayPlan* plan);
std::string WeekPlanText(const TPlans& plans, const TWeekPlan* plan);
// Image 1 when a week plan uses the day plan / the year plan uses the week plan.
bool DayPlanInUse(const TPlans& plans, const TDayPlan& plan);
bool WeekPlanInUse(const TPlans& plans, const TWeekPlan& plan);

struct TPickItem {
  std::string Text;
  int Value = 0;  // cycle index (−1 ЖМ, −2 ОС), weekday, or plan index
  TPlanImage Image = piNone;
  bool Checked = false;
  bool Enabled = true;
  bool operator==(const TPickItem&) const = default;
};
inline constexpr int YellowBlinkPick = -1;
inline constexpr int OffPick = -2;

// ЖМ, ОС, then every work cycle; the current one checked.
std::vector<TPickItem> CyclePickList(const TProject& project, const TCycle* current);
TCycle* CycleOfPick(TProject& project, int value);
// The days between the neighbouring entries; the entry's own day checked and disabled.
std::vector<TPickItem> WeekdayPickList(const TWeekPlan& plan, int entry);
std::vector<TPickItem> DayPlanPickList(const TPlans& plans, const TDayPlan* current);
std::vector<TPickItem> WeekPlanPickList(const TPlans& plans, const TWeekPlan* current);

struct TRange {
  int Min = 0, Max = 0;
  bool operator==(const TRange&) const = default;
};
// Minutes an entry's time may take between its neighbours.
TRange DayEntryTimeRange(const TDayPlan& plan, int entry);
// Date values a year-plan entry may take between its neighbours.
TRange YearEntryDateRange(const TYearPlan& plan, int entry);
// The first entry of every plan starts at 00:00, Monday or 1 January: changing it would
// leave the start of the day, week or year without a choice.
bool EntryStartEditable(int entry);
// The "every hour" box beside the time picker: for an hourly entry always; for an absolute
// one only where hourly entries may be made (model and extended year plan).
bool HourlyBoxOffered(const TProject& project, const TDayPlanItem& item);

// The rows a tree has focused: plan −1 for none; entry −1 for a plan row.
struct TPlanFocus {
  int Plan = -1;
  int Entry = -1;
};
bool DayPlansPlusEnabled(const TProject& project, TPlanFocus focus);
bool DayPlansMinusEnabled(const TProject& project, TPlanFocus focus);
bool WeekPlansPlusEnabled(const TProject& project, TPlanFocus focus);
bool WeekPlansMinusEnabled(const TProject& project, TPlanFocus focus);
// The year plan has one level: Plan is unused, Entry the focused row.
bool YearPlanPlusEnabled(const TProject& project, TPlanFocus focus);
bool YearPlanMinusEnabled(const TProject& project, TPlanFocus focus);

// ---- Periods in minutes (TTimePeriodEdit) ----

struct TPeriodUnit {
  std::string_view ListWord;  // the form shown in the unit list: "минут", "часов", "дней", "недель"
  std::string_view One;       // "минута", "час", "день", "неделя"
  std::string_view Few;       // "минуты", "часа", "дня", "недели"
  int Factor;                 // 1, 60, 1440, 10080
};
const std::vector<TPeriodUnit>& PeriodUnits();
inline constexpr int DayUnit = 2;
// The largest unit dividing the period exactly and the count in it; 0 shows the unit "день".
struct TPeriodParts {
  int Count = 0;
  int Unit = 0;
  bool operator==(const TPeriodParts&) const = default;
};
TPeriodParts PeriodParts(int minutes);
// The spin maximum of a unit: 65535 divided by its factor.
int PeriodSpinMaximum(int unit);
// "по умолчанию" for 0, else the count, a blank and the word in its number form.
std::string PeriodText(int minutes);

}  // namespace zrx
