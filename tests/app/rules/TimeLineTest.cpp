// The time diagram's runs, borders and geometry for a two-phase cycle worked out by hand.

#include <gtest/gtest.h>
#include "tests/app/TwoPhaseCycle.h"

#include "app/core/TimeLine.h"
#include "model/Project.h"

namespace zrx {
namespace {

TEST(TimeLine, TwoPhaseMinimalCycle) {
  TProject p;
  test::BuildTwoPhaseCycle(p);

  // Ф1 10 s, then 6 s of transition (blinking 3, yellow 1, yellow with red-yellow opposite 2),
  // Ф2 10 s and the transition back.
  const TTimeLine line = BuildTimeLine(MinimalProgramSteps(p), p.TrendCount());
  EXPECT_EQ(line.Seconds, 32);
  // The cycle's end is Ф1's start again: the frame draws it.
  EXPECT_EQ(line.Borders, (std::vector<int>{0, 10, 16, 26}));
  using L = TRunLook;
  ASSERT_EQ(line.Runs.size(), 2u);
  EXPECT_EQ(line.Runs[0], (std::vector<TTimeRun>{
                              {0, 10, L::Green}, {10, 3, L::FlashingGreen}, {13, 3, L::Yellow}, {16, 14, L::Red},
                              {30, 2, L::RedYellow}}));
  EXPECT_EQ(line.Runs[1], (std::vector<TTimeRun>{
                              {0, 14, L::Red}, {14, 2, L::RedYellow}, {16, 10, L::Green}, {26, 3, L::FlashingGreen},
                              {29, 3, L::Yellow}}));

  EXPECT_EQ(TimeLineWidth(32), 32 * 7 + 56);
  EXPECT_EQ(TimeLineHeight(2), 2 * 18 + 52);
  EXPECT_EQ(TimeLineX(10), 46 + 70);
}

TEST(TimeLine, LooksMergeAsDrawn) {
  struct Case {
    TTprom state;
    TRunLook look;
  };
  const Case cases[] = {
      {tpGreen, TRunLook::Green},          {tpGreenExt, TRunLook::Green},         {tpGreenFwd, TRunLook::Green},
      {tpGreenBlink, TRunLook::FlashingGreen}, {tpYellowBlink, TRunLook::FlashingYellow}, {tpYellow, TRunLook::Yellow},
      {tpRedYellow, TRunLook::RedYellow},  {tpRedFwd, TRunLook::Red},             {tpRed, TRunLook::Red},
      {tpRedExt, TRunLook::Red},           {tpAllRed, TRunLook::Red},             {tpStopped, TRunLook::Nothing},
  };
  for (const auto& c : cases) EXPECT_EQ(RunLookOf(c.state), c.look) << int(c.state);
}

}  // namespace
}  // namespace zrx
