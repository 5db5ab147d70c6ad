/*
 * Exercises the work-cycle operations: creating and deleting cycles, cycle length with
 * transitions, item limits, and switching between the ordinary and the extended form. In the
 * ordinary form each phase keeps one duration per cycle; in the extended form cycles hold their
 * own items and the first one is a reserve that must match the main phases. Most tests use
 * CyclesFixture, with main phases of Tmin 3, 4 and 5 and transitions 1 → 2 = 4, 2 → 3 = 0 and 3 →
 * 1 = 2. Day plans point at cycles, so deleting or dropping a cycle must also repoint or trim plan
 * items, which several tests check.
 */
#include "model/WorkCycleOps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/Project.h"
#include "model/Trend.h"

namespace zrx {
namespace {

// Three main phases; one transport trend green only in phase 1, so 1 → 2 closes (green
// blinking 4 s, yellow 2 s: 4 s) and 3 → 1 opens (red with yellow 2 s: 2 s); 2 → 3 is empty.
struct CyclesFixture : ::testing::Test {
  // Members initialise in declaration order, so p must come first: main binds to its main list
  // before P1–P3 are taken from it.
  TProject p;
  TPhaseList& main = p.Phases().MainPhases();
  TPhase* P1 = main[0];
  TPhase* P2 = main.AppendPhase();
  TPhase* P3 = main.AppendPhase();
  TTrend* trend = nullptr;

  // The trend is added after the phases exist, and only P1 is set green, which yields the
  // fixture's three transition lengths.
  void SetUp() override {
    trend = p.TrendByIndex(p.AddTrendGroup(0));
    P1->SetState(trend, psGreen);
    trend->SetTProm(tpGreenBlink, 4);
    trend->SetTProm(tpYellow, 2);
    trend->SetTProm(tpRedYellow, 2);
    P1->SetTmin(3);
    P2->SetTmin(4);
    P3->SetTmin(5);
  }

  TWorkCycles& cycles() { return p.WorkCycles(); }
  // A fresh project already has day plan 0, which most tests use without creating it.
  TDayPlan& Day(int i = 0) { return *p.Plans().DayPlans()[i]; }
  std::vector<int> Durations(const TPhase* phase) { return phase->Durations().Values(); }
};

TEST_F(CyclesFixture, TransitionsOfTheFixture) {
  ASSERT_EQ(TransitionLength(*P1, *P2), 4);
  ASSERT_EQ(TransitionLength(*P2, *P3), 0);
  ASSERT_EQ(TransitionLength(*P3, *P1), 2);
}

// Each new cycle adds one duration slot per phase filled with that phase's Tmin, so after P1's
// first slot is set to 20 the second cycle gives it 3. Call phases get a slot per cycle as well.
TEST_F(CyclesFixture, NewCycleGivesEveryPhaseItsTmin) {
  TProgram* a = NewCycle(p);
  EXPECT_EQ(a->Name(), "Новый цикл");
  P1->SetDuration(0, 20);
  NewCycle(p);
  EXPECT_EQ(Durations(P1), (std::vector<int>{20, 3}));
  EXPECT_EQ(Durations(P3), (std::vector<int>{5, 5}));
  for (TPhase* ph : p.Phases().Call1Phases()) EXPECT_EQ(ph->Durations().Count(), 2);
}

// Deleting the middle of three cycles removes its duration column (10, 20, 30 becomes 10, 30) and
// repoints plan items that used it to the off cycle. A plan whose every item used it collapses to
// one item, so the off cycle ends up referenced twice. The other plan's cycle moves down to index
// 1.
TEST_F(CyclesFixture, DeletingACycleKeepsLaterDurationsAndHandlesDayPlans) {
  for (int i = 0; i < 3; ++i) NewCycle(p);
  for (int c = 0; c < 3; ++c) P1->SetDuration(c, 10 * (c + 1));
  TProgram* doomed = cycles().CycleByIndex(1);
  Day().Item(0)->SetCycle(doomed);  // a one-item plan
  TDayPlan* three = p.Plans().NewDayPlan();
  three->Item(0)->SetCycle(doomed);
  three->Append(60, doomed);
  three->Append(120, doomed);
  TDayPlan* other = p.Plans().NewDayPlan();
  other->Item(0)->SetCycle(cycles().CycleByIndex(2));

  DeleteCycle(p, 1);
  EXPECT_EQ(cycles().Count(), 2);
  EXPECT_EQ(Durations(P1), (std::vector<int>{10, 30}));
  EXPECT_EQ(Durations(P2).size(), 2u);
  EXPECT_EQ(Day().Item(0)->Cycle(), cycles().OffCycle());
  ASSERT_EQ(three->Count(), 1);
  EXPECT_EQ(three->Item(0)->Cycle(), cycles().OffCycle());
  EXPECT_EQ(other->Item(0)->Cycle(), cycles().CycleByIndex(1));
  EXPECT_EQ(cycles().OffCycle()->RefCount(), 2);

  DeleteCycle(p, 5);  // outside: nothing
  EXPECT_EQ(cycles().Count(), 2);
}

// Each item is charged the transition from the item before it, and the first from the last. The
// minimum form uses each phase's Tmin: 2 + 3 + 4 + 4 + 0 + 5 = 18.
TEST_F(CyclesFixture, CycleLengthAddsTransitionsFromThePreviousItem) {
  TProgram cycle;
  AddItem(cycle, P1)->SetDuration(10);
  AddItem(cycle, P2)->SetDuration(6);
  AddItem(cycle, P3)->SetDuration(7);
  // 3 → 1 (2) + 10 + 1 → 2 (4) + 6 + 2 → 3 (0) + 7
  EXPECT_EQ(CycleLength(cycle, false), 29);
  EXPECT_EQ(CycleLength(cycle, true), 2 + 3 + 4 + 4 + 0 + 5);

  TProgram one;
  AddItem(one, P1)->SetDuration(9);
  EXPECT_EQ(CycleLength(one, false), 9);  // the transition from a phase to itself is empty
  TProgram none;
  EXPECT_EQ(CycleLength(none, false), 0);
}

// Cycle 0 uses the durations set here plus transitions, 10 + 6 + 7 + 6 = 29, while −1 gives the
// minimum cycle, Tmin 12 + transitions 6 = 18.
TEST_F(CyclesFixture, CycleTimeTextOfTheOrdinaryForm) {
  NewCycle(p);
  P1->SetDuration(0, 10);
  P2->SetDuration(0, 6);
  P3->SetDuration(0, 7);
  EXPECT_EQ(CycleTimeText(p.Phases(), 0), "29 с");
  EXPECT_EQ(CycleTimeText(p.Phases(), -1), "18 с");
}

// An item from AddItem starts at 1 here, while the call item inserted in front takes its phase's
// Tmin of 6. DurationOf gives −1 for a phase with no item, and AddItem returns null once the cycle
// holds MaxProgramPhases items.
TEST_F(CyclesFixture, ItemsDurationsAndLimits) {
  TProgram cycle;
  TProgramPhase* first = AddItem(cycle, P2);
  EXPECT_EQ(first->Duration(), 1);
  TPhase* call = p.Phases().Call1Phases().AddPhase(1);
  call->SetTmin(6);
  TProgramPhase* callItem = InsertItemAt(cycle, 0, call);
  EXPECT_EQ(callItem->Duration(), 6);
  EXPECT_EQ(cycle.IndexOfItem(callItem), 0);
  EXPECT_EQ(DurationOf(cycle, P2), 1);
  EXPECT_EQ(DurationOf(cycle, P1), -1);
  while (cycle.Count() < MaxProgramPhases) ASSERT_NE(AddItem(cycle, P1), nullptr);
  EXPECT_EQ(AddItem(cycle, P1), nullptr);
}

// With no item for the phase anywhere the result is 255; otherwise it is the smallest item
// duration among all cycles.
TEST_F(CyclesFixture, MaxTminOfIsTheSmallestItemDuration) {
  EXPECT_EQ(MaxTminOf(cycles(), P1), 255);
  AddItem(*NewCycle(p), P1)->SetDuration(7);
  AddItem(*NewCycle(p), P1)->SetDuration(5);
  EXPECT_EQ(MaxTminOf(cycles(), P1), 5);
  EXPECT_EQ(MaxTminOf(cycles(), P2), 255);
}

// ToExtendedForm puts a reserve at index 0 built from the main phases with their Tmin values. It
// turns each existing cycle into items from its duration column, keeping its name and moving plan
// references along. The caption numbers a cycle by its new index.
TEST_F(CyclesFixture, SwitchingToTheExtendedFormPutsTheReserveFirst) {
  NewCycle(p);
  NewCycle(p)->SetName("Вечер");
  P1->SetDuration(0, 11);
  P2->SetDuration(1, 22);
  Day().Item(0)->SetCycle(cycles().CycleByIndex(1));

  ToExtendedForm(p);
  EXPECT_TRUE(p.HasOption(poExtendedYearPlan));
  ASSERT_EQ(cycles().Count(), 3);
  const TProgram& reserve = *cycles().CycleByIndex(0);
  EXPECT_EQ(reserve.Name(), "Резервный цикл");
  ASSERT_TRUE(MatchesMainPhases(p, reserve));
  EXPECT_EQ(reserve.Item(0)->Duration(), 3);
  EXPECT_EQ(reserve.Item(2)->Duration(), 5);
  EXPECT_TRUE(ReserveIsValid(p));
  EXPECT_TRUE(AllCyclesMatchMainPhases(p));

  const TProgram& evening = *cycles().CycleByIndex(2);
  EXPECT_EQ(evening.Name(), "Вечер");
  EXPECT_EQ(evening.Offset(), 0);
  EXPECT_EQ(evening.Item(1)->Duration(), 22);
  EXPECT_EQ(cycles().CycleByIndex(1)->Item(0)->Duration(), 11);
  EXPECT_EQ(cycles().CycleCaption(&evening, true), "Вечер (#2)");
  EXPECT_EQ(Day().Item(0)->Cycle(), &evening);
  EXPECT_EQ(Durations(P1).size(), 3u);
}

// Per-cycle durations stay with their cycles across the reserve cycle coming and going, for
// the main and the call phases alike (as a saved and reloaded project has them).
TEST_F(CyclesFixture, DurationsMoveWithTheirCyclesBothWays) {
  // After the switch each phase has a leading slot for the reserve holding its Tmin (4 for P2, 6
  // for the call phase), and switching back removes that slot again.
  NewCycle(p);
  NewCycle(p);
  TPhaseList& call = p.Phases().Call1Phases();
  call.SetCallEnabled(true);
  p.Phases().UpdateCallLists();
  TPhase* inner = call.AddPhase(1);
  inner->SetTmin(6);
  inner->SetDuration(0, 7);
  inner->SetDuration(1, 9);
  P2->SetDuration(0, 11);
  P2->SetDuration(1, 22);

  ToExtendedForm(p);
  EXPECT_EQ(Durations(P2), (std::vector<int>{4, 11, 22}));
  EXPECT_EQ(Durations(inner), (std::vector<int>{6, 7, 9}));
  ToOrdinaryForm(p);
  EXPECT_EQ(Durations(P2), (std::vector<int>{11, 22}));
  EXPECT_EQ(Durations(inner), (std::vector<int>{7, 9}));
}

// ToOrdinaryForm keeps only cycles whose items run the main phases in order, and the unused
// reserve goes too. Kept item durations go back into the phase slots, with 0 replaced by Tmin.
// Plan items of dropped cycles are removed, and the remaining first item is moved to time 0.
TEST_F(CyclesFixture, SwitchingBackDropsCyclesThatAreNotTheMainPhases) {
  NewCycle(p);
  NewCycle(p);
  ToExtendedForm(p);
  TProgram* keep = cycles().CycleByIndex(1);
  TProgram* skips = cycles().CycleByIndex(2);
  skips->DeleteItem(1);  // no phase 2
  keep->Item(0)->SetDuration(0);
  keep->Item(1)->SetDuration(17);
  keep->SetOffset(-20);
  Day().Item(0)->SetCycle(skips);
  Day().Append(600, keep);

  ToOrdinaryForm(p);
  EXPECT_FALSE(p.HasOption(poExtendedYearPlan));
  ASSERT_EQ(cycles().Count(), 1);  // unused reserve and the cycle skipping a phase are gone
  EXPECT_EQ(cycles().CycleByIndex(0), keep);
  EXPECT_EQ(Durations(P1), (std::vector<int>{3}));  // 0 became Tmin
  EXPECT_EQ(Durations(P2), (std::vector<int>{17}));
  EXPECT_EQ(Durations(P3), (std::vector<int>{5}));
  // The day plan lost the entry of the dropped cycle and still starts at midnight.
  ASSERT_EQ(Day().Count(), 1);
  EXPECT_EQ(Day().Item(0)->Cycle(), keep);
  EXPECT_EQ(Day().Item(0)->Time(), 0);
}

// A reserve that a day plan uses is kept as an ordinary cycle.
TEST_F(CyclesFixture, AReserveInUseSurvivesTheSwitchBack) {
  NewCycle(p);
  ToExtendedForm(p);
  Day().Item(0)->SetCycle(cycles().CycleByIndex(0));
  ToOrdinaryForm(p);
  EXPECT_EQ(cycles().Count(), 2);
  EXPECT_EQ(cycles().CycleByIndex(0)->Name(), "Резервный цикл");
}

// Main-phase edits keep the reserve matching: an added phase enters with its Tmin and a duplicate
// copies the source's duration. A deleted phase also leaves the other cycles, whose order stays.
TEST_F(CyclesFixture, TheReserveFollowsTheMainPhasesThroughEdits) {
  NewCycle(p);
  P2->SetDuration(0, 11);
  ToExtendedForm(p);
  // The durations moved up with the cycles: the reserve's first, then the converted cycle's.
  EXPECT_EQ(Durations(P2), (std::vector<int>{4, 11}));
  const TProgram& reserve = *cycles().CycleByIndex(0);
  const TProgram& other = *cycles().CycleByIndex(1);

  TPhase* front = main.AddPhase(0);
  ASSERT_TRUE(ReserveIsValid(p));
  EXPECT_EQ(reserve.Item(0)->Duration(), front->Tmin());
  TPhase* copy = main.DuplicatePhase(P3);
  ASSERT_TRUE(ReserveIsValid(p));
  EXPECT_EQ(DurationOf(reserve, copy), DurationOf(reserve, P3));
  EXPECT_EQ(DurationOf(reserve, P2), 4);
  main.DeletePhase(main.IndexOf(P2));
  EXPECT_TRUE(ReserveIsValid(p));
  EXPECT_EQ(cycles().Count(), 2);
  // The other cycle keeps its own sequence, without the deleted phase.
  ASSERT_EQ(other.Count(), 2);
  EXPECT_EQ(other.Item(0)->Phase(), P1);
  EXPECT_EQ(other.Item(1)->Phase(), P3);
}

// A reserve loaded with phases missing and out of order fails ReserveIsValid, and ApplyReserve
// throws. RebuildReserve reorders the existing items, fills the missing phase with its Tmin and
// writes the durations into the phases' first slots. After that, ApplyReserve copies edited
// reserve durations into slot 0.
TEST_F(CyclesFixture, RebuildAndApplyTheReserve) {
  NewCycle(p);
  NewCycle(p);
  p.SetOption(poExtendedYearPlan, true);
  TProgram& first = *cycles().CycleByIndex(0);
  AddItem(first, P2)->SetDuration(9);  // as loaded: phase 1 and 3 missing, order wrong
  AddItem(first, P1)->SetDuration(8);
  EXPECT_FALSE(ReserveIsValid(p));
  try {
    ApplyReserve(p);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "Invalid reserv program.");
  }

  RebuildReserve(p);
  ASSERT_TRUE(ReserveIsValid(p));
  EXPECT_EQ(first.Item(0)->Duration(), 8);
  EXPECT_EQ(first.Item(1)->Duration(), 9);
  EXPECT_EQ(first.Item(2)->Duration(), 5);  // Tmin
  EXPECT_EQ(P2->Duration(0), 9);

  first.Item(2)->SetDuration(12);
  ApplyReserve(p);
  EXPECT_EQ(P3->Duration(0), 12);
  EXPECT_EQ(P1->Duration(0), 8);
}

// PhaseOnlyInReserve is false for a phase another cycle also runs and true for null. Deleting P3
// removes its items from every cycle, reserve included.
TEST_F(CyclesFixture, DeletingAPhaseInTheExtendedFormLeavesEveryCycle) {
  NewCycle(p);
  ToExtendedForm(p);
  AddItem(*cycles().CycleByIndex(1), P3);
  EXPECT_FALSE(PhaseOnlyInReserve(p, P3));
  EXPECT_TRUE(PhaseOnlyInReserve(p, nullptr));
  main.DeletePhase(main.IndexOf(P3));
  for (const TProgram* c : cycles()) EXPECT_EQ(DurationOf(*c, P3), -1);
  EXPECT_EQ(cycles().CycleByIndex(1)->Count(), 2);
  p.SetOption(poExtendedYearPlan, false);
  EXPECT_TRUE(PhaseOnlyInReserve(p, P2));
}

// Every phase a cycle item runs is still one of the project's phases.
bool ItemsRunLivePhases(TProject& p) {
  // Collects every phase of the four lists and fails on any item whose phase pointer is not among
  // them; pointers are only compared, never dereferenced.
  std::vector<const TPhase*> live;
  TPhaseStg& s = p.Phases();
  for (const TPhaseList* list : {&s.MainPhases(), &s.SpecialPhases(), &s.Call1Phases(), &s.Call2Phases()})
    live.insert(live.end(), list->begin(), list->end());
  for (const TProgram* cycle : p.WorkCycles())
    for (int i = 0; i < cycle->Count(); ++i)
      if (std::find(live.begin(), live.end(), cycle->Item(i)->Phase()) == live.end()) return false;
  return true;
}

// However a phase goes, no cycle item is left running it (under ASan a freed phase would be
// read by CycleLength).
TEST(WorkCycleItems, APhaseThatGoesLeavesEveryCycleWhateverTheForm) {
  // Each way a phase can go must strip every item that ran it, keep the reserve valid and leave
  // every cycle with a positive length. The cases are deleting it with the option off, RemovePhase
  // and clearing the call list.
  struct Case {
    const char* what;
    bool callPhase;  // the phase that goes is a call phase, else the second main phase
    void (*remove)(TProject&, TPhase*);
  };
  const Case cases[] = {
      {"DeletePhase with the option off", false,
       [](TProject& p, TPhase* phase) {
         // The option is switched off around DeletePhase and back on, so the deletion takes the
         // ordinary-form path while the cycles still hold items.
         TPhaseList& main = p.Phases().MainPhases();
         p.SetOption(poExtendedYearPlan, false);
         main.DeletePhase(main.IndexOf(phase));
         p.SetOption(poExtendedYearPlan, true);
       }},
      {"RemovePhase", false, [](TProject& p, TPhase* phase) { p.Phases().MainPhases().RemovePhase(phase); }},
      {"clearing a call list", true, [](TProject& p, TPhase*) { p.Phases().Call1Phases().Clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TProject p;
    p.AddTrendGroup(0);
    TPhaseList& main = p.Phases().MainPhases();
    main.AppendPhase()->SetTmin(4);
    main.AppendPhase()->SetTmin(5);
    TPhaseList& call = p.Phases().Call1Phases();
    call.SetCallEnabled(true);
    TPhase* callPhase = call.AddPhase(1);
    NewCycle(p);
    ToExtendedForm(p);
    TProgram& cycle = *p.WorkCycles().CycleByIndex(1);
    TPhase* doomed = c.callPhase ? callPhase : main[1];
    AddItem(cycle, callPhase);
    AddItem(cycle, doomed);
    const int kept = cycle.Count() - 2;  // the phase ran twice

    c.remove(p, doomed);
    EXPECT_TRUE(ItemsRunLivePhases(p));
    EXPECT_EQ(cycle.Count(), kept);
    EXPECT_TRUE(ReserveIsValid(p));
    for (const TProgram* each : p.WorkCycles()) EXPECT_GT(CycleLength(*each, false), 0);
  }
}

// MinimalCycle builds an unlisted cycle from the main phases with the durations and name of the
// given cycle index. An index with no cycle gives the fallback name and every phase's Tmin, so its
// full and minimum lengths agree. CycleFromPhases makes one item per phase of a list at that
// phase's Tmin.
TEST_F(CyclesFixture, MinimalCycleAndCycleFromPhases) {
  NewCycle(p)->SetName("Утро");
  P2->SetDuration(0, 14);
  auto minimal = MinimalCycle(p, 0);
  EXPECT_EQ(minimal->Name(), "Утро");
  ASSERT_TRUE(MatchesMainPhases(p, *minimal));
  EXPECT_EQ(minimal->Item(1)->Duration(), 14);
  EXPECT_EQ(cycles().CycleIndex(minimal.get()), -1);  // not listed

  auto fallback = MinimalCycle(p, 4);
  EXPECT_EQ(fallback->Name(), "Минимальный рабочий цикл");
  EXPECT_EQ(fallback->Item(1)->Duration(), 4);
  EXPECT_EQ(CycleLength(*fallback, false), CycleLength(*fallback, true));

  auto call = CycleFromPhases(p.Phases().Call1Phases(), "Цикл ТВП1");
  ASSERT_EQ(call->Count(), p.Phases().Call1Phases().Count());
  EXPECT_EQ(call->Item(0)->Duration(), p.Phases().Call1Phases()[0]->Tmin());
}

TEST_F(CyclesFixture, ChecksBeforeAnImage) {
  // With only the off cycle in use the check reports OnlyOffCycleMessage. The yellow-blink cycle
  // or an ordinary cycle passes, but once the extended option is on, a used cycle without items
  // reports EmptyUsedCycleMessage.
  EXPECT_EQ(CheckCyclesForImage(p), OnlyOffCycleMessage);
  Day().Item(0)->SetCycle(cycles().YellowBlinkCycle());
  EXPECT_EQ(CheckCyclesForImage(p), "");
  Day().Item(0)->SetCycle(NewCycle(p));
  EXPECT_EQ(CheckCyclesForImage(p), "");  // ordinary cycles carry no items
  p.SetOption(poExtendedYearPlan, true);
  EXPECT_EQ(CheckCyclesForImage(p), EmptyUsedCycleMessage);
}

// The meaning of the plans down to the steps the controller runs.
TEST_F(CyclesFixture, AMomentResolvesToTheStepsOfItsCycle) {
  // ResolvePlans picks the cycle for a date and a minute of the day (08:00). CycleEntries turns it
  // into one entry per main phase, and the off cycle gives none. The steps add durations 10, 4 and
  // 5 to transitions 4, 0 and 2. In the extended form the entries carry item durations, and the
  // step total equals CycleLength.
  TProgram* cycle = NewCycle(p);
  P1->SetDuration(0, 10);
  Day().Item(0)->SetCycle(cycle);
  const TPlanChoice choice = ResolvePlans(p.Plans(), std::chrono::year{2025} / 6 / 2, 8 * 60);
  ASSERT_EQ(choice.Cycle, cycle);
  const auto entries = CycleEntries(p, choice.Cycle);
  ASSERT_EQ(entries.size(), 3u);
  const TCycleSteps steps = BuildCycleSteps(p.Phases(), entries, true);
  EXPECT_EQ(steps.CycleTime, 10 + 4 + 4 + 0 + 5 + 2);
  EXPECT_EQ(CycleEntries(p, cycles().OffCycle()).size(), 0u);

  ToExtendedForm(p);
  const auto extended = CycleEntries(p, cycle);
  ASSERT_EQ(extended.size(), 3u);
  EXPECT_EQ(extended[0].Duration, 10);
  EXPECT_EQ(BuildCycleSteps(p.Phases(), extended, false).CycleTime, CycleLength(*cycle, false));
}

}  // namespace
}  // namespace zrx
