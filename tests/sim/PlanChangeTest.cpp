// The plans choose the cycle by the clock: a new cycle from midnight, a year-plan period that
// sends the crossing to yellow blinking, and hourly day-plan items.

#include <gtest/gtest.h>

#include "model/Plans.h"
#include "sim/DayItemChoice.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

// Lengths of the runs of one phase number entered anew, in order.
std::vector<std::pair<int, int>> PhaseRuns(const std::vector<sim::TSimSecond>& seconds) {
  std::vector<std::pair<int, int>> runs;  // (first second, length) of each phase-record run
  for (size_t s = 0; s < seconds.size(); ++s) {
    const bool inPhase = seconds[s].Phase != 0 && seconds[s].Step == 0;
    const bool starts = inPhase && (s == 0 || seconds[s - 1].Phase != seconds[s].Phase || seconds[s - 1].Step != 0);
    if (starts) runs.push_back({static_cast<int>(s), 0});
    if (inPhase) ++runs.back().second;
  }
  return runs;
}

TEST(SimPlans, TheCycleOfTheNewDayStartsAtTheFirstCycleBoundaryAfterMidnight) {
  test::TSimCrossing x;
  TProgram* night = NewCycle(x.project);
  x.p1->SetDuration(1, 30);
  x.p2->SetDuration(1, 10);
  TDayPlan* tuesday = x.project.Plans().NewDayPlan();
  tuesday->Item(0)->SetCycle(night);
  x.project.Plans().WeekPlans().First()->Append(1, tuesday);
  const auto image = x.Image();
  const auto from = test::At("2026-12-14 23:59");  // a Monday
  sim::TImageRunner runner(image);
  const auto r = runner.Run(from, 300);
  ASSERT_EQ(r.Error, "");
  const auto m = sim::TModelTimeline(x.project, *x.controller).Run(from, 300);
  EXPECT_EQ(test::FirstDifference(r.Seconds, m.Seconds, 300), -1);
  // Phase 1 is entered at 6, 50 and 94 s; midnight falls at 60 s, inside the second cycle.
  const auto runs = PhaseRuns(r.Seconds);
  ASSERT_GE(runs.size(), 5u);
  EXPECT_EQ(runs[0], std::make_pair(6, 20));
  EXPECT_EQ(runs[1], std::make_pair(31, 15));
  EXPECT_EQ(runs[2], std::make_pair(50, 20));  // still Monday's cycle after midnight
  EXPECT_EQ(runs[3], std::make_pair(75, 15));
  EXPECT_EQ(runs[4], std::make_pair(94, 30));  // Tuesday's cycle from its first phase
  EXPECT_EQ(runs[5].second, 10);
  EXPECT_EQ(r.Stats.CycleChanges, 1);
}

TEST(SimPlans, AYearPlanPeriodOfYellowBlinkingIsEnteredAfterTheLastPhase) {
  test::TSimCrossing x;
  TPlans& plans = x.project.Plans();
  TDayPlan* blinking = plans.NewDayPlan();
  blinking->Item(0)->SetCycle(x.project.WorkCycles().YellowBlinkCycle());
  TWeekPlan* spring = plans.NewWeekPlan();
  spring->Item(0)->SetDayPlan(blinking);
  plans.YearPlan().Append(YearDate(3, 1), spring);
  const auto image = x.Image();
  const auto from = test::At("2027-02-28 23:59:30");
  sim::TImageRunner runner(image);
  const auto r = runner.Run(from, 200);
  ASSERT_EQ(r.Error, "");
  const auto m = sim::TModelTimeline(x.project, *x.controller).Run(from, 200);
  EXPECT_EQ(test::FirstDifference(r.Seconds, m.Seconds, 200), -1);
  // 1 March begins at 30 s, in the transition after phase 1 (6..25 s): the cycle runs to the
  // end of phase 2 (31..45 s), the walkers blink out (46..49 s), all red (50..52 s), then the
  // start record blinks the vehicles' yellow for good.
  EXPECT_EQ(r.Seconds[45].OnMask, 0x11u);
  EXPECT_EQ(r.Seconds[45].SteadyMask, 0x11u);
  for (int s = 46; s < 50; ++s) EXPECT_EQ(r.Seconds[static_cast<size_t>(s)].SteadyMask, 0x1u) << s;
  for (int s = 50; s < 53; ++s) EXPECT_EQ(r.Seconds[static_cast<size_t>(s)].OnMask, 0x9u) << s;
  for (int s = 53; s < 200; ++s) {
    EXPECT_EQ(r.Seconds[static_cast<size_t>(s)].OnMask, 0x2u) << s;
    EXPECT_EQ(r.Seconds[static_cast<size_t>(s)].SteadyMask, 0x0u) << s;
  }
}

TEST(SimPlans, HourlyItemsStartAgainEveryHour) {
  // 00:00 absolute, every hour at :15, 10:00 absolute, every hour at :30.
  const std::vector<sim::TDayItemStart> items = {{0, false}, {15, true}, {600, false}, {30, true}};
  const struct {
    int Minute;
    int Item;
  } cases[] = {{10, 0}, {15, 1}, {29, 1}, {30, 3}, {599, 3}, {600, 2}, {614, 2}, {615, 1}, {630, 3}, {675, 1}};
  for (const auto& c : cases) EXPECT_EQ(sim::ChooseDayItem(items, c.Minute), c.Item) << c.Minute;
  // Before the first start of the day the last item carries on from the day before.
  const std::vector<sim::TDayItemStart> late = {{60, false}, {120, false}};
  EXPECT_EQ(sim::ChooseDayItem(late, 30), 1);
  EXPECT_EQ(sim::ChooseDayItem({}, 30), -1);
}

}  // namespace
}  // namespace zrx
