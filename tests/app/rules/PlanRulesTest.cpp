// What the plan trees show and allow, case by case.

#include "app/core/PlanRules.h"

#include <gtest/gtest.h>

#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

// 84 and 63 are the same entry limits the Plus tests expect when no model is chosen.
TZRXModel Model(uint32_t flags, int dayItems = 84, int yearItems = 63) {
  TZRXModel m;
  m.Flags = flags;
  m.MaxDayplanItemsCount = dayItems;
  m.MaxYearplanItemsCount = yearItems;
  return m;
}

// An hourly entry shows "#" and two digits, an absolute one hours:minutes. Plan index 0 is shown
// as number 1.
TEST(PlanRules, EntryTexts) {
  TProject p;
  TDayPlan* plan = p.Plans().DayPlans().First();
  TDayPlanItem* hourly = plan->Append(5, p.WorkCycles().OffCycle(), false);
  TDayPlanItem* absolute = plan->Append(7 * 60 + 30, p.WorkCycles().OffCycle());
  EXPECT_EQ(hourly->TimeText(), "#05");
  EXPECT_EQ(absolute->TimeText(), "07:30");
  EXPECT_EQ(PlanNumberText(0), "1");
  EXPECT_EQ(DayPlanText(p.Plans(), plan), "Новый суточный план (#1)");
  EXPECT_EQ(WeekPlanText(p.Plans(), p.Plans().WeekPlans().First()), "Новый недельный план (#1)");
  EXPECT_EQ(p.Plans().YearPlan().Item(0)->DateText(), "01.01");
}

// Cycle numbers start at 1 in the ordinary form and at 0 with the extended year plan. The pick
// list puts yellow blink and off first, then each work cycle, with the current one checked. Its
// value field maps back through CycleOfPick.
TEST(PlanRules, CycleNumbersFollowTheExtendedYearPlan) {
  TProject p;
  TProgram* first = NewCycle(p);
  first->SetName("Утро");
  NewCycle(p)->SetName("Вечер");
  const struct {
    bool extended;
    const char* text;
  } cases[] = {{false, "Утро (#1)"}, {true, "Утро (#0)"}};
  for (const auto& c : cases) {
    p.SetOption(poExtendedYearPlan, c.extended);
    EXPECT_EQ(CycleText(p, first), c.text);
    const auto picks = CyclePickList(p, first);
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[0], (TPickItem{"ЖМ (желтое мигание)", YellowBlinkPick, piYellowBlinkCycle, false, true}));
    EXPECT_EQ(picks[1], (TPickItem{"ОС (отключенное состояние)", OffPick, piOffCycle, false, true}));
    EXPECT_EQ(picks[2], (TPickItem{c.text, 0, piWorkCycle, true, true}));
    EXPECT_EQ(CycleOfPick(p, picks[3].Value), p.WorkCycles().CycleByIndex(1));
  }
  EXPECT_EQ(CycleText(p, p.WorkCycles().OffCycle()), "ОС (отключенное состояние)");
  EXPECT_EQ(CycleImage(p, p.WorkCycles().YellowBlinkCycle()), piYellowBlinkCycle);
  EXPECT_EQ(CycleImage(p, first), piWorkCycle);
}

// Monday to Friday share one colour and Saturday and Sunday another. Index 7 gives an empty name
// and the weekday colour.
TEST(PlanRules, WeekdayNamesAndColours) {
  const struct {
    int day;
    const char* name;
    uint32_t colour;
  } cases[] = {{0, "Пн", 0x004E9B}, {4, "Пт", 0x004E9B}, {5, "Сб", 0xFF0000}, {6, "Вс", 0xFF0000}, {7, "", 0x004E9B}};
  for (const auto& c : cases) {
    EXPECT_EQ(WeekdayName(c.day), c.name) << c.day;
    EXPECT_EQ(WeekdayColour(c.day), c.colour) << c.day;
  }
}

// The week plan holds entries on Monday, Wednesday and Saturday. The list for entry 1 offers the
// days between its neighbours, Tuesday to Friday, with its own day checked and disabled.
TEST(PlanRules, PickListsAndRangesBetweenNeighbours) {
  TProject p;
  TWeekPlan* week = p.Plans().WeekPlans().First();
  TDayPlan* day = p.Plans().DayPlans().First();
  week->Append(2, day);  // Ср
  week->Append(5, day);  // Сб
  const auto days = WeekdayPickList(*week, 1);
  ASSERT_EQ(days.size(), 4u);  // Вт to Пт
  EXPECT_EQ(days[0].Text, "Вт");
  EXPECT_TRUE(days[1].Checked);
  EXPECT_FALSE(days[1].Enabled);
  EXPECT_EQ(days[2].Value, 3);
  EXPECT_EQ(WeekdayPickList(*week, 2).back().Text, "Вс");

  day->Append(6 * 60, p.WorkCycles().OffCycle());
  day->Append(22 * 60, p.WorkCycles().OffCycle());
  // An entry's time lies strictly between its neighbours. Entry 1 may run from minute 1 to 21:59,
  // and the last entry from 6:01 to 1439, the day's last minute.
  EXPECT_EQ(DayEntryTimeRange(*day, 1), (TRange{1, 22 * 60 - 1}));
  EXPECT_EQ(DayEntryTimeRange(*day, 2), (TRange{6 * 60 + 1, 1439}));
  TYearPlan& year = p.Plans().YearPlan();
  year.Append(YearDate(3, 1), week);
  EXPECT_EQ(YearEntryDateRange(year, 1), (TRange{YearDate(1, 2), YearEnd}));
  EXPECT_FALSE(EntryStartEditable(0));
  EXPECT_TRUE(EntryStartEditable(1));

  p.Plans().NewDayPlan();
  // The current plan is checked, and the other plans carry the day-plan reference image.
  const auto plans = DayPlanPickList(p.Plans(), day);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_TRUE(plans[0].Checked);
  EXPECT_EQ(plans[1].Text, "Новый суточный план (#2)");
  EXPECT_EQ(plans[1].Image, piDayPlanRef);
  EXPECT_EQ(WeekPlanPickList(p.Plans(), week)[0].Image, piWeekPlanRef);
}

// An absolute entry is offered the hourly box only with no model chosen, or with mfRelativeDayPlan
// and the extended year plan off. An entry that is already hourly is offered it in every case
// shown.
TEST(PlanRules, HourlyBoxPerModelAndOption) {
  const TZRXModel relative = Model(mfRelativeDayPlan), plain = Model(0);
  const struct {
    const TZRXModel* model;
    bool extended;
    bool absolute;
    bool offered;
  } cases[] = {
      {nullptr, false, true, true},   {&relative, false, true, true}, {&plain, false, true, false},
      {&plain, false, false, true},   {&relative, true, true, false}, {&relative, true, false, true},
  };
  for (const auto& c : cases) {
    TProject p;
    if (c.model) p.AddController(*c.model);
    p.SetOption(poExtendedYearPlan, c.extended);
    TDayPlanItem* item = p.Plans().DayPlans().First()->Append(90, p.WorkCycles().OffCycle(), c.absolute);
    EXPECT_EQ(HourlyBoxOffered(p, *item), c.offered)
        << (c.model ? "model" : "none") << c.extended << c.absolute;
  }
}

// A day plan filled to `entries` (the last at the given minute), Plus on its first entry.
bool DayPlusAt(int entries, const TZRXModel* model) {
  TProject p;
  if (model) p.AddController(*model);
  TDayPlan* plan = p.Plans().DayPlans().First();
  for (int i = 1; i < entries; ++i) plan->Append(i * 10, p.WorkCycles().OffCycle());
  // {0, 0} selects entry 0 of plan 0, so Plus would add an entry to that plan.
  return DayPlansPlusEnabled(p, {0, 0});
}

// Without a model the limit is 84 entries. A model's lower limit of 20 applies, but a limit of 100
// does not raise it.
TEST(PlanRules, DayPlanPlusStopsAt84AndAtTheModelsLimit) {
  const TZRXModel twenty = Model(0, 20), hundred = Model(0, 100);
  EXPECT_TRUE(DayPlusAt(83, nullptr));
  EXPECT_FALSE(DayPlusAt(84, nullptr));
  EXPECT_FALSE(DayPlusAt(84, &hundred));
  EXPECT_TRUE(DayPlusAt(19, &twenty));
  EXPECT_FALSE(DayPlusAt(20, &twenty));
}

// A model without mfYearPlan disables Plus even with one entry. Otherwise the lower of 63 and the
// model's limit applies.
TEST(PlanRules, YearPlanPlusStopsAt63AndWithTheModel) {
  const TZRXModel noYear = Model(0), ten = Model(mfYearPlan, 84, 10), many = Model(mfYearPlan, 84, 100);
  const struct {
    const TZRXModel* model;
    int entries;
    bool enabled;
  } cases[] = {{nullptr, 62, true}, {nullptr, 63, false}, {&many, 63, false},
               {&ten, 9, true},     {&ten, 10, false},    {&noYear, 1, false}};
  for (const auto& c : cases) {
    TProject p;
    if (c.model) p.AddController(*c.model);
    TYearPlan& year = p.Plans().YearPlan();
    // Entries are spaced two days apart from YearStart, so every date differs.
    for (int i = 1; i < c.entries; ++i) year.Append(YearStart + 2 * i, p.Plans().WeekPlans().First());
    EXPECT_EQ(YearPlanPlusEnabled(p, {-1, 0}), c.enabled) << c.entries;
    EXPECT_FALSE(YearPlanPlusEnabled(p, {-1, -1})) << "Plus needs an entry";
  }
}

// With the most plans a file holds, Plus on a plan or on nothing is off. Plus on an entry of plan
// 3 stays on, since entries are counted separately.
TEST(PlanRules, NewPlansStopAt255) {
  TProject p;
  while (p.Plans().DayPlans().Count() < MaxPlansInFile - 1) p.Plans().NewDayPlan();
  EXPECT_TRUE(DayPlansPlusEnabled(p, {}));
  p.Plans().NewDayPlan();
  EXPECT_FALSE(DayPlansPlusEnabled(p, {}));
  EXPECT_FALSE(DayPlansPlusEnabled(p, {3, -1}));
  EXPECT_TRUE(DayPlansPlusEnabled(p, {3, 0})) << "entries of a plan are another limit";
  while (p.Plans().WeekPlans().Count() < MaxPlansInFile) p.Plans().NewWeekPlan();
  EXPECT_FALSE(WeekPlansPlusEnabled(p, {}));
  EXPECT_FALSE(WeekPlansPlusEnabled(p, {1, -1}));
}

// With a model lacking mfYearPlan, Plus for a new week plan is off. Plus on an entry of the plan
// stays on while Monday is its only entry, and turns off once a Tuesday entry exists.
TEST(PlanRules, WeekPlanPlusAndMinus) {
  const TZRXModel noYear = Model(0);
  TProject p;
  EXPECT_TRUE(WeekPlansPlusEnabled(p, {}));
  p.AddController(noYear);
  EXPECT_FALSE(WeekPlansPlusEnabled(p, {}));
  EXPECT_TRUE(WeekPlansPlusEnabled(p, {0, -1}));
  EXPECT_TRUE(WeekPlansPlusEnabled(p, {0, 0}));  // Monday covers the whole week
  TWeekPlan* week = p.Plans().WeekPlans().First();
  week->Append(1, p.Plans().DayPlans().First());
  EXPECT_FALSE(WeekPlansPlusEnabled(p, {0, 0}));  // Monday alone
  EXPECT_FALSE(WeekPlansMinusEnabled(p, {0, -1}));  // the last plan, used by the year plan
  // After a second plan exists, plan 1 may go but plan 0 may not. Entry 1 of plan 0 may go, but
  // not plan 1's only entry.
  p.Plans().NewWeekPlan();
  EXPECT_TRUE(WeekPlansMinusEnabled(p, {1, -1}));
  EXPECT_FALSE(WeekPlansMinusEnabled(p, {0, -1}));
  EXPECT_TRUE(WeekPlansMinusEnabled(p, {0, 1}));
  EXPECT_FALSE(WeekPlansMinusEnabled(p, {1, 0}));  // its only entry
}

TEST(PlanRules, DayPlanMinus) {
  TProject p;
  EXPECT_FALSE(DayPlansMinusEnabled(p, {0, -1}));  // the only plan
  EXPECT_FALSE(DayPlansMinusEnabled(p, {0, 0}));   // its only entry
  p.Plans().NewDayPlan();
  EXPECT_FALSE(DayPlansMinusEnabled(p, {0, -1}));  // used by the week plan
  EXPECT_TRUE(DayPlansMinusEnabled(p, {1, -1}));
  EXPECT_FALSE(DayPlansMinusEnabled(p, {-1, -1}));
}

// The text uses the largest whole unit (week, day, hour, else minutes) with the matching Russian
// plural form. 21 takes the singular, 22 the few form, and 11, 14 and 111 the many form; 0 reads
// as the default. PeriodParts gives the count and a unit index from 0 (minutes) to 3 (weeks).
TEST(PlanRules, PeriodTexts) {
  const struct {
    int minutes;
    const char* text;
    TPeriodParts parts;
  } cases[] = {
      {1440, "1 день", {1, 2}},     {120, "2 часа", {2, 1}},       {0, "по умолчанию", {0, 2}},
      {11, "11 минут", {11, 0}},    {21, "21 минута", {21, 0}},    {14, "14 минут", {14, 0}},
      {22, "22 минуты", {22, 0}},   {10080, "1 неделя", {1, 3}},   {5 * 60, "5 часов", {5, 1}},
      {2 * 1440, "2 дня", {2, 2}},  {111, "111 минут", {111, 0}},  {60 * 21, "21 час", {21, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PeriodText(c.minutes), c.text) << c.minutes;
    EXPECT_EQ(PeriodParts(c.minutes), c.parts) << c.minutes;
  }
  // The spin maximum is 65535 for minutes and 6 for weeks.
  EXPECT_EQ(PeriodSpinMaximum(0), 65535);
  EXPECT_EQ(PeriodSpinMaximum(3), 6);
}

}  // namespace
}  // namespace zrx
