/*
 * Checks the phase storage of TProject. This covers the main, start, two call and special lists,
 * phase numbering, durations per work cycle, per-trend states that follow the directions, call
 * entry and exit phases, transition steps and column lookup. CycleProject links the storage to a
 * counter: a test changes the counter and then notifies the storage. The Numbers and States
 * helpers turn a list or a phase into a vector so that whole lists compare at once.
 */
#include <gtest/gtest.h>

#include "model/Project.h"
#include "model/Transitions.h"

namespace zrx {
namespace {

std::vector<int> Numbers(const TPhaseList& list) {
  std::vector<int> out;
  for (const TPhase* p : list) out.push_back(p->Number());
  return out;
}

std::vector<int> States(const TPhase& phase) {
  std::vector<int> out;
  for (const TPhaseTrendState* s : phase.States()) out.push_back(s->State);
  return out;
}

// A project whose phases know of `cycles` work cycles.
struct CycleProject {
  // The link's lambda captures this, so the object must stay at its address for as long as the
  // project uses it.
  explicit CycleProject(int n) : cycles(n) {
    project.Phases().SetWorkCycleLink({[this] { return cycles; }, {}});
    // The notification resizes the duration list of every existing phase to the new count.
    project.Phases().WorkCyclesChanged();
  }
  int cycles;
  TProject project;
};

TEST(Phases, NewProjectHasOneMainPhaseAndTheBoundaryLists) {
  TProject p;
  TPhaseStg& s = p.Phases();
  EXPECT_EQ(Numbers(s.MainPhases()), (std::vector<int>{1}));
  // The start list holds three phases numbered 0, and each call list holds its entry and exit
  // phases.
  EXPECT_EQ(Numbers(s.StartPhases()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(s.Call1Phases().Count(), 2);
  EXPECT_EQ(s.Call2Phases().Count(), 2);
  EXPECT_EQ(s.SpecialPhases().Count(), 0);
  EXPECT_EQ(s.PhaseCount(), 1);
  EXPECT_EQ(s.StartPhases()[1]->Tmin(), 3);  // the all-red phase "КК"
  EXPECT_EQ(s.MainPhases()[0]->NextPhase(), s.AllRedStartPhase());
  EXPECT_EQ(s.MainPhases()[0]->Tmin(), 1);
}

TEST(Phases, NumbersSkipThirteenToFifteen) {
  TProject p;
  TPhaseStg& s = p.Phases();
  // Twelve phases appended to phase 1 make thirteen; numbers 13 to 15 are skipped, so the last is
  // 16.
  for (int i = 0; i < 12; ++i) s.MainPhases().AppendPhase();
  const std::vector<int> normal{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16};
  EXPECT_EQ(Numbers(s.MainPhases()), normal);
  EXPECT_TRUE(s.NumbersAreNormal());
  EXPECT_EQ(s.PhaseByNumber(16), s.MainPhases()[12]);
  EXPECT_EQ(s.PhaseByNumber(0), nullptr);
  // A freed number is the next one given, wherever the phase goes.
  s.MainPhases().DeletePhase(4);
  EXPECT_EQ(s.MainPhases().AddPhase(0)->Number(), 5);
  EXPECT_FALSE(s.NumbersAreNormal());
  s.NormalizeNumbers();
  EXPECT_EQ(Numbers(s.MainPhases()), normal);
  EXPECT_TRUE(s.NumbersAreNormal());
}

TEST(Phases, NormalOrderRunsThroughCallAndSpecialLists) {
  TProject p;
  TPhaseStg& s = p.Phases();
  // Numbers follow creation order. Normalizing renumbers the main list first, then the inner
  // phases of the first and second call lists, then the special list: 1, 5 → 1, 2; 4 → 3; 3 → 4; 2
  // → 5.
  s.SpecialPhases().AppendPhase();        // 2
  s.Call2Phases().AddPhase(1);            // 3, inner phase of ТВП2
  s.Call1Phases().AddPhase(1);            // 4, inner phase of ТВП1
  s.MainPhases().AppendPhase();           // 5
  EXPECT_EQ(s.PhaseCount(), 5);
  EXPECT_FALSE(s.NumbersAreNormal());
  s.NormalizeNumbers();
  EXPECT_EQ(Numbers(s.MainPhases()), (std::vector<int>{1, 2}));
  EXPECT_EQ(Numbers(s.Call1Phases()), (std::vector<int>{0, 3, 0}));
  EXPECT_EQ(Numbers(s.Call2Phases()), (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(Numbers(s.SpecialPhases()), (std::vector<int>{5}));
  EXPECT_EQ(s.PhaseLabel(3, false, true), "ТВП1");
  EXPECT_EQ(s.PhaseLabel(4, false, true), "ТВП2");
  // With the third argument set, a number that no phase has gives the placeholder; without it,
  // only the plain label.
  EXPECT_EQ(s.PhaseLabel(9, false, true), "[Нет]");
  EXPECT_EQ(s.PhaseLabel(5, false, true), "Ф5");
  EXPECT_EQ(s.PhaseLabel(9, false), "Ф9");
  EXPECT_EQ(s.PhaseLabel(0, false), "КК");
  EXPECT_EQ(s.PhaseLabel(5, true), ">>");
}

TEST(Phases, CanDelete) {
  TProject p;
  TPhaseStg& s = p.Phases();
  // Lists keep their fixed members: the last main phase, the call entry and exit phases, and the
  // start phases cannot go.
  EXPECT_FALSE(s.CanDelete(s.MainPhases()[0]));  // the only main phase
  s.MainPhases().AppendPhase();
  EXPECT_TRUE(s.CanDelete(s.MainPhases()[0]));
  EXPECT_TRUE(s.CanDelete(s.SpecialPhases().AppendPhase()));
  TPhase* inner = s.Call1Phases().AddPhase(1);
  EXPECT_TRUE(s.CanDelete(inner));
  EXPECT_FALSE(s.CanDelete(s.Call1Phases().First()));
  EXPECT_FALSE(s.CanDelete(s.Call1Phases().Last()));
  EXPECT_FALSE(s.CanDelete(s.StartPhases()[1]));
}

TEST(Phases, TminRaisesShorterDurations) {
  CycleProject cp(2);
  TPhase* phase = cp.project.Phases().MainPhases()[0];
  ASSERT_EQ(phase->Durations().Count(), 2);
  phase->SetDuration(0, 5);
  phase->SetDuration(1, 15);
  // Raising Tmin lifts only durations below it: 5 becomes 10, while 15 stays.
  phase->SetTmin(10);
  EXPECT_EQ(phase->Duration(0), 10);
  EXPECT_EQ(phase->Duration(1), 15);
  phase->SetDuration(1, 3);  // never below Tmin
  EXPECT_EQ(phase->Duration(1), 10);
  EXPECT_EQ(phase->MinDuration(), 10);
  // A cycle index out of range falls back to the minimal time.
  EXPECT_EQ(phase->Duration(7), 10);  // no such cycle: the minimal time
}

TEST(Phases, DurationsFollowWorkCycles) {
  CycleProject cp(3);
  TPhaseStg& s = cp.project.Phases();
  TPhase* phase = s.MainPhases()[0];
  for (int c = 0; c < 3; ++c) phase->SetDuration(c, 10 + c);
  cp.cycles = 2;
  // Deleting cycle 0 drops its duration (10) and keeps 11 and 12 in order.
  s.WorkCycleDeleted(0);
  EXPECT_EQ(phase->Durations().Values(), (std::vector<int32_t>{11, 12}));
  cp.cycles = 4;
  s.WorkCyclesChanged();
  // New cycles start at 1, the main phase's Tmin.
  EXPECT_EQ(phase->Durations().Values(), (std::vector<int32_t>{11, 12, 1, 1}));
  // New phases of main and call lists get one duration per cycle.
  EXPECT_EQ(s.Call1Phases().AddPhase(1)->Durations().Count(), 4);
  cp.cycles = 0;
  s.WorkCyclesChanged();
  // With no cycles at all, MinDuration reports 255.
  EXPECT_EQ(phase->MinDuration(), 255);
}

TEST(Phases, StatesFollowDirections) {
  TProject p;
  TPhaseStg& s = p.Phases();
  s.MainPhases().AppendPhase();
  p.AddTrendGroup(0);
  // Kind 4 adds four trends; with the kind-0 trend that makes five states per phase in every list.
  p.AddTrendGroup(4);  // four tram trends, listed or not
  for (TPhaseList* list : {&s.MainPhases(), &s.Call1Phases(), &s.StartPhases()})
    for (const TPhase* phase : *list) EXPECT_EQ(States(*phase), (std::vector<int>(5, psRed)));
  TPhase* special = s.SpecialPhases().AppendPhase();
  EXPECT_EQ(special->States().Count(), 5);
  p.DeleteTrendGroup(0);
  EXPECT_EQ(s.MainPhases()[1]->States().Count(), 4);
  EXPECT_EQ(s.StartPhases()[0]->States().Count(), 4);
  // Index 0 now holds the tram group, so removing it leaves no states.
  p.DeleteTrendGroup(0);
  EXPECT_EQ(s.MainPhases()[0]->States().Count(), 0);
  try {
    TProject other;
    other.AddTrendGroup(0);
    // Asking for a trend of another project throws.
    s.MainPhases()[0]->GetState(other.TrendByIndex(0));
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "Trend not found in states of phase.");
  }
}

TEST(Phases, PhaseTypeSetsEveryState) {
  TProject p;
  TPhaseStg& s = p.Phases();
  p.AddTrendGroup(0);
  TPhase* phase = s.MainPhases()[0];
  phase->SetState(p.TrendByIndex(0), psGreen);
  // Setting the type overwrites every state, and directions added later take the type's state too.
  phase->SetPhaseType(ptYellowBlink);
  EXPECT_EQ(phase->GetState(p.TrendByIndex(0)), psYellowBlink);
  p.AddTrendGroup(1);  // a new direction blinks yellow in that phase
  EXPECT_EQ(phase->GetState(p.TrendByIndex(1)), psYellowBlink);
  phase->SetPhaseType(ptLampsOff);
  EXPECT_EQ(States(*phase), (std::vector<int>{psOff, psOff}));
  phase->SetPhaseType(ptOrdinary);
  EXPECT_EQ(States(*phase), (std::vector<int>{psRed, psRed}));
}

TEST(Phases, ToggleStateFollowsTheDirectionsClickCycle) {
  TProject p;
  // A toggle moves along the kind's cycle and returns false when the current state is not in it.
  p.AddTrendGroup(2);  // pedestrian with green blinking: 1 -> 2 -> 1
  TPhase* phase = p.Phases().MainPhases()[0];
  const TTrend* t = p.TrendByIndex(0);
  EXPECT_TRUE(phase->ToggleState(t));
  EXPECT_EQ(phase->GetState(t), psGreenBlink);
  EXPECT_TRUE(phase->ToggleState(t));
  EXPECT_EQ(phase->GetState(t), psRed);
  phase->SetState(t, psGreen);
  EXPECT_FALSE(phase->ToggleState(t));  // green is not in its cycle
}

TEST(Phases, CallEntryAndExitFollowTheMainPhases) {
  TProject p;
  TPhaseStg& s = p.Phases();
  p.AddTrendGroup(0);
  p.AddTrendGroup(1);
  const TTrend* car = p.TrendByIndex(0);
  TPhase* first = s.MainPhases()[0];
  TPhase* last = s.MainPhases().AppendPhase();
  first->SetState(car, psGreen);
  last->SetState(p.TrendByIndex(1), psGreen);
  last->SetTmin(7);
  TPhaseList& call = s.Call1Phases();
  // Enabling the call adds a call direction: the trend count goes from 2 to 3, with kind index 5.
  // The entry phase copies the last main phase's states and Tmin; the exit phase copies the first
  // main phase.
  call.SetCallEnabled(true);
  ASSERT_TRUE(call.Active());
  EXPECT_EQ(call.Call()->GetKindIndex(), 5);
  EXPECT_EQ(p.TrendCount(), 3);
  EXPECT_EQ(States(*call.First()), States(*last));
  EXPECT_EQ(call.First()->Tmin(), 7);
  EXPECT_EQ(States(*call.Last()), States(*first));
  EXPECT_EQ(call.First()->Number(), 0);
  // Start-up: last main phase, all red, first main phase.
  EXPECT_EQ(States(*s.StartPhases()[0]), States(*last));
  EXPECT_EQ(States(*s.StartPhases()[1]), (std::vector<int>{psRed, psRed, psRed}));
  EXPECT_EQ(States(*s.StartPhases()[2]), States(*first));

  // Quick transition to ТВП: an all-red entry phase of the all-red duration.
  p.SetAllRedDuration(4);
  p.SetOption(poQuickCall, true);
  const TPhase* entry = call.First();
  EXPECT_EQ(entry->PhaseType(), ptAllRedEntry);
  EXPECT_EQ(entry->Number(), 0);
  EXPECT_EQ(entry->Tmin(), 4);
  EXPECT_EQ(States(*entry), (std::vector<int>{psRed, psRed, psRed}));
  EXPECT_EQ(s.AllRedStartPhase()->Tmin(), 4);

  // Disabling the call removes the call direction, and the phases drop back to two states.
  call.SetCallEnabled(false);
  EXPECT_FALSE(call.Active());
  EXPECT_EQ(p.TrendCount(), 2);
  EXPECT_EQ(call.First()->States().Count(), 2);
}

TEST(Phases, NextPhaseIsClearedWhenItsPhaseGoes) {
  TProject p;
  TPhaseStg& s = p.Phases();
  TPhase* all = s.AllRedStartPhase();
  TPhase* target = s.MainPhases().AppendPhase();
  TPhase* special = s.SpecialPhases().AppendPhase();
  // A special phase leads by default to the all-red start phase; removing the phase it points at
  // clears the link.
  EXPECT_EQ(special->NextPhase(), all);
  special->SetNextPhase(target);
  s.MainPhases().RemovePhase(target);
  EXPECT_EQ(special->NextPhase(), nullptr);
  // The start-up phases survive every recomputation, so links to them stay valid.
  p.AddTrendGroup(0);
  EXPECT_EQ(s.AllRedStartPhase(), all);
}

TEST(Phases, DuplicateTakesEverythingButTheNumber) {
  CycleProject cp(1);
  TProject& p = cp.project;
  p.AddTrendGroup(0);
  TPhase* source = p.Phases().MainPhases()[0];
  source->SetState(p.TrendByIndex(0), psGreen);
  source->SetTmin(9);
  source->SetDuration(0, 20);
  // The copy goes right after its source and gets the next free number.
  TPhase* copy = p.Phases().MainPhases().DuplicatePhase(source);
  EXPECT_EQ(p.Phases().MainPhases().IndexOf(copy), 1);
  EXPECT_EQ(copy->Number(), 2);
  EXPECT_EQ(copy->Tmin(), 9);
  EXPECT_EQ(copy->Duration(0), 20);
  EXPECT_EQ(copy->GetState(p.TrendByIndex(0)), psGreen);
}

TEST(Phases, StepsAndColumns) {
  CycleProject cp(1);
  TProject& p = cp.project;
  TPhaseStg& s = p.Phases();
  for (int i = 0; i < 3; ++i) p.AddTrendGroup(0);
  TPhase* green = s.MainPhases()[0];
  TPhase* red = s.MainPhases().AppendPhase();
  for (int i = 0; i < 3; ++i) green->SetState(p.TrendByIndex(i), psGreen);
  // Closing moments 8, 5 and 2 in three trends.
  p.TrendByIndex(0)->SetTProm(tpGreenBlink, 8);
  p.TrendByIndex(1)->SetTProm(tpYellow, 5);
  p.TrendByIndex(2)->SetTProm(tpRedFwd, 2);
  // Moments are kept sorted. TransitionLength is the largest moment, 8. Steps are counted back
  // from it: 8 − 5 = 3, 5 − 2 = 3, then 2 up to the end.
  EXPECT_EQ(green->Moments().Values(), (std::vector<int32_t>{2, 5, 8}));
  EXPECT_EQ(green->TransitionLength(), 8);
  EXPECT_EQ(green->StepLength(0), 3);
  EXPECT_EQ(green->StepLength(1), 3);
  EXPECT_EQ(green->StepLength(2), 2);
  EXPECT_EQ(green->StepCount(true), 3);
  // Collapsed, the whole transition counts as one step.
  EXPECT_EQ(green->StepCount(false), 1);

  green->SetDuration(0, 20);
  red->SetDuration(0, 30);
  // Opening again has no moments (no red with yellow, no advance green): no steps.
  TPhaseList& main = s.MainPhases();
  EXPECT_EQ(red->StepCount(true), 0);
  // Expanded: green takes one column plus three steps, and red takes one, which makes 5.
  // Collapsed: 2 + 1 = 3.
  EXPECT_EQ(main.ColumnCount(true), 5);
  EXPECT_EQ(main.ColumnCount(false), 3);
  EXPECT_EQ(main.ColumnOf(red, true), 4);
  EXPECT_EQ(main.ColumnOf(red, false), 2);
  struct Case {
    int column;
    bool expanded;
    TPhase* phase;
    int step, elapsed;
  };
  // Green's 20 seconds fill column 0. Its steps then start at 20, 23 and 26, and red starts after
  // the full transition, at 20 + 8 = 28.
  const Case cases[] = {
      {0, true, green, 0, 0},  {1, true, green, 1, 20},  {2, true, green, 2, 23},
      {3, true, green, 3, 26}, {4, true, red, 0, 28},    {1, false, green, 1, 20},
      {2, false, red, 0, 28},
  };
  for (const auto& c : cases) {
    const TColumnPlace at = main.LocateColumn(c.column, c.expanded, 0);
    EXPECT_EQ(at.Phase, c.phase) << c.column;
    EXPECT_EQ(at.Step, c.step) << c.column;
    EXPECT_EQ(at.Elapsed, c.elapsed) << c.column;
  }
  try {
    // A column equal to the count is out of range, and the error text carries that number.
    main.LocateColumn(main.ColumnCount(true), true, 0);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_EQ(std::string(e.what()), "Incorrect Step number " + std::to_string(main.ColumnCount(true)));
  }
}

TEST(Phases, StepFlagsAboveTheStepsAreCleared) {
  TProject p;
  p.AddTrendGroup(0);
  TPhase* green = p.Phases().MainPhases()[0];
  p.Phases().MainPhases().AppendPhase();
  green->SetState(p.TrendByIndex(0), psGreen);
  TTrend* t = p.TrendByIndex(0);
  t->SetTProm(tpGreenBlink, 6);
  t->SetTProm(tpYellow, 3);  // two steps
  // Only bits 1 to 3 are set. After the recomputation leaves one step, only bit 1 survives, and
  // bits 2 and 3 are cleared.
  green->SetStepFlags(0b1110);
  t->SetTProm(tpYellow, 0);  // recomputed: one step left
  EXPECT_EQ(green->Moments().Count(), 1);
  EXPECT_EQ(green->StepFlags(), 0b0010u);
}

TEST(Phases, SeveralProjectsKeepTheirOwnPhases) {
  TProject a, b;
  a.Phases().MainPhases().AppendPhase();
  EXPECT_EQ(a.Phases().MainPhases().Count(), 2);
  EXPECT_EQ(b.Phases().MainPhases().Count(), 1);
  EXPECT_EQ(b.Phases().MainPhases().AppendPhase()->Number(), 2);
  // Clear resets the storage to a single main phase numbered 1, independently of the other
  // project.
  a.Clear();
  EXPECT_EQ(Numbers(a.Phases().MainPhases()), (std::vector<int>{1}));
}

}  // namespace
}  // namespace zrx

namespace zrx {
namespace {

TEST(Phases, CallDirectionsAttachToListsWithPhasesOfTheirOwn) {
  TProject p;
  TPhaseStg& s = p.Phases();
  // Directions 0 and 2 are call directions; a call list takes one only once it has an inner phase.
  p.AddTrendGroup(8);
  p.AddTrendGroup(0);
  p.AddTrendGroup(8);
  s.Call2Phases().AddPhase(1);
  s.AttachCallDirections();
  EXPECT_FALSE(s.Call1Phases().Active());  // only the entry and exit phases
  // The second call list, the only one with an inner phase, takes the first call direction.
  EXPECT_EQ(s.Call2Phases().Call(), p.TrendGroups()[0]);
  s.Call1Phases().AddPhase(1);
  s.AttachCallDirections();
  // Once the first call list has an inner phase too, it takes the remaining call direction.
  EXPECT_EQ(s.Call1Phases().Call(), p.TrendGroups()[2]);
  // Deleting a call direction leaves its list inactive.
  p.DeleteTrendGroup(p.TrendGroups()[0]);
  EXPECT_FALSE(s.Call2Phases().Active());
  // Number 0 leads to the all-red start phase, and 1 to the first main phase.
  EXPECT_EQ(s.NextPhaseByNumber(0), s.AllRedStartPhase());
  EXPECT_EQ(s.NextPhaseByNumber(1), s.MainPhases()[0]);
}

}  // namespace
}  // namespace zrx
