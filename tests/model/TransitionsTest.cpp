/*
 * Checks the transition-timing model: how a trend stores its per-state durations in a main and a
 * second TPromSet, how a write keeps each closing or opening sequence ordered, and how states a
 * kind lacks read through to the next one. The TwoPhases fixture puts trends into two main phases.
 * TransitionLength, the phase moments, TPromAtStep and the display codes then show how the change
 * between phases is cut into steps. The last tests run BuildCycleSteps over a whole cycle, and the
 * project options poCalcTransitions and poQuickCall are set before reading because they change
 * which set or which transitions count.
 */
#include <gtest/gtest.h>

#include "model/Project.h"
#include "model/Transitions.h"

namespace zrx {
namespace {

// Fills positions from the front in list order and leaves every later position zero; a list longer
// than the set would index past its end.
TPromSet Set(std::initializer_list<int> values) {
  TPromSet s{};
  size_t i = 0;
  for (int v : values) s[i++] = static_cast<uint8_t>(v);
  return s;
}

// Each case writes one state and expects the other members of the same sequence to be pulled
// along, so an earlier position is never below a later one. For example, raising position 3 to 8
// in 0,6,6,3,0 lifts positions 1 and 2 to 8, while lowering position 2 to 2 in 0,6,6,3,1 pulls
// position 3 down to 2. A state outside both sequences changes alone, and a state the kind lacks
// leaves the set untouched.
TEST(TransitionTimings, WritesKeepTheSequenceOrdered) {
  struct Case {
    const char* what;
    int kind;
    TPromSet before;
    int state, value;
    TPromSet after;
  };
  const Case cases[] = {
      {"yellow raised above green blinking", 0, Set({0, 6, 6, 3, 0}), tpYellow, 8, Set({0, 8, 8, 8, 0})},
      {"green blinking lowered below yellow", 0, Set({0, 6, 6, 3, 1}), tpGreenBlink, 2, Set({0, 6, 2, 2, 1})},
      {"advance red in the middle", 0, Set({0, 9, 6, 3, 0}), tpRedFwd, 5, Set({0, 9, 6, 5, 5})},
      {"opening: advance green raised", 0, Set({0, 0, 0, 0, 0, 0, 2, 2, 0}), tpGreenFwd, 4,
       Set({0, 0, 0, 0, 0, 0, 4, 4, 4})},
      {"opening: red-yellow lowered", 0, Set({0, 0, 0, 0, 0, 0, 5, 5, 3}), tpRedYellow, 1,
       Set({0, 0, 0, 0, 0, 0, 5, 1, 1})},
      {"a state outside both sequences alone", 0, Set({0, 4, 4, 4, 4}), tpAllRed, 7, Set({0, 4, 4, 4, 4, 0, 0, 0, 0, 7})},
      {"a state the kind lacks is refused", 1, Set({0, 6, 6}), tpYellow, 9, Set({0, 6, 6})},
  };
  for (const auto& c : cases) {
    // Both sets are exercised: the write must stay inside the chosen set, so the other set must
    // still be all zero afterwards.
    for (bool alternative : {false, true}) {
      TProject p;
      TTrend* t = p.TrendByIndex(p.AddTrendGroup(c.kind));
      t->SetStoredTProm(c.before, alternative);
      t->SetTPromOf(c.state, static_cast<uint8_t>(c.value), alternative);
      EXPECT_EQ(t->StoredTProm(alternative), c.after) << c.what << (alternative ? " (second set)" : "");
      EXPECT_EQ(t->StoredTProm(!alternative), TPromSet{}) << c.what << ": the other set changed";
    }
  }
}

// Kind 4 lacks green blinking, yellow and red with yellow, so reading them falls through to the
// next state set: the two closing ones read advance red (5) and red with yellow reads advance
// green (3). All-red and the out-of-range number 16 read 0.
TEST(TransitionTimings, MissingStatesReadAsTheNextOne) {
  TProject p;
  TTrend* tram = p.TrendByIndex(p.AddTrendGroup(4));  // no green blinking, yellow or red with yellow
  tram->SetTProm(tpRedFwd, 5);
  tram->SetTProm(tpGreenFwd, 3);
  EXPECT_EQ(tram->GetTProm(tpGreenBlink), 5);
  EXPECT_EQ(tram->GetTProm(tpYellow), 5);
  EXPECT_EQ(tram->GetTProm(tpRedYellow), 3);
  EXPECT_EQ(tram->GetTProm(tpAllRed), 0);
  EXPECT_EQ(tram->GetTProm(16), 0);
  EXPECT_TRUE(tram->HasClosingTProm());
  EXPECT_TRUE(tram->HasOpeningTProm());
  // The walker has only a closing value, so yellow reads advance red's 2 while there is still no
  // opening timing.
  TTrend* walker = p.TrendByIndex(p.AddTrendGroup(1));  // no yellow
  walker->SetTProm(tpRedFwd, 2);
  EXPECT_EQ(walker->GetTProm(tpYellow), 2);
  EXPECT_FALSE(walker->HasOpeningTProm());
}

// A state lasts when its value is above that of the state after it in its sequence, and the
// trailing comments give each compared pair. Equal values (red with yellow 2 against advance green
// 2) mean the state takes no time, and a state the kind does not have never lasts.
TEST(TransitionTimings, StateLasts) {
  TProject p;
  TTrend* car = p.TrendByIndex(p.AddTrendGroup(0));
  car->SetStoredTProm(Set({0, 6, 6, 3, 0, 0, 0, 2, 2}));
  TTrend* walker = p.TrendByIndex(p.AddTrendGroup(1));
  walker->SetStoredTProm(Set({0, 4, 4, 0, 4}));
  struct Case {
    TTrend* trend;
    int state;
    bool lasts;
  };
  const Case cases[] = {
      {car, tpGreenBlink, true},  // 6 > 3
      {car, tpYellow, true},      // 3 > 0
      {car, tpRedFwd, false},     // 0
      {car, tpRedYellow, false},  // 2 = 2
      {car, tpGreenFwd, true},    // 2
      {car, tpRed, true},
      {walker, tpGreenBlink, false},  // no yellow: against advance red, 4 = 4
      {walker, tpYellow, false},      // not valid for the kind
      {walker, tpRedFwd, true},
      {walker, tpRedYellow, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.trend->StateLasts(c.state), c.lasts) << int(c.trend->Kind()) << "/" << c.state;
}

// Two main phases: phase 1 shows the first trend green, phase 2 red.
struct TwoPhases : ::testing::Test {
  // Gives the phase storage a work-cycle source that reports one cycle and announces the change,
  // then takes the existing first main phase and appends the second.
  TwoPhases() {
    p.Phases().SetWorkCycleLink({[] { return 1; }, {}});
    p.Phases().WorkCyclesChanged();
    phase1 = p.Phases().MainPhases()[0];
    phase2 = p.Phases().MainPhases().AppendPhase();
  }
  // Adds a group of the given kind and sets the trend returned for it in both phases; later states
  // override nothing else.
  TTrend* Add(int kind, int state1, int state2) {
    TTrend* t = p.TrendByIndex(p.AddTrendGroup(kind));
    phase1->SetState(t, static_cast<uint8_t>(state1));
    phase2->SetState(t, static_cast<uint8_t>(state2));
    return t;
  }
  TProject p;
  TPhase* phase1;
  TPhase* phase2;
};

// Green blinking 6 and yellow 3 give phase 1 the moments 3 and 6. Step 0 is the first 6 − 3 = 3 s
// of blinking and step 1 the last 3 s of yellow. Step −1 is the main part of the phase, shown as
// extended green, and a step past the last throws EModelError.
TEST_F(TwoPhases, TransportClosingWithBlinkingAndYellow) {
  TTrend* t = Add(0, psGreen, psRed);
  t->SetTProm(tpGreenBlink, 6);
  t->SetTProm(tpYellow, 3);
  EXPECT_EQ(phase1->Moments().Values(), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(TransitionLength(*phase1, *phase2), 6);
  EXPECT_EQ(TPromAtStep(*phase1, *t, 0), tpGreenBlink);
  EXPECT_EQ(phase1->StepLength(0), 3);
  EXPECT_EQ(TPromAtStep(*phase1, *t, 1), tpYellow);
  EXPECT_EQ(phase1->StepLength(1), 3);
  EXPECT_EQ(TPromAtStep(*phase1, *t, -1), tpGreenExt);
  EXPECT_THROW(TPromAtStep(*phase1, *t, 2), EModelError);
  // Nothing changes back from red to green: no opening moments.
  EXPECT_EQ(phase2->Moments().Count(), 0);
}

// The closing transition is kept on the green phase and the opening one on the phase before the
// green, so each phase carries one moment: 5 for advance red and 3 for advance green.
TEST_F(TwoPhases, TramClosesWithAdvanceRedAndOpensWithAdvanceGreen) {
  TTrend* t = Add(4, psGreen, psRed);
  t->SetTProm(tpRedFwd, 5);
  t->SetTProm(tpGreenFwd, 3);
  EXPECT_EQ(TransitionLength(*phase1, *phase2), 5);
  EXPECT_EQ(phase1->Moments().Values(), (std::vector<int32_t>{5}));
  EXPECT_EQ(TPromAtStep(*phase1, *t, 0), tpRedFwd);
  EXPECT_EQ(TransitionLength(*phase2, *phase1), 3);
  EXPECT_EQ(phase2->Moments().Values(), (std::vector<int32_t>{3}));
  EXPECT_EQ(TPromAtStep(*phase2, *t, 0), tpGreenFwd);
}

// A closing yellow and an opening red with yellow of the same length share the single moment 4, so
// both trends change in the same step.
TEST_F(TwoPhases, EqualMomentsMakeOneStep) {
  TTrend* closing = Add(0, psGreen, psRed);
  TTrend* opening = Add(0, psRed, psGreen);
  closing->SetTProm(tpYellow, 4);
  opening->SetTProm(tpRedYellow, 4);
  EXPECT_EQ(phase1->Moments().Values(), (std::vector<int32_t>{4}));
  EXPECT_EQ(TPromAtStep(*phase1, *closing, 0), tpYellow);
  EXPECT_EQ(TPromAtStep(*phase1, *opening, 0), tpRedYellow);
}

// When the next phase's state is green blinking, the opening step shows green blinking rather than
// advance green.
TEST_F(TwoPhases, GreenBlinkingNextPhaseOpensBlinking) {
  TTrend* t = Add(2, psRed, psGreenBlink);  // pedestrian with green blinking
  t->SetTProm(tpGreenFwd, 2);
  EXPECT_EQ(TPromAtStep(*phase1, *t, 0), tpGreenBlink);
}

// Trend 3 of a kind-4 group is derived from the others. It reads extended green while the rest are
// red in phase 1, and extended red once trend 1 turns green.
TEST_F(TwoPhases, TramCombinedTrendIsLitWhileAllThreeShowRed) {
  Add(4, psRed, psRed);
  TTrendGroup* tram = p.TrendGroups()[0];
  const TTrend& combined = *tram->Trend(3);
  EXPECT_EQ(CalcTPromAt(combined, -1, *phase1, *phase1), tpGreenExt);
  phase1->SetState(tram->Trend(1), psGreen);
  EXPECT_EQ(CalcTPromAt(combined, -1, *phase1, *phase1), tpRedExt);
}

// The moments come from the car (6 and 3) and the walker (1), giving columns 0–3 when expanded.
// Collapsed columns give a different code for the same trend and step. The blinking trend has no
// moments and keeps its code either way. TPromCode throws EModelError with a fixed message for a
// state number it does not know, here 12.
TEST_F(TwoPhases, DisplayCodes) {
  TTrend* car = Add(0, psGreen, psRed);
  TTrend* walker = Add(1, psRed, psGreen);
  TTrend* blinking = Add(0, psYellowBlink, psYellowBlink);
  car->SetTProm(tpGreenBlink, 6);
  car->SetTProm(tpYellow, 3);
  walker->SetTProm(tpGreenFwd, 1);
  struct Case {
    TTrend* trend;
    int step;
    bool expanded;
    int code;
  };
  // Moments {1, 3, 6}: column 1 is 6 s before the end, column 3 is 1 s before it.
  const Case cases[] = {
      {car, 0, true, 0},   {car, 1, true, 1},    {car, 2, true, 2},     {car, 3, true, 2},
      {walker, 0, true, 3}, {walker, 2, true, 3}, {walker, 3, true, 0}, {car, 1, false, 5},
      {walker, 1, false, 6}, {blinking, 1, false, 8}, {blinking, 0, true, 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPromDisplayCode(*phase1, c.step, c.expanded, *c.trend), c.code)
        << int(c.trend->Kind()) << " step " << c.step << (c.expanded ? " expanded" : " collapsed");
  EXPECT_EQ(TPromCode(tpStopped), 7);
  EXPECT_EQ(TPromCode(tpRedYellow), 4);
  try {
    TPromCode(12);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "unknown tprom");
  }
}

// Phase 2 is green like phase 1, so only 2 → 3 closes, and 1 → 3 is a jump. With poCalcTransitions
// on, the jump takes the second set (9), while sequential pairs, including last main to first,
// keep the main set. Special phases are never sequential, not even with themselves, and a phase
// with no owning list makes IsSequential throw.
TEST(Transitions, UniversalIntervalsUseTheSecondSetForJumps) {
  TProject p;
  TPhaseList& main = p.Phases().MainPhases();
  TPhase* phase1 = main[0];
  TPhase* phase2 = main.AppendPhase();
  TPhase* phase3 = main.AppendPhase();
  TTrend* t = p.TrendByIndex(p.AddTrendGroup(0));
  phase1->SetState(t, psGreen);
  phase3->SetState(t, psGreen);
  phase2->SetState(t, psGreen);
  phase3->SetState(t, psRed);
  t->SetTProm(tpGreenBlink, 4);
  t->SetAltTProm(tpGreenBlink, 9);
  EXPECT_EQ(TransitionLength(*phase1, *phase3), 4);  // universal intervals off: always the main set
  p.SetOption(poCalcTransitions, true);
  EXPECT_FALSE(IsSequential(*phase1, *phase3));
  EXPECT_EQ(TransitionLength(*phase1, *phase3), 9);
  EXPECT_TRUE(IsSequential(*phase3, *phase1));  // the last main phase to the first
  EXPECT_TRUE(IsSequential(*phase2, *phase3));
  EXPECT_FALSE(IsSequential(*phase3, *phase2));
  TPhase* special = p.Phases().SpecialPhases().AppendPhase();
  EXPECT_FALSE(IsSequential(*special, *special));
  EXPECT_FALSE(IsSequential(*phase1, *special));
  // A call phase followed by its list's last phase counts as sequential.
  TPhase* call = p.Phases().Call1Phases().AddPhase(1);
  EXPECT_TRUE(IsSequential(*call, *p.Phases().Call1Phases().Last()));
  TPhase lonely(nullptr);
  try {
    IsSequential(lonely, *phase1);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "Phase have no owner");
  }
}

// Under poQuickCall the entry and exit copies of the call list get no transition time and no steps
// even though the trend's state differs from the inner phase. Only inner to exit carries the 5 s
// green blinking as one step.
TEST(Transitions, CallEntryAndExitHaveNoTransition) {
  TProject p;
  TTrend* t = p.TrendByIndex(p.AddTrendGroup(0));
  t->SetTProm(tpGreenBlink, 5);
  t->SetTProm(tpRedYellow, 2);
  TPhaseList& call = p.Phases().Call1Phases();
  call.SetCallEnabled(true);
  TPhase* inner = call.AddPhase(1);
  inner->SetState(t, psGreen);  // entry and exit (copies of the red main phase) differ from it
  p.SetOption(poQuickCall, true);
  TPhase* entry = call.First();
  TPhase* exit = call.Last();
  EXPECT_EQ(TransitionLength(*entry, *inner), 0);
  EXPECT_EQ(entry->StepCount(true), 0);
  EXPECT_EQ(entry->Moments().Count(), 0);
  EXPECT_EQ(TransitionLength(*exit, *entry), 0);
  EXPECT_EQ(exit->StepCount(true), 0);
  EXPECT_EQ(TransitionLength(*inner, *exit), 5);
  EXPECT_EQ(inner->StepCount(true), 1);
  EXPECT_EQ(call.ColumnCount(true), 1 + 1 + 1 + 1);
}

// PhaseStateTProm maps each known phase state to its transition state and throws EModelError for
// 6.
TEST(Transitions, PhaseStatesOutsideTheRangeAreFaults) {
  EXPECT_EQ(PhaseStateTProm(psYellow), tpYellow);
  try {
    PhaseStateTProm(6);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "err");
  }
}

}  // namespace
}  // namespace zrx

namespace zrx {
namespace {

// A whole cycle checked step by step against a table worked out by hand.
TEST_F(TwoPhases, CycleStepsSecondBySecond) {
  // Transition 1 → 2 has the moments 6 (car blinking), 4 (walker advance green) and 3 (car
  // yellow), so its steps last 2, 1 and 3 s. Transition 2 → 1 has 5 (walker blinking) and 2 (car
  // red with yellow), giving steps of 3 and 2. Transition steps cannot shrink, so their
  // MinDuration equals their Duration, while main steps drop to Tmin.
  TTrend* car = Add(0, psGreen, psRed);
  TTrend* walker = Add(1, psRed, psGreen);
  car->SetTProm(tpGreenBlink, 6);
  car->SetTProm(tpYellow, 3);
  car->SetTProm(tpRedYellow, 2);
  walker->SetTProm(tpGreenFwd, 4);
  walker->SetTProm(tpGreenBlink, 5);
  phase1->SetTmin(10);
  phase1->SetDuration(0, 20);
  phase2->SetTmin(5);
  phase2->SetDuration(0, 15);

  const auto entries = MainPhasesCycle(p.Phases(), 0);
  const TCycleSteps steps = BuildCycleSteps(p.Phases(), entries, false);
  struct Row {
    int kind, duration, minDuration;
    TTprom car, walker;
  };
  // Kind is the phase's number for a main step and 255 for a transition step, and States lists the
  // trends in the order they were added.
  const Row expected[] = {
      {1, 20, 10, tpGreenExt, tpRedExt},     // phase 1
      {255, 2, 2, tpGreenBlink, tpRedExt},   // 6 s before phase 2
      {255, 1, 1, tpGreenBlink, tpGreenFwd}, // 4 s: the walker's red-with-yellow and advance green coincide
      {255, 3, 3, tpYellow, tpGreenFwd},     // 3 s
      {2, 15, 5, tpRedExt, tpGreenExt},      // phase 2
      {255, 3, 3, tpRedExt, tpGreenBlink},   // 5 s before phase 1
      {255, 2, 2, tpRedYellow, tpGreenBlink},
  };
  ASSERT_EQ(steps.Steps.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TStepItem& s = steps.Steps[i];
    const Row& r = expected[i];
    EXPECT_EQ(s.Index, static_cast<int>(i));
    EXPECT_EQ(s.Kind, r.kind) << i;
    EXPECT_EQ(s.Duration, r.duration) << i;
    EXPECT_EQ(s.MinDuration, r.minDuration) << i;
    EXPECT_EQ(s.States, (std::vector<TTprom>{r.car, r.walker})) << i;
  }
  // Both main durations plus both transitions give 46. The minimum replaces each duration with its
  // Tmin: 10 + 6 + 5 + 5 = 26.
  EXPECT_EQ(steps.CycleTime, 20 + 6 + 15 + 5);
  EXPECT_EQ(steps.MinCycleTime, 10 + 6 + 5 + 5);
}

// The kind-10 trend shows tpStopped in every step when the last argument marks the first work
// cycle. Otherwise it follows its phase states, with the car's 3 s of yellow as the only
// transition step.
TEST_F(TwoPhases, ReversibleDirectionsAreOffInTheFirstWorkCycle) {
  TTrend* car = Add(0, psGreen, psRed);
  Add(10, psRed, psGreen);
  car->SetTProm(tpYellow, 3);
  for (bool first : {true, false}) {
    const TCycleSteps steps = BuildCycleSteps(p.Phases(), MainPhasesCycle(p.Phases(), 0), first);
    ASSERT_EQ(steps.Steps.size(), 3u);
    EXPECT_EQ(steps.Steps[0].States[1], first ? tpStopped : tpRedExt);
    EXPECT_EQ(steps.Steps[1].States[1], first ? tpStopped : tpRedExt);
    EXPECT_EQ(steps.Steps[2].States[1], first ? tpStopped : tpGreenExt);
  }
}

// The entry step of the call list becomes kind 0 and lasts the project's all-red duration (6),
// ignoring the 30 given to its entry. The trend has no transition values, so the cycle is 6 + 30 +
// 30.
TEST(Transitions, AllRedEntryStepLastsTheAllRedDuration) {
  TProject p;
  p.SetOption(poQuickCall, true);
  p.SetAllRedDuration(6);
  TTrend* t = p.TrendByIndex(p.AddTrendGroup(0));
  TPhaseList& call = p.Phases().Call1Phases();
  TPhase* inner = call.AddPhase(1);
  inner->SetState(t, psGreen);
  std::vector<TCycleEntry> entries;
  for (const TPhase* phase : call) entries.push_back({phase, 30});
  const TCycleSteps steps = BuildCycleSteps(p.Phases(), entries, false);
  ASSERT_EQ(steps.Steps.size(), 3u);
  EXPECT_EQ(steps.Steps[0].Kind, 0);
  EXPECT_EQ(steps.Steps[0].Duration, 6);
  EXPECT_EQ(steps.Steps[0].MinDuration, 6);
  EXPECT_EQ(steps.CycleTime, 6 + 30 + 30);
}

}  // namespace
}  // namespace zrx
