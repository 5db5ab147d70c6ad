// Detectors and their limits: the weights of phase recalculation, the weight rule, the
// phases offered, and what happens when a phase goes.

#include "model/Adaptive.h"

#include <gtest/gtest.h>

#include "model/Project.h"

namespace zrx {
namespace {

// Every test gets a fresh project with at least four main phases, so On(1) to On(4) resolve to
// real phases.
class Adaptive : public ::testing::Test {
 protected:
  Adaptive() {
    TPhaseList& main = project.Phases().MainPhases();
    while (main.Count() < 4) main.AppendPhase();
  }
  TPhase* Phase(int number) { return project.Phases().PhaseByNumber(number); }
  TDetectorTarget On(int number) { return TDetectorTarget::Of(Phase(number)); }
  // Collects the weights of one algorithm's detectors on one phase, group by group in the order
  // Groups returns them.
  std::vector<int> Weights(int algorithm, int phase) {
    std::vector<int> out;
    for (const auto& g : a().Groups(algorithm))
      if (g.Target == On(phase))
        for (const TDetector* d : g.Detectors) out.push_back(d->Weight);
    return out;
  }
  TAdaptive& a() { return project.Adaptive(); }

  TProject project;
};

// SharedWeight(count) is 100 divided by count, rounded half to even. 100/8 = 12.5 gives 12, 100/40
// = 2.5 gives 2, 100/200 = 0.5 gives 0, and 100/6 = 16.7 gives 17. A count of 0 gives 100.
TEST(AdaptiveWeights, HundredSharedWithHalvesToEven) {
  const struct {
    int count, weight;
  } cases[] = {{1, 100}, {2, 50}, {3, 33}, {6, 17}, {8, 12}, {40, 2}, {200, 0}, {0, 100}};
  for (const auto& c : cases) EXPECT_EQ(SharedWeight(c.count), c.weight) << c.count;
}

// Each add or delete re-shares the 100 among the phase-recalculation detectors still on the phase:
// 3 give 33 each, 2 give 50, 1 gives 100. Detectors of algorithm 0 keep 100 each and are not
// shared.
TEST_F(Adaptive, PhaseRecalculationSharesWeightsOnAddAndDelete) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(a().Add(RecalcAlgorithm, On(1)), nullptr);
  EXPECT_EQ(Weights(RecalcAlgorithm, 1), (std::vector<int>{33, 33, 33}));
  // Detector(i) indexes all detectors, here in the order they were added.
  a().Delete(a().Detector(1));
  EXPECT_EQ(Weights(RecalcAlgorithm, 1), (std::vector<int>{50, 50}));
  a().Delete(a().Detector(0));
  EXPECT_EQ(Weights(RecalcAlgorithm, 1), (std::vector<int>{100}));
  // Other algorithms keep their own weights.
  a().Add(0, On(1));
  a().Add(0, On(1));
  EXPECT_EQ(Weights(0, 1), (std::vector<int>{100, 100}));
}

// In these cases, algorithm 0 keeps a typed weight only when it is 100 and otherwise stores 0.
// Algorithm 1 caps 250 at 100, algorithm 2 stores 0, and algorithm 3 clamps to the range 0 to 200.
TEST(AdaptiveWeights, RuleOfEachAlgorithm) {
  const struct {
    int algorithm, typed, stored;
  } cases[] = {{0, 60, 0},   {0, 100, 100}, {0, 99, 0},    {1, 250, 100}, {2, 0, 0},
               {3, 60, 60},  {3, 200, 200}, {3, 201, 200}, {3, -5, 0},    {4, 100, 100}};
  for (const auto& c : cases) EXPECT_EQ(TAdaptive::WeightFor(c.algorithm, c.typed), c.stored) << c.algorithm << "/" << c.typed;
}

// The first two detectors get numbers 1 and 2. Renumbering the first to 3 frees number 1, which
// the next detector takes. Once there are MaxDetectors detectors, Add returns nullptr and the
// count stays put.
TEST_F(Adaptive, NewDetectorsTakeTheSmallestFreeNumberUpTo128) {
  a().Add(0, On(1));
  a().Add(0, On(1));
  a().SetNumber(a().Detector(0), 3);
  EXPECT_EQ(a().Add(0, TDetectorTarget::None())->Number, 1);
  while (a().Count() < MaxDetectors) ASSERT_NE(a().Add(4, TDetectorTarget::None()), nullptr);
  EXPECT_EQ(a().Add(4, TDetectorTarget::None()), nullptr);
  EXPECT_EQ(a().Count(), MaxDetectors);
}

// With call detectors on phases 1 and 2, phase 3 may take none, and only those two phases are
// offered. Adding on phase 3 gives a detector with no target, and moving that group onto phase 3
// is refused, so BrokenLimit finds nothing.
TEST_F(Adaptive, CallAlgorithmIsOfferedNoThirdPhase) {
  TDetector* d = a().Add(CallAlgorithm, On(1));
  a().Add(CallAlgorithm, On(2));
  EXPECT_FALSE(a().TargetMayTake(CallAlgorithm, On(3)));
  const auto choices = a().PhaseChoices(CallAlgorithm, d->Target);
  EXPECT_EQ(choices, (std::vector<TPhase*>{Phase(1), Phase(2)}));
  // Plus on a third phase puts the detector without target rather than break the limit.
  EXPECT_TRUE(a().Add(CallAlgorithm, On(3))->Target.IsNone());
  EXPECT_FALSE(a().MoveGroup(CallAlgorithm, TDetectorTarget::None(), On(3)));
  EXPECT_EQ(a().BrokenLimit(), std::nullopt);
}

// A phase holding MaxDetectorsPerPhase detectors is neither offered nor accepted by Drop or
// MoveGroup. A further Add on it gives a detector with no target.
TEST_F(Adaptive, APhaseWithTwentyTwoDetectorsTakesNoMore) {
  for (int i = 0; i < MaxDetectorsPerPhase; ++i) a().Add(0, On(1));
  EXPECT_FALSE(a().TargetMayTake(0, On(1)));
  TDetector* spare = a().Add(0, On(2));
  const auto choices = a().PhaseChoices(0, spare->Target);
  EXPECT_EQ(std::count(choices.begin(), choices.end(), Phase(1)), 0);
  EXPECT_FALSE(a().Drop(spare, On(1)));
  EXPECT_FALSE(a().MoveGroup(0, On(2), On(1)));
  EXPECT_TRUE(a().Add(0, On(1))->Target.IsNone());
  EXPECT_EQ(a().BrokenLimit(), std::nullopt);
}

// Retargeting one call detector moves every call detector, so a single call group remains. Using
// Call2 sets the warning, and moving back to Call1 clears it. RetargetCall1 then leaves no
// detector usable.
TEST_F(Adaptive, CallTargetMovesEveryCallDetector) {
  TDetector* d = a().Add(CallAlgorithm, On(1));
  a().Add(CallAlgorithm, On(1));
  ASSERT_TRUE(a().SetTarget(d, TDetectorTarget::Call2()));
  EXPECT_TRUE(a().UsesCall2());
  EXPECT_EQ(a().Groups(CallAlgorithm).size(), 1u);
  EXPECT_EQ(a().Call2Warning(), AdaptiveCall2Text);
  a().SetTarget(d, TDetectorTarget::Call1());
  EXPECT_TRUE(a().UsesCall1());
  EXPECT_EQ(a().Call2Warning(), "");
  a().RetargetCall1();
  EXPECT_FALSE(a().UsesCall1());
  EXPECT_FALSE(a().HasUsableDetectors());
}

// Deleting phase 3 (index 2) leaves d without a target. e keeps pointing at the same phase object,
// and after renumbering its target number follows that phase. Clearing the project removes every
// detector.
TEST_F(Adaptive, ADeletedPhaseLeavesNoTargetAndRenumberingKeepsTheLink) {
  TDetector* d = a().Add(0, On(3));
  TDetector* e = a().Add(0, On(4));
  EXPECT_FALSE(a().PhaseMayBeDeleted(Phase(3)));
  TPhase* fourth = Phase(4);
  project.Phases().MainPhases().DeletePhase(2);
  EXPECT_TRUE(d->Target.IsNone());
  EXPECT_EQ(e->Target.Phase, fourth);
  project.Phases().NormalizeNumbers();
  EXPECT_EQ(e->Target.Phase, fourth);
  EXPECT_EQ(e->Target.Number(), fourth->Number());
  project.Clear();
  EXPECT_EQ(project.Adaptive().Count(), 0);
}

// Taking a number already in use copies that detector's comment, but only into an empty comment. A
// number above the limit is stored as MaxDetectorNumber.
TEST_F(Adaptive, NumberChangeFillsOnlyAnEmptyComment) {
  TDetector* d = a().Add(0, On(1));
  TDetector* e = a().Add(0, On(1));
  d->Comment = "Въезд";
  a().SetNumber(e, d->Number);
  EXPECT_EQ(e->Comment, "Въезд");
  e->Comment = "своё";
  a().SetNumber(e, 200);
  EXPECT_EQ(e->Number, MaxDetectorNumber);
  a().SetNumber(e, d->Number);
  EXPECT_EQ(e->Comment, "своё");
  EXPECT_TRUE(a().NumberRepeats(d));
}

// MoveAllToAlgorithm moves every detector or none. Here the call detector leaves Call1 and the
// weights are recomputed. With 15 phases carrying detectors the move to algorithm 0 is refused,
// and Detector(14) stays on algorithm 4.
TEST_F(Adaptive, CtrlDigitMovesEverythingOrNothing) {
  a().Add(CallAlgorithm, TDetectorTarget::Call1());
  TDetector* r = a().Add(RecalcAlgorithm, On(2));
  a().Add(RecalcAlgorithm, On(2));
  ASSERT_TRUE(a().MoveAllToAlgorithm(1));
  for (const auto& d : a().Detectors()) EXPECT_EQ(d->Algorithm, 1);
  EXPECT_FALSE(a().UsesCall1());
  EXPECT_EQ(r->Weight, 0);  // 50 % is below 100 under the gap-search rule
  // 15 phases with detectors do not fit into gap search.
  a().Clear();
  TPhaseList& main = project.Phases().MainPhases();
  while (main.Count() < 15) main.AppendPhase();
  for (int n = 1; n <= 14; ++n) a().Add(3, TDetectorTarget::Of(main[n - 1]));
  a().Add(4, TDetectorTarget::Of(main[14]));
  EXPECT_FALSE(a().MoveAllToAlgorithm(0));
  EXPECT_EQ(a().Detector(14)->Algorithm, 4);
}

TEST_F(Adaptive, ClearResetsParametersAndDefaultsWriteNothing) {
  EXPECT_TRUE(a().IsDefault());
  a().SetParameter(2, 9);
  EXPECT_FALSE(a().IsDefault());
  a().Clear();
  // Clear restores the parameter defaults, so parameter 0 is back to 4 and parameter 2 back to 0.
  EXPECT_EQ(a().Parameter(0), 4);
  EXPECT_EQ(a().Parameter(2), 0);
  EXPECT_TRUE(a().IsDefault());
}

// Only algorithm-1 detectors on the last phase (4) are named. The algorithm-0 detector on phase 4
// and the algorithm-1 detector on phase 2 do not trigger the warning.
TEST_F(Adaptive, PreCheckNamesDetectorsOnTheLastPhase) {
  a().Add(1, On(4));
  a().Add(1, On(4));
  a().Add(1, On(2));
  a().Add(0, On(4));
  EXPECT_EQ(a().CycleEndWarning(),
            "Датчики для фазы 4, указанные для поиска разрывов с сохранением цикла, работать не будут.\r\n"
            "Всё равно продолжить создание конфигурации?");
  a().Clear();
  a().Add(1, On(1));
  EXPECT_EQ(a().CycleEndWarning(), "");
}

// The expected count is written as 1 + 5 × 2 + 2 + 1, with the + 2 accounting for the two detector
// lines. The comment is escaped for a single-quoted script string: the quote and backslash get a
// backslash, CR and LF become \x0D\x0A, and '<' becomes \x3C. A detector with no target reports
// phase -1.
TEST_F(Adaptive, ReportLinesEscapeTheComment) {
  project.SetOption(poAdaptive, true);
  TDetector* d = a().Add(0, On(2));
  d->Comment = "a'b\\c\r\nd</script>";
  a().Add(3, TDetectorTarget::None());
  const auto lines = a().ReportLines();
  ASSERT_EQ(lines.size(), 1u + 5 * 2 + 2 + 1);
  EXPECT_EQ(lines[0], "IsAdaptiveControl = true;");
  EXPECT_EQ(lines[1], "Alg1param1 = new AlgParam('T<sub>экипажное</sub>','4 с');");
  EXPECT_EQ(lines[2], "detector_0 = new Detector(1,2,100,'a\\'b\\\\c\\x0D\\x0Ad\\x3C/script>');");
  EXPECT_EQ(lines[3], "Algorithm_0 = new AdaptiveAlgorithm(0,'Поиск разрывов',[Alg1param1],[detector_0]);");
  EXPECT_EQ(lines[9], "detector_1 = new Detector(2,-1,100,'');");
  EXPECT_EQ(lines.back(),
            "AdaptiveAlgs = new AdaptiveAlgorithms([Algorithm_0,Algorithm_1,Algorithm_2,Algorithm_3,Algorithm_4]);");
}

}  // namespace
}  // namespace zrx
