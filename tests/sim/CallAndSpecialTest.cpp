// Calls on the ТВП inputs served from every main phase (at the end of the cycle, or at once
// through the all-red record with the quick transition), and a special phase with its successor.

#include <gtest/gtest.h>

#include "files/ImageBuilder.h"
#include "model/ProjectOptions.h"
#include "tests/files/ImageTestContent.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

int FirstSecondOfPhase(const std::vector<sim::TSimSecond>& seconds, int number) {
  for (size_t s = 0; s < seconds.size(); ++s)
    if (seconds[s].Phase == number) return static_cast<int>(s);
  return -1;
}

TEST(SimCalls, ACallIsServedFromEachMainPhase) {
  // Phase 1 runs from 6 to 25 s, phase 2 from 31 to 45 s.
  const struct {
    bool Quick;
    int Press;
    int CallPhaseFrom;
  } cases[] = {
      {false, 10, 46},  // from phase 1: after the last phase of the cycle
      {false, 35, 46},  // from phase 2
      {true, 10, 29},   // quick: phase 1 ends at 25 s, all red 26..28 s
      {true, 35, 49},   // quick: phase 2 ends at 45 s, all red 46..48 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Quick ? "quick, " : "") << "pressed at " << c.Press);
    test::TSimCrossing x;
    const TPhase* call = x.AddCall1();
    x.project.SetOption(poQuickCall, c.Quick);
    const auto image = x.Image();
    const auto from = test::At("2026-12-14 10:00");
    const std::vector<sim::TCallRequest> presses = {{c.Press, 1}};
    sim::TImageRunner runner(image);
    const auto r = runner.Run(from, 200, presses);
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(FirstSecondOfPhase(r.Seconds, call->Number()), c.CallPhaseFrom);
    EXPECT_EQ(r.Stats.CallsServed, 1);
    // The pedestrians' green of the call phase, and back to phase 1 afterwards.
    EXPECT_EQ(r.Seconds[static_cast<size_t>(c.CallPhaseFrom)].OnMask, 0x11u);
    EXPECT_EQ(r.Seconds.back().Phase == 1 || r.Seconds.back().Phase == 2, true);
    const auto m = sim::TModelTimeline(x.project, *x.controller).Run(from, 200, presses);
    EXPECT_EQ(test::FirstDifference(r.Seconds, m.Seconds, 200), -1);
    EXPECT_EQ(m.Stats.CallsServed, 1);
  }
}

TEST(SimSpecialPhases, ASpecialPhaseRunsItsTminAndGoesOnToItsSuccessor) {
  TImageContent c = test::ChainContent();
  c.Options = poCalcTransitions | poSpecialPhases;
  using E = TImageDirectoryEntry;
  c.Directory = {
      {E::Special, 8, 0x800, 0x800, 5, 1, 0},   // -> the special phase 9
      {E::Special, 9, 0x900, 0x900, 4, -1, 3},  // -> phase record 3
  };
  const TImageBuildResult built = CompileImage(c);
  ASSERT_TRUE(built.Ok()) << built.Error;
  sim::TImageRunner runner(built.Image);
  ASSERT_EQ(runner.Error(), "");
  runner.Start(test::At("2026-12-14 10:00"));
  EXPECT_FALSE(runner.RequestPhase(5));
  std::vector<sim::TSimSecond> seconds(60);
  for (int s = 0; s < 60; ++s) {
    if (s == 10) {
      ASSERT_TRUE(runner.RequestPhase(8));
    }
    ASSERT_TRUE(runner.Tick(seconds[static_cast<size_t>(s)])) << runner.Error();
  }
  // Start 0, all red 1..3, steps 4..5, phase 1 6..20 (10 + 5), then the request is taken.
  const struct {
    int From, To;
    uint8_t Phase;
    uint32_t On;
  } runs[] = {{6, 20, 1, 0x100}, {21, 25, 8, 0x800}, {26, 29, 9, 0x900}, {30, 39, 3, 0x400}, {40, 43, 3, 0x401},
              {44, 58, 1, 0x100}};
  for (const auto& run : runs)
    for (int s = run.From; s <= run.To; ++s) {
      EXPECT_EQ(seconds[static_cast<size_t>(s)].Phase, run.Phase) << s;
      EXPECT_EQ(seconds[static_cast<size_t>(s)].OnMask, run.On) << s;
    }
}

}  // namespace
}  // namespace zrx
