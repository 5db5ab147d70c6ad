// The crossing's first minute worked out by hand, second by second: what the image runner
// and the model timeline must both give.

#include <gtest/gtest.h>

#include "model/Phase.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

struct TRun {
  int Seconds;
  uint8_t Phase;
  uint32_t On, Steady;
};

// Start record (vehicles' yellow blinking) 1 s, all red 3 s, red-yellow 2 s, phase 1 20 s,
// vehicles' green blinking 2 s then yellow 3 s, phase 2 15 s, walkers' green blinking 2 s,
// then with the vehicles' red-yellow 2 s, and phase 1 again: a cycle of 44 s.
const std::vector<TRun> kHandWorked = {
    {1, 0, 0x2, 0x0},   {3, 0, 0x9, 0x9},   {2, 0, 0xB, 0xB},  {20, 1, 0xC, 0xC}, {2, 1, 0xC, 0x8},
    {3, 1, 0xA, 0xA},   {15, 2, 0x11, 0x11}, {2, 2, 0x11, 0x1}, {2, 2, 0x13, 0x3}, {20, 1, 0xC, 0xC},
    {2, 1, 0xC, 0x8},   {3, 1, 0xA, 0xA},   {15, 2, 0x11, 0x11},
};

void ExpectHandWorked(const std::vector<sim::TSimSecond>& seconds, const char* who) {
  size_t s = 0;
  for (const TRun& run : kHandWorked)
    for (int i = 0; i < run.Seconds; ++i, ++s) {
      ASSERT_LT(s, seconds.size()) << who;
      EXPECT_EQ(seconds[s].Phase, run.Phase) << who << " second " << s;
      EXPECT_EQ(seconds[s].OnMask, run.On) << who << " second " << s;
      EXPECT_EQ(seconds[s].SteadyMask, run.Steady) << who << " second " << s;
    }
}

TEST(SimTwoPhase, RunnerAndModelGiveTheHandWorkedSeconds) {
  test::TSimCrossing x;
  const auto image = x.Image();
  sim::TImageRunner runner(image);
  ASSERT_EQ(runner.Error(), "");
  const auto from = test::At("2026-12-14 10:00");
  const sim::TRunResult r = runner.Run(from, 90);
  ASSERT_EQ(r.Error, "");
  ExpectHandWorked(r.Seconds, "runner");
  // The steps count from the phase they follow.
  EXPECT_EQ(r.Seconds[26].Step, 1);
  EXPECT_EQ(r.Seconds[28].Step, 2);
  EXPECT_EQ(r.Stats.PhasesEntered, 4);

  sim::TModelTimeline model(x.project, *x.controller);
  EXPECT_TRUE(model.Problems().empty());
  const sim::TModelRun m = model.Run(from, 90);
  ASSERT_EQ(m.Error, "");
  ExpectHandWorked(m.Seconds, "model");
}

}  // namespace
}  // namespace zrx

namespace zrx {
namespace {

// A yellow-blinking and a lamps-off main phase: the image keeps the start record's yellows or
// nothing; the project's lamp states must come to the same.
TEST(SimTwoPhase, BlinkingAndDarkPhasesAgree) {
  const struct {
    uint8_t Type;
    uint32_t On, Steady;
  } cases[] = {{ptYellowBlink, 0x2, 0x0}, {ptLampsOff, 0x0, 0x0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    test::TSimCrossing x;
    x.p2->SetPhaseType(c.Type);
    const auto image = x.Image();
    const auto from = test::At("2026-12-14 10:00");
    const auto r = sim::TImageRunner(image).Run(from, 300);
    ASSERT_EQ(r.Error, "");
    const auto m = sim::TModelTimeline(x.project, *x.controller).Run(from, 300);
    EXPECT_EQ(test::FirstDifference(r.Seconds, m.Seconds, 300), -1);
    bool seen = false;
    for (const auto& s : r.Seconds)
      if (s.Phase == 2 && s.Step == 0) {
        seen = true;
        EXPECT_EQ(s.OnMask, c.On);
        EXPECT_EQ(s.SteadyMask, c.Steady);
      }
    EXPECT_TRUE(seen);
  }
}

}  // namespace
}  // namespace zrx
