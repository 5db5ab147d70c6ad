/*
 * Tests for the plan model, where a TPlans built over a TWorkCycles holds day plans, week plans
 * and one year plan. Day plan entries point at cycles, week plan entries at day plans, and year
 * plan entries at week plans, with use counts kept along each link. The fixture adds programs A
 * and B to the cycle list before any test runs. The tests check the defaults, where InsertAfter
 * places a new entry or refuses, deletion and clearing rules, and how ResolvePlans and CycleAt
 * turn a date and minute into a cycle. Cycle captions and the editor limits taken from a
 * controller model are covered last.
 */
#include "model/Plans.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zrx {
namespace {

using namespace std::chrono;

// Members are initialised in declaration order, so cycles must come before plans, which is built
// from it; A and B are created after the plans already exist.
struct PlansFixture : ::testing::Test {
  TWorkCycles cycles;
  TPlans plans{cycles};
  TProgram* A = cycles.List().New<TProgram>("A");
  TProgram* B = cycles.List().New<TProgram>("B");

  // Dereferences the i-th day plan without a bound check, so callers pass only indexes that exist.
  TDayPlan& Day(int i = 0) { return *plans.DayPlans()[i]; }
  // Collects entry times in minutes in list order so a whole plan can be compared in one
  // assertion.
  std::vector<int> Times(const TDayPlan& p) {
    std::vector<int> t;
    for (int i = 0; i < p.Count(); ++i) t.push_back(p.Item(i)->Time());
    return t;
  }
};

// A fresh set holds one day plan with a single absolute entry at minute 0 on the off cycle, one
// week plan with a weekday 0 entry pointing at that day plan, and a year plan whose single entry
// starts at YearStart and points at the week plan.
TEST_F(PlansFixture, NewProjectDefaults) {
  ASSERT_EQ(plans.DayPlans().Count(), 1);
  ASSERT_EQ(plans.WeekPlans().Count(), 1);
  EXPECT_EQ(Day().Name(), "Новый суточный план");
  ASSERT_EQ(Day().Count(), 1);
  EXPECT_EQ(Day().Item(0)->Time(), 0);
  EXPECT_EQ(Day().Item(0)->Cycle(), cycles.OffCycle());
  EXPECT_TRUE(Day().Item(0)->IsAbsolute());

  const TWeekPlan& week = *plans.WeekPlans()[0];
  EXPECT_EQ(week.Name(), "Новый недельный план");
  ASSERT_EQ(week.Count(), 1);
  EXPECT_EQ(week.Item(0)->Weekday(), 0);
  EXPECT_EQ(week.Item(0)->DayPlan(), &Day());

  ASSERT_EQ(plans.YearPlan().Count(), 1);
  EXPECT_EQ(plans.YearPlan().Item(0)->Date(), YearStart);
  EXPECT_EQ(plans.YearPlan().Item(0)->DateText(), "01.01");
  EXPECT_EQ(plans.YearPlan().Item(0)->WeekPlan(), &week);

  // Use counts follow the links.
  EXPECT_EQ(cycles.OffCycle()->RefCount(), 1);
  EXPECT_EQ(Day().RefCount(), 1);
  EXPECT_EQ(week.RefCount(), 1);
  // False here because the only cycle referenced is the off cycle and no program from the list is
  // used.
  EXPECT_FALSE(plans.DayPlansUseWorkCycles());
}

// The first value in times stands for the default entry at minute 0 and is not appended; after is
// the index to insert after; expected is the new entry's time, or nullopt when the insert must be
// refused.
struct DayInsert {
  std::vector<int> times;
  int after;
  std::optional<int> expected;
};

class DayPlanInsert : public PlansFixture, public ::testing::WithParamInterface<DayInsert> {};

TEST_P(DayPlanInsert, PlacesNewItemOrRefuses) {
  const auto& c = GetParam();
  // Starts at 1 because the default plan already holds the entry at minute 0.
  for (size_t i = 1; i < c.times.size(); ++i) ASSERT_NE(Day().Append(c.times[i], A), nullptr);
  const int count = Day().Count();
  // CanInsertAfter must agree exactly with whether InsertAfter then succeeds.
  EXPECT_EQ(Day().CanInsertAfter(c.after), c.expected.has_value());
  TDayPlanItem* item = Day().InsertAfter(c.after);
  if (!c.expected) {
    EXPECT_EQ(item, nullptr);
    // A refused insert must leave the plan untouched.
    EXPECT_EQ(Day().Count(), count);
    return;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Time(), *c.expected);
  // The new entry sits right after the one it follows, copies that entry's cycle and is always
  // absolute.
  EXPECT_EQ(Day().IndexOfItem(item), c.after + 1);
  EXPECT_EQ(item->Cycle(), Day().Item(c.after)->Cycle());
  EXPECT_TRUE(item->IsAbsolute());
}

// The cases pin the rule: one hour after the entry when the next entry (or 23:59 for the last) is
// more than an hour away, otherwise the next minute, and nothing when that minute is taken or past
// 23:59 or the index is out of range. For example, with {0, 61} the gap is 61 > 60, giving 60;
// with {0, 1379} the gap to 1439 is exactly 60, giving 1380.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayPlanInsert,
    ::testing::Values(DayInsert{{0}, 0, 60},                 // new plan: 01:00
                      DayInsert{{0, 2}, 0, 1},               // 00:01 before 00:02
                      DayInsert{{0, 1}, 0, std::nullopt},    // no minute between
                      DayInsert{{0, 60}, 0, 1},              // an hour away is not "more than an hour"
                      DayInsert{{0, 61}, 0, 60},
                      DayInsert{{0, 1439}, 1, std::nullopt},  // after 23:59
                      DayInsert{{0, 1379}, 1, 1380},
                      DayInsert{{0, 1438}, 1, 1439},          // 23:59 itself is still free
                      DayInsert{{0}, -1, std::nullopt}, DayInsert{{0}, 1, std::nullopt}));

// Moving item 0 to A takes the off cycle's only use, and the inserted copy adds a second use of A.
TEST_F(PlansFixture, InsertedItemTakesAUseOfItsCycle) {
  Day().Item(0)->SetCycle(A);
  Day().InsertAfter(0);
  EXPECT_EQ(A->RefCount(), 2);
  EXPECT_EQ(cycles.OffCycle()->RefCount(), 0);
  EXPECT_TRUE(plans.DayPlansUseWorkCycles());
}

// Each entry's limits lie one minute inside its neighbours: the entry at 60 may range from 1 to
// 119, and the last one may reach 1439.
TEST_F(PlansFixture, TimeLimitsAndInvalidTime) {
  Day().Append(60, A);
  Day().Append(120, B);
  EXPECT_EQ(Day().MinTimeOf(0), 0);
  EXPECT_EQ(Day().MaxTimeOf(0), 59);
  EXPECT_EQ(Day().MinTimeOf(1), 1);
  EXPECT_EQ(Day().MaxTimeOf(1), 119);
  EXPECT_EQ(Day().MinTimeOf(2), 61);
  EXPECT_EQ(Day().MaxTimeOf(2), 1439);

  try {
    // 1440 is one past the last minute of the day and must throw without changing the stored time.
    Day().Item(2)->SetTime(1440);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "Invalid time value.");
  }
  EXPECT_EQ(Day().Item(2)->Time(), 120);
  // 1439 is accepted; after this, appending another entry at 1439 is refused because Append keeps
  // times strictly increasing.
  Day().Item(2)->SetTime(1439);
  EXPECT_EQ(Day().Item(2)->Time(), 1439);
  // The loader's append keeps the order.
  EXPECT_EQ(Day().Append(1439, A), nullptr);
}

// The third Append argument false makes an hourly entry: 7 * 60 + 5 = 425 shows only its minute as
// "#05". MakeAllAbsolute turns it into an absolute entry at the same stored time, so it then reads
// 07:05.
TEST_F(PlansFixture, HourlyItemsShowOnlyTheirMinute) {
  TDayPlanItem* hourly = Day().Append(7 * 60 + 5, A, false);
  TDayPlanItem* fixed = Day().Append(7 * 60 + 30, A);
  EXPECT_EQ(hourly->TimeText(), "#05");
  EXPECT_EQ(fixed->TimeText(), "07:30");
  EXPECT_EQ(plans.RelativeItemCount(), 1);
  plans.MakeAllAbsolute();
  EXPECT_EQ(plans.RelativeItemCount(), 0);
  EXPECT_EQ(hourly->TimeText(), "07:05");
}

// Deleting the midnight entry lets the following entry (360, A) take its place at 0, so every plan
// still begins at 00:00; deleting B's only entry drops B's use count to 0, and the last remaining
// entry can never be deleted.
TEST_F(PlansFixture, DeletingFirstEntryKeepsThePlanStartingAtMidnight) {
  Day().Append(360, A);
  Day().Append(720, B);
  EXPECT_TRUE(Day().DeleteEntry(0));
  EXPECT_EQ(Times(Day()), (std::vector<int>{0, 720}));
  EXPECT_EQ(Day().Item(0)->Cycle(), A);
  EXPECT_TRUE(Day().DeleteEntry(1));
  EXPECT_FALSE(Day().DeleteEntry(0));  // the only entry stays
  EXPECT_EQ(Day().Count(), 1);
  EXPECT_EQ(B->RefCount(), 0);
}

// Three plans cover the cases: a plan whose only entry uses A, a plan whose every entry uses A,
// and a plan mixing A and B.
TEST_F(PlansFixture, ReleasingACyclePointsLoneItemsAtOffAndDeletesOthers) {
  Day().Item(0)->SetCycle(A);  // one-item plan
  TDayPlan* three = plans.NewDayPlan();
  three->Item(0)->SetCycle(A);
  three->Append(60, A);
  three->Append(120, A);
  TDayPlan* mixed = plans.NewDayPlan();
  mixed->Item(0)->SetCycle(A);
  mixed->Append(60, B);
  mixed->Append(120, A);

  // Afterwards a plan that would be left empty keeps one off-cycle entry at 0. In the mixed plan
  // the A entries go and B's entry at 60 moves to 0 to stay first.
  plans.ReleaseCycle(A);
  EXPECT_EQ(A->RefCount(), 0);
  EXPECT_FALSE(plans.IsUsedInDayPlans(A));
  ASSERT_EQ(Day().Count(), 1);
  EXPECT_EQ(Day().Item(0)->Cycle(), cycles.OffCycle());
  ASSERT_EQ(three->Count(), 1);
  EXPECT_EQ(three->Item(0)->Cycle(), cycles.OffCycle());
  EXPECT_EQ(three->Item(0)->Time(), 0);
  ASSERT_EQ(mixed->Count(), 1);
  EXPECT_EQ(mixed->Item(0)->Cycle(), B);
  EXPECT_EQ(mixed->Item(0)->Time(), 0);
}

// The week plan starts with Monday (weekday 0) only; appending Thursday (3) leaves Monday's day
// plan covering weekdays 0 to 2, and the entry at index 1 may start no earlier than Tuesday.
TEST_F(PlansFixture, WeekPlanInsertion) {
  TWeekPlan& week = *plans.WeekPlans()[0];
  TDayPlan* other = plans.NewDayPlan();
  ASSERT_NE(week.Append(3, other), nullptr);  // Mon, Thu
  EXPECT_EQ(week.LastDayOf(0), 2);
  EXPECT_EQ(week.FirstDayOf(1), 1);
  // A new entry takes the next weekday after the entry it follows and reuses that entry's day
  // plan.
  TWeekPlanItem* tue = week.InsertAfter(0);
  ASSERT_NE(tue, nullptr);
  EXPECT_EQ(tue->Weekday(), 1);
  EXPECT_EQ(tue->DayPlan(), &Day());
  // The list is now Mon, Tue, Thu, so index 2 is Thursday and the new entry gets Friday (4).
  EXPECT_EQ(week.InsertAfter(2)->Weekday(), 4);  // after Thu

  // Monday … Sunday: full.
  ASSERT_NE(week.InsertAfter(1), nullptr);  // Wed
  while (week.Count() < 7) ASSERT_NE(week.InsertAfter(week.Count() - 1), nullptr);
  // Once all seven weekdays are present, inserting after any entry is refused.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(week.Item(i)->Weekday(), i);
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(week.CanInsertAfter(i));
    EXPECT_EQ(week.InsertAfter(i), nullptr);
  }
}

// dates are appended after the default 1 January entry; expected is the month and day of the new
// entry, or nullopt when the insert must be refused.
struct YearInsert {
  std::vector<std::pair<int, int>> dates;  // month, day after 1 January
  int after;
  std::optional<std::pair<int, int>> expected;
};

class YearPlanInsert : public PlansFixture, public ::testing::WithParamInterface<YearInsert> {};

TEST_P(YearPlanInsert, PlacesNewItemOrRefuses) {
  const auto& c = GetParam();
  TYearPlan& year = plans.YearPlan();
  // Each date is appended with the only week plan, which is enough here because only the placement
  // of dates is under test.
  for (auto [m, d] : c.dates) ASSERT_NE(year.Append(YearDate(m, d), plans.WeekPlans()[0]), nullptr);
  TYearPlanItem* item = year.InsertAfter(c.after);
  if (!c.expected) {
    EXPECT_EQ(item, nullptr);
    return;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Date(), YearDate(c.expected->first, c.expected->second));
}

// A new entry takes the day after the one it follows, 29 February exists, and the insert is
// refused after 31 December or when the next day is already taken, as in the {3, 1}, {3, 2} case.
INSTANTIATE_TEST_SUITE_P(Cases, YearPlanInsert,
                         ::testing::Values(YearInsert{{}, 0, std::pair{1, 2}},
                                           YearInsert{{{2, 28}}, 1, std::pair{2, 29}},  // leap year 2000
                                           YearInsert{{{2, 29}}, 1, std::pair{3, 1}},
                                           YearInsert{{{12, 31}}, 1, std::nullopt},
                                           YearInsert{{{3, 1}, {3, 2}}, 1, std::nullopt},
                                           YearInsert{{{12, 30}}, 1, std::pair{12, 31}}));

// Appending YearStart + 1 to YearStart + 364 gives 365 entries in all.
TEST_F(PlansFixture, YearPlanHoldsAtMost365Items) {
  TYearPlan& year = plans.YearPlan();
  for (int d = YearStart + 1; d < YearStart + 365; ++d) ASSERT_NE(year.Append(d, plans.WeekPlans()[0]), nullptr);
  ASSERT_EQ(year.Count(), 365);
  EXPECT_TRUE(year.CanInsertAfter(364));  // 30 December is followed by a free day
  // CanInsertAfter looks only at the free day, while InsertAfter also enforces the 365-entry cap.
  EXPECT_EQ(year.InsertAfter(364), nullptr);
}

// A plan cannot be deleted while it is the last of its kind or while another plan refers to it; an
// unreferenced one can.
TEST_F(PlansFixture, DeletingPlansKeepsLinksValid) {
  EXPECT_FALSE(plans.DeleteDayPlan(0));  // the last one
  EXPECT_FALSE(plans.DeleteWeekPlan(0));
  TDayPlan* second = plans.NewDayPlan();
  EXPECT_FALSE(plans.DeleteDayPlan(0));  // used by the week plan
  EXPECT_TRUE(plans.DeleteDayPlan(1));
  EXPECT_EQ(plans.DayPlans().IndexOf(second), -1);

  TWeekPlan* week2 = plans.NewWeekPlan();
  TDayPlan* third = plans.NewDayPlan();
  week2->Item(0)->SetDayPlan(third);
  plans.YearPlan().Append(YearDate(6, 1), week2);
  EXPECT_FALSE(plans.DeleteWeekPlan(1));

  // Clearing moves the users to the fresh plan instead of leaving them dangling.
  plans.ClearDayPlans();
  // Both week plans now point at the single fresh day plan, which gives it two uses.
  ASSERT_EQ(plans.DayPlans().Count(), 1);
  EXPECT_EQ(plans.WeekPlans()[0]->Item(0)->DayPlan(), plans.DayPlans()[0]);
  EXPECT_EQ(week2->Item(0)->DayPlan(), plans.DayPlans()[0]);
  EXPECT_EQ(plans.DayPlans()[0]->RefCount(), 2);
  // Likewise both year entries, 1 January and 1 June, are moved onto the single fresh week plan.
  plans.ClearWeekPlans();
  ASSERT_EQ(plans.WeekPlans().Count(), 1);
  EXPECT_EQ(plans.WeekPlans()[0]->RefCount(), 2);
  EXPECT_EQ(plans.YearPlan().Item(1)->WeekPlan(), plans.WeekPlans()[0]);
}

// Reset drops every use that the edited plans held, so A falls to 0, the off cycle is back to its
// single default use, and the extra week plan is gone.
TEST_F(PlansFixture, ResetRestoresDefaultsAndUseCounts) {
  Day().Item(0)->SetCycle(A);
  plans.NewWeekPlan();
  plans.Reset();
  EXPECT_EQ(A->RefCount(), 0);
  EXPECT_EQ(cycles.OffCycle()->RefCount(), 1);
  EXPECT_EQ(plans.WeekPlans().Count(), 1);
}

// The meaning of the plans on a small calendar:
//   day plan 1: 00:00 ОС, 07:00 A, 20:00 B;   day plan 2: 00:00 ЖМ
//   week plan 1: Mon → 1, Sat → 2;             week plan 2: Mon → 2
//   year: 1 Jan → 2, 3 Jan → 1, 29 Feb → 2, 1 Mar → 1, 31 Dec → 2
struct Moment {
  // Only month and day affect the result, so cases mix 2024 and 2025.
  year_month_day day;
  int minute;
  // The expected cycle's name as returned by TCycle::Name.
  const char* cycle;
};

class PlanMeaning : public PlansFixture, public ::testing::WithParamInterface<Moment> {
 protected:
  // Builds the calendar from the comment above: the work week maps Monday to the three-entry day
  // plan and Saturday (5) to the weekend plan, while the holiday week maps every day to the
  // weekend plan.
  void SetUp() override {
    Day().Append(7 * 60, A);
    Day().Append(20 * 60, B);
    TDayPlan* weekend = plans.NewDayPlan();
    weekend->Item(0)->SetCycle(cycles.YellowBlinkCycle());
    TWeekPlan* work = plans.WeekPlans()[0];
    work->Append(5, weekend);
    TWeekPlan* holiday = plans.NewWeekPlan();
    holiday->Item(0)->SetDayPlan(weekend);
    TYearPlan& year = plans.YearPlan();
    year.Item(0)->SetWeekPlan(holiday);
    year.Append(YearDate(1, 3), work);
    year.Append(YearDate(2, 29), holiday);
    year.Append(YearDate(3, 1), work);
    year.Append(YearDate(12, 31), holiday);
  }
};

TEST_P(PlanMeaning, ResolvesToCycle) {
  const auto& m = GetParam();
  // Resolution takes the last year entry on or before the date, then the last week entry on or
  // before its weekday, then the cycle in force at that minute; 2 January therefore still falls
  // under the 1 January holiday entry.
  const TPlanChoice c = ResolvePlans(plans, m.day, m.minute);
  ASSERT_NE(c.Cycle, nullptr);
  EXPECT_EQ(c.Cycle->Name(), m.cycle);
}

// Minute 419 is 06:59, before A starts at 420 (07:00); 1199 is 19:59, still A; 1439 is 23:59,
// under B from 20:00. Saturday and Sunday both fall under the Saturday entry.
INSTANTIATE_TEST_SUITE_P(
    Calendar, PlanMeaning,
    ::testing::Values(Moment{2024y / 1 / 1, 720, "ЖМ (желтое мигание)"},   // holiday week plan
                      Moment{2025y / 1 / 2, 720, "ЖМ (желтое мигание)"},   // last day before 3 Jan
                      Moment{2025y / 1 / 3, 419, "ОС (отключенное состояние)"},  // Friday 06:59
                      Moment{2025y / 1 / 3, 420, "A"},
                      Moment{2025y / 1 / 3, 1199, "A"},
                      Moment{2025y / 1 / 3, 1439, "B"},
                      Moment{2025y / 1 / 4, 720, "ЖМ (желтое мигание)"},  // Saturday
                      Moment{2025y / 1 / 5, 720, "ЖМ (желтое мигание)"},  // Sunday
                      Moment{2025y / 1 / 6, 720, "A"},                     // Monday
                      Moment{2024y / 2 / 28, 720, "A"},                    // Wednesday
                      Moment{2024y / 2 / 29, 720, "ЖМ (желтое мигание)"},
                      Moment{2024y / 3 / 1, 720, "A"},                     // Friday
                      Moment{2025y / 12 / 30, 720, "A"},                   // Tuesday
                      Moment{2025y / 12 / 31, 720, "ЖМ (желтое мигание)"}));

// Hourly entries fire at their minute in every hour, including hours before the time they were
// stored at, so minute 5 already gives B and minute 65 (01:05) gives B again. At 20:05 the hourly
// B overrides the absolute 20:00 entry, and at 20:35 the later entry in the list wins the tie.
TEST_F(PlansFixture, HourlyItemsFireEveryHourAndLaterItemWinsATie) {
  // 00:00 A, #05 B, #35 ОС (hourly), 20:00 ЖМ, 20:35 A
  Day().Item(0)->SetCycle(A);
  Day().Append(8 * 60 + 5, B, false);
  Day().Append(8 * 60 + 35, cycles.OffCycle(), false);
  Day().Append(20 * 60, cycles.YellowBlinkCycle());
  Day().Append(20 * 60 + 35, A);
  const struct {
    int minute;
    const TCycle* cycle;
  } cases[] = {{0, A},
               {4, A},
               {5, B},
               {34, B},
               {35, cycles.OffCycle()},
               {65, B},
               {19 * 60 + 59, cycles.OffCycle()},
               {20 * 60, cycles.YellowBlinkCycle()},
               {20 * 60 + 5, B},
               {20 * 60 + 35, A},  // the absolute item comes after the hourly one in the list
               {23 * 60 + 36, cycles.OffCycle()}};
  // Streams the minute so a failing case can be identified.
  for (const auto& c : cases) EXPECT_EQ(Day().CycleAt(c.minute), c.cycle) << c.minute;
}

// Checks the default name of a new program and the text that CycleCaption builds from names and
// numbers. The off cycle's caption is its name alone, and the yellow blink cycle has no index in
// the list. CycleByIndex gives null outside the list.
TEST(WorkCycles, NumbersAndCaptions) {
  TWorkCycles cycles;
  TProgram* first = cycles.List().New<TProgram>();
  TProgram* second = cycles.List().New<TProgram>("Утро");
  EXPECT_EQ(first->Name(), "Новый цикл");
  EXPECT_EQ(cycles.CycleCaption(second, false), "Утро (#2)");
  EXPECT_EQ(cycles.CycleCaption(first, true), "Новый цикл (#0)");
  EXPECT_EQ(cycles.CycleCaption(cycles.OffCycle(), false), "ОС (отключенное состояние)");
  EXPECT_EQ(cycles.CycleIndex(cycles.YellowBlinkCycle()), -1);
  EXPECT_EQ(cycles.CycleByIndex(2), nullptr);
  EXPECT_EQ(cycles.CycleByIndex(-1), nullptr);
}

// An empty program matters only once a plan entry refers to it, and a single appended step makes
// it non-empty.
TEST(WorkCycles, EmptyCycleCountsOnlyWhenUsed) {
  TWorkCycles cycles;
  TPlans plans(cycles);
  TProgram* empty = cycles.List().New<TProgram>();
  EXPECT_FALSE(cycles.HasEmptyUsedCycle());
  plans.DayPlans()[0]->Item(0)->SetCycle(empty);
  EXPECT_TRUE(cycles.HasEmptyUsedCycle());
  empty->Append(nullptr, 5);
  EXPECT_FALSE(cycles.HasEmptyUsedCycle());
}

}  // namespace
}  // namespace zrx

namespace zrx {
namespace {

// Limits from the model only apply when a model is given: with nullptr the day plan is bounded
// only by MaxDayPlanEntries.
TEST(PlanEditorRules, EntryAndPlanLimits) {
  TWorkCycles cycles;
  TPlans plans(cycles);
  TDayPlan& day = *plans.DayPlans()[0];
  TZRXModel model;
  model.Flags = mfYearPlan;
  model.MaxDayplanItemsCount = 3;
  model.MaxYearplanItemsCount = 2;

  EXPECT_TRUE(CanAddDayPlanEntry(day, 0, nullptr));
  day.Append(60, cycles.OffCycle());
  day.Append(120, cycles.OffCycle());
  EXPECT_FALSE(CanAddDayPlanEntry(day, 2, &model));  // as many as the model allows
  EXPECT_TRUE(CanAddDayPlanEntry(day, 2, nullptr));
  // Times continue at 130, 140 and so on, so each append lands after the entry at 120 and is
  // accepted.
  for (int t = 13; day.Count() < MaxDayPlanEntries; ++t) ASSERT_NE(day.Append(t * 10, cycles.OffCycle()), nullptr);
  EXPECT_FALSE(CanAddDayPlanEntry(day, day.Count() - 1, nullptr));  // 84 entries

  EXPECT_TRUE(CanAddWeekPlan(nullptr));
  EXPECT_TRUE(CanAddWeekPlan(&model));
  TYearPlan& year = plans.YearPlan();
  EXPECT_TRUE(CanAddYearPlanEntry(year, 0, &model));
  year.Append(YearStart + 10, plans.WeekPlans()[0]);
  EXPECT_FALSE(CanAddYearPlanEntry(year, 1, &model));
  model.MaxYearplanItemsCount = 500;
  // MaxYearPlanEntries still applies even after the model's own cap is raised to 500.
  for (int d = YearStart + 11; year.Count() < MaxYearPlanEntries; ++d) year.Append(d, plans.WeekPlans()[0]);
  EXPECT_FALSE(CanAddYearPlanEntry(year, year.Count() - 1, &model));  // 63 entries, whatever the model
  // Without mfYearPlan, neither week plans nor year entries may be added.
  model.Flags = 0;
  EXPECT_FALSE(CanAddWeekPlan(&model));
  EXPECT_FALSE(CanAddYearPlanEntry(year, 0, &model));
}

// A project with no controllers allows relative times, and so does one whose controller carries
// mfRelativeDayPlan; poExtendedYearPlan then turns them off. A project whose only controller lacks
// the flag does not allow them.
TEST(PlanEditorRules, RelativeTimes) {
  TProject p;
  EXPECT_TRUE(RelativeTimesAllowed(p));
  TZRXModel plain;
  TZRXModel relative;
  relative.Flags = mfRelativeDayPlan;
  p.AddController(relative);
  EXPECT_TRUE(RelativeTimesAllowed(p));
  p.SetOption(poExtendedYearPlan, true);
  EXPECT_FALSE(RelativeTimesAllowed(p));
  TProject q;
  q.AddController(plain);
  EXPECT_FALSE(RelativeTimesAllowed(q));
}

}  // namespace
}  // namespace zrx
