// The extended cycle editor's rules on the two-phase cycle worked out by hand (Ф1 and Ф2 of
// 10 s, 6 s of transition after each): texts, colours, editors, limits, Plus and Minus.

#include <gtest/gtest.h>

#include "app/core/ProgramTree.h"
#include "model/Plans.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/app/TwoPhaseCycle.h"

namespace zrx {
namespace {

// The reserve cycle #0 and "Новый цикл" #1 (Ф1 20 s there), which the day plan runs.
struct ExtendedCycles : ::testing::Test {
  // f1 and f2 point at the project's two main phases, read after BuildTwoPhaseCycle creates them.
  TProject p;
  TPhase* f1 = nullptr;
  TPhase* f2 = nullptr;

  void SetUp() override {
    test::BuildTwoPhaseCycle(p);
    f1 = p.Phases().MainPhases()[0];
    f2 = p.Phases().MainPhases()[1];
    // NewCycle adds cycle #1; ToExtendedForm runs last, after the phase duration and the day
    // plan's cycle are set.
    NewCycle(p);
    f1->SetDuration(0, 20);
    p.Plans().DayPlans()[0]->Item(0)->SetCycle(p.WorkCycles().CycleByIndex(0));
    ToExtendedForm(p);
  }
  // Index 0 is the reserve cycle, 1 the added one, higher indexes the cycles the tests add.
  TProgram& cycle(int i) { return *p.WorkCycles().CycleByIndex(i); }
};

TEST_F(ExtendedCycles, CellTextsAndColours) {
  struct Case {
    TProgramRow row;
    std::vector<std::string> texts;
    uint32_t background;
    std::vector<uint32_t> foregrounds;
    bool highlight = false;
    bool anchor = false;
  };
  // Cycle rows have Item -1, item rows count phases from 0. Rows of the reserve cycle use the
  // header background and plain text throughout; the editable cycle's rows are white with editable
  // digits only where an editor opens.
  const uint32_t E = kEditableDigitsColour, T = kTextColour;
  // Worked totals: the reserve lasts 10 + 10 + 6 + 6 = 32 s; cycle 1 shows 20 + 10 + 12 = 42 s in
  // its name while its third column stays [32 c] and the last shows the offset in brackets. Only
  // the reserve's name cell is highlighted and only cycle 1's name cell is an anchor.
  const Case cases[] = {
      {{0, -1}, {"0", "Резервный цикл [32 c]", "[32 c]", "[0]"}, kHeaderColour, {T, T, T, T}, true},
      {{0, 0}, {"1", "Ф1", "10", "10"}, kHeaderColour, {T, T, T, T}},
      {{0, 1}, {"2", "Ф2", "10", "10"}, kHeaderColour, {T, T, T, T}},
      {{1, -1}, {"1", "Новый цикл [42 c]", "[32 c]", "[0]"}, kWhiteColour, {E, E, T, E}, false, true},
      {{1, 0}, {"1", "Ф1", "10", "20"}, kWhiteColour, {T, T, E, E}},
      {{1, 1}, {"2", "Ф2", "10", "10"}, kWhiteColour, {T, T, E, E}},
  };
  for (const Case& c : cases) {
    // Every column of each row is checked, including the flags that hold only for pcName.
    for (int column = 0; column < pcCount; ++column) {
      SCOPED_TRACE(testing::Message() << "row " << c.row.Cycle << "/" << c.row.Item << " column " << column);
      const TGridCell cell = ProgramCell(p, c.row, column);
      EXPECT_EQ(cell.Text, c.texts[size_t(column)]);
      EXPECT_EQ(cell.Background, c.background);
      EXPECT_EQ(cell.Foreground, c.foregrounds[size_t(column)]);
      EXPECT_EQ(cell.Highlight, c.highlight && column == pcName);
      EXPECT_EQ(cell.Anchor, c.anchor && column == pcName);
    }
  }
  EXPECT_EQ(ProgramColumnTitle(pcValue), "Смещ./Длит. (с)");
}

TEST_F(ExtendedCycles, PhasesOfOtherListsAreNamedByTheirList) {
  // A special phase and a phase of the first call list are appended to cycle 1 after its two
  // items, so they land in rows 2 and 3; the call list is enabled and the call lists updated
  // before AddPhase.
  TPhase* special = p.Phases().SpecialPhases().AppendPhase();
  TPhaseList& call = p.Phases().Call1Phases();
  call.SetCallEnabled(true);
  p.Phases().UpdateCallLists();
  TPhase* inner = call.AddPhase(1);
  AddItem(cycle(1), special);
  AddItem(cycle(1), inner);
  // Such phases keep their own number and gain their list's name in brackets.
  EXPECT_EQ(ProgramCell(p, {1, 2}, pcName).Text, "Ф" + std::to_string(special->Number()) + " (спецфаза)");
  EXPECT_EQ(ProgramCell(p, {1, 3}, pcName).Text, "Ф" + std::to_string(inner->Number()) + " (ТВП1)");
}

TEST_F(ExtendedCycles, CyclesTheImageCannotHoldAreRedWithAHint) {
  // Totals: 233 + 10 + 12 = 255 s stays plain, while 234 gives 256 s, which turns the name red and
  // adds a hint.
  for (const auto& [duration, red] : {std::pair{233, false}, std::pair{234, true}}) {
    cycle(1).Item(0)->SetDuration(uint16_t(duration));
    const TGridCell cell = ProgramCell(p, {1, -1}, pcName);
    EXPECT_EQ(cell.Text, "Новый цикл [" + std::to_string(duration + 22) + " c]");
    EXPECT_EQ(cell.Foreground == kPhaseCaptionColour, red) << duration;
    EXPECT_EQ(cell.Hint.empty(), !red);
  }
  // The loop leaves the duration at 234, so the hint is present and names 256 s.
  EXPECT_NE(ProgramCell(p, {1, -1}, pcName).Hint.find("256 с"), std::string::npos);
}

TEST_F(ExtendedCycles, EditorsAndTheirRanges) {
  struct Case {
    TProgramRow row;
    int column;
    TProgramEditKind kind;
    TSpinRange range;
    int value;
  };
  using K = TProgramEditKind;
  // Worked ranges: the offset spans -255 to 254; Tmin tops out at 10 and a duration cannot fall
  // below that Tmin of 10; values are the current 10 and 20. The cycle row's number and Tmin cells
  // and a phase row's name open no editor.
  const Case cases[] = {
      {{0, -1}, pcName, K::None, {}, 0},  // the reserve cycle is read-only
      {{0, -1}, pcValue, K::None, {}, 0},
      {{0, 0}, pcTmin, K::None, {}, 0},
      {{0, 0}, pcValue, K::None, {}, 0},
      {{1, -1}, pcNumber, K::None, {}, 0},
      {{1, -1}, pcName, K::Name, {}, 0},
      {{1, -1}, pcTmin, K::None, {}, 0},
      {{1, -1}, pcValue, K::Offset, {-255, 254}, 0},
      {{1, 0}, pcName, K::None, {}, 0},
      {{1, 0}, pcTmin, K::Tmin, {1, 10}, 10},  // up to its shortest item (the reserve's 10 s)
      {{1, 0}, pcValue, K::Duration, {10, 254}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row.Cycle << "/" << c.row.Item << " column " << c.column);
    const TProgramEdit e = ProgramEditAt(p, c.row, c.column);
    EXPECT_EQ(e.Kind, c.kind);
    EXPECT_EQ(e.Range, c.range);
    EXPECT_EQ(e.Value, c.value);
  }
}

TEST_F(ExtendedCycles, OffsetsFromMinus255To254) {
  struct Case {
    int typed;
    bool taken;
    int offset;
  };
  const Case cases[] = {{-255, true, -255}, {-256, false, -255}, {254, true, 254}, {255, false, 254}, {0, true, 0}};
  // The cases run in order on one cycle and a rejected value keeps the last accepted offset, so
  // -256 leaves -255 and 255 leaves 254.
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyProgramValue(p, {1, -1}, pcValue, c.typed), c.taken) << c.typed;
    EXPECT_EQ(cycle(1).Offset(), c.offset) << c.typed;
  }
  // A stored offset outside the range is shown as it is, and kept.
  cycle(1).SetOffset(-300);
  // The lower end widens to the stored -300; the upper end stays 254.
  EXPECT_EQ(ProgramEditAt(p, {1, -1}, pcValue).Range, (TSpinRange{-300, 254}));
  EXPECT_FALSE(ApplyProgramValue(p, {0, -1}, pcValue, 5)) << "the reserve cycle keeps its offset";
  EXPECT_EQ(cycle(0).Offset(), 0);
}

TEST_F(ExtendedCycles, TminAndDurationEdits) {
  // A duration edit changes only this item; 9 is then rejected because it is under f2's Tmin of
  // 10.
  EXPECT_TRUE(ApplyProgramValue(p, {1, 1}, pcValue, 30));
  EXPECT_EQ(cycle(1).Item(1)->Duration(), 30);
  EXPECT_FALSE(ApplyProgramValue(p, {1, 1}, pcValue, 9)) << "below Tmin";
  // Tmin belongs to the phase, so an edit in cycle 1 shows in the reserve cycle's row too.
  EXPECT_TRUE(ApplyProgramValue(p, {1, 1}, pcTmin, 8));
  EXPECT_EQ(f2->Tmin(), 8) << "the phase's Tmin everywhere";
  EXPECT_EQ(ProgramCell(p, {0, 1}, pcTmin).Text, "8");
  ApplyProgramName(p, 1, "Утро");
  // 20 + 30 + 12 = 62 s, with the second item now lasting 30 s.
  EXPECT_EQ(ProgramCell(p, {1, -1}, pcName).Text, "Утро [62 c]");
  // Renaming the reserve cycle is ignored.
  ApplyProgramName(p, 0, "Другой");
  EXPECT_EQ(cycle(0).Name(), "Резервный цикл");
}

TEST_F(ExtendedCycles, PlusMenuAndAdding) {
  std::vector<TPhase*> phases;
  // phases is filled with the phases the menu offers; each phase entry's tag is its index there,
  // after the first entry, which adds a cycle.
  auto menu = ProgramPlusMenu(p, {0, 0}, phases);
  ASSERT_EQ(menu.size(), 1u) << "no phases for the reserve cycle";
  EXPECT_EQ(menu[0], (TMenuEntry{"Добавить цикл", AddCycleTag}));

  menu = ProgramPlusMenu(p, {1, 0}, phases);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[1], (TMenuEntry{"Ф1", 0, false, true, true}));
  EXPECT_EQ(menu[2], (TMenuEntry{"Ф2", 1}));
  ASSERT_EQ(phases, (std::vector<TPhase*>{f1, f2}));

  // After the focused phase row, lasting its Tmin; at the end from the cycle row.
  EXPECT_EQ(AddProgramPhase(p, {1, 0}, f2), (TProgramRow{1, 1}));
  EXPECT_EQ(cycle(1).Item(1)->Phase(), f2);
  EXPECT_EQ(cycle(1).Item(1)->Duration(), 10);
  EXPECT_EQ(AddProgramPhase(p, {1, -1}, f1), (TProgramRow{1, 3}));
  EXPECT_EQ(cycle(1).Count(), 4);
  EXPECT_EQ(AddProgramPhase(p, {0, -1}, f1), (TProgramRow{})) << "the reserve cycle";

  while (cycle(1).Count() < MaxProgramPhases) AddItem(cycle(1), f1);
  EXPECT_EQ(AddProgramPhase(p, {1, -1}, f1), (TProgramRow{}));
  menu = ProgramPlusMenu(p, {1, -1}, phases);
  EXPECT_FALSE(menu[1].Enabled);

  // A new cycle starts empty; once the count reaches DefaultMaxWorkCycles no cycle is added and
  // the add-cycle entry is disabled.
  EXPECT_EQ(AddProgramCycle(p), (TProgramRow{2, -1}));
  EXPECT_EQ(cycle(2).Count(), 0);
  while (p.WorkCycles().Count() < DefaultMaxWorkCycles) NewCycle(p);
  EXPECT_EQ(AddProgramCycle(p), (TProgramRow{})) << "240 without a controller";
  EXPECT_FALSE(ProgramPlusMenu(p, {1, -1}, phases)[0].Enabled);
}

TEST_F(ExtendedCycles, MinusKeepsTheReserveAndUsedCycles) {
  NewCycle(p);
  AddItem(cycle(2), f1);
  AddItem(cycle(2), f2);
  struct Case {
    TProgramRow row;
    bool allowed;
  };
  // Neither the reserve cycle nor its items can be deleted, nor the row of cycle 1; an item of
  // cycle 1 and the freshly added cycle 2 can.
  const Case cases[] = {{{0, -1}, false}, {{0, 0}, false}, {{1, -1}, false}, {{1, 0}, true}, {{2, -1}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(CanDeleteProgramRow(p, c.row), c.allowed) << c.row.Cycle << "/" << c.row.Item;

  // A refused delete returns the row unchanged and removes nothing.
  EXPECT_EQ(DeleteProgramRow(p, {0, -1}), (TProgramRow{0, -1}));
  EXPECT_EQ(p.WorkCycles().Count(), 3);
  EXPECT_EQ(DeleteProgramRow(p, {2, 1}), (TProgramRow{2, 0})) << "the neighbour takes the focus";
  EXPECT_EQ(DeleteProgramRow(p, {2, 0}), (TProgramRow{2, -1})) << "an emptied cycle keeps it";
  // Deleting the whole cycle moves the focus to the previous cycle's row.
  EXPECT_EQ(DeleteProgramRow(p, {2, -1}), (TProgramRow{1, -1}));
  EXPECT_EQ(p.WorkCycles().Count(), 2);
}

}  // namespace
}  // namespace zrx
