// The phase and cycle grids' rules on small projects whose transitions are worked out by hand.

#include <gtest/gtest.h>

#include "app/core/CycleGrid.h"
#include "app/core/PhaseRules.h"
#include "model/Adaptive.h"
#include "model/Directions.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

// Two transport directions swapping right of way. Closing: green blinking at 6 s, yellow at
// 3 s; opening: red with yellow at 2 s. So each transition has moments {2, 3, 6}: steps of
// 3, 1 and 2 seconds.
struct TwoPhases : ::testing::Test {
  TProject p;
  TTrend* a = nullptr;
  TTrend* b = nullptr;
  TPhase* f1 = nullptr;
  TPhase* f2 = nullptr;

  // State 0 shows as З and state 2 as К in the expected grids. Each direction is green in one
  // phase and red in the other, and both phases have Tmin 10.
  void SetUp() override {
    a = p.TrendByIndex(p.AddTrendGroup(0));
    b = p.TrendByIndex(p.AddTrendGroup(0));
    a->SetName("С1");
    b->SetName("С2");
    // Equal intermediate times make both transitions identical. The collapsed grid shows each one
    // as a single 6 s column, the longest of them.
    for (TTrend* t : {a, b}) {
      t->SetTProm(tpGreenBlink, 6);
      t->SetTProm(tpYellow, 3);
      t->SetTProm(tpRedYellow, 2);
    }
    TPhaseList& main = p.Phases().MainPhases();
    f1 = main.First();
    f2 = main.AppendPhase();
    f1->SetState(a, 0);
    f1->SetState(b, 2);
    f2->SetState(a, 2);
    f2->SetState(b, 0);
    f1->SetTmin(10);
    f2->SetTmin(10);
  }
};

// Collapsed, a transition is one ">>" column of 6 s. Expanded, it splits at 6, 3 and 2 s into
// steps of 3, 1 and 2 s. The closing direction blinks green, then shows yellow, while the opening
// one shows red with yellow only in the last 2 s.
TEST_F(TwoPhases, WorkingGridCollapsedAndExpanded) {
  struct Case {
    bool expanded;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false,
       {"Фаза    | Ф1 | >> | Ф2 | >>",  //
        "Tmin, c | 10 | 6  | 10 | 6",
        "С1      | З  | З> | К  | >З",
        "С2      | К  | >З | З  | З>"}},
      {true,
       {"Фаза    | Ф1 | >> | >> | >> | Ф2 | >> | >> | >>",
        "Tmin, c | 10 | 3  | 1  | 2  | 10 | 3  | 1  | 2",
        "С1      | З  | З~ | Ж  | Ж  | К  | К  | К  | КЖ",
        "С2      | К  | К  | К  | КЖ | З  | З~ | Ж  | Ж"}},
  };
  for (const auto& c : cases) {
    // The last argument is the certified mode (see CellLooks); it does not change the texts here.
    const TPhaseGrid grid(p, TGridKind::Main, c.expanded, false);
    EXPECT_EQ(GridText(grid), c.lines) << (c.expanded ? "expanded" : "collapsed");
  }
}

TEST_F(TwoPhases, CellLooks) {
  // Row 0 holds the phase captions and column 0 the headers; the header column is 180 wide.
  const TPhaseGrid grid(p, TGridKind::Main, true, true);
  EXPECT_EQ(grid.Cell(0, 0).Background, kHeaderColour);
  EXPECT_EQ(grid.Cell(0, 1).Background, kEditablePhaseColour);
  EXPECT_EQ(grid.Cell(0, 1).Foreground, kPhaseCaptionColour);
  EXPECT_EQ(grid.Cell(1, 1).Foreground, kEditableDigitsColour);
  EXPECT_EQ(grid.Cell(2, 1).Glyph, 0);
  EXPECT_EQ(grid.ColumnWidth(0), 180);

  // A skipped step carries a bold star only while certified and expanded.
  f1->SetStepFlags(1u << 2);
  // With bit 2 of Ф1's step flags set, the 1 s step in column 3 is marked. Row 1 is the Tmin row,
  // so its text gains a bold star only in the certified grid.
  const TGridCell flagged = TPhaseGrid(p, TGridKind::Main, true, true).Cell(1, 3);
  EXPECT_EQ(flagged.Text, "1*");
  EXPECT_TRUE(flagged.Bold);
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Main, true, false).Cell(1, 3).Text, "1");
  // A step column offers the step menu only when certified. A phase caption in the collapsed grid
  // offers the phase menu.
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Main, true, true).RightClick(0, 3), TContextMenu::StepMenu);
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Main, true, false).RightClick(0, 3), TContextMenu::None);
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Main, false, true).RightClick(0, 1), TContextMenu::PhaseMenu);
}

// A working phase pair, a ТВП1 call with one phase of its own and a masked special phase.
struct ClickFixture : TwoPhases {
  TTrend* call = nullptr;
  TPhase* own = nullptr;
  TPhase* special = nullptr;
  // The call's first direction gets a row in every grid. own becomes Ф3 of the ТВП1 list and
  // special becomes Ф4, as the successor menu texts show.
  void SetUp() override {
    TwoPhases::SetUp();
    TPhaseList& call1 = p.Phases().Call1Phases();
    call1.SetCallEnabled(true);
    call = call1.Call()->FirstTrend();
    own = call1.AddPhase(1);
    special = p.Phases().SpecialPhases().AppendPhase();
  }
};

TEST_F(ClickFixture, ClickActionsPerGridRowAndDirection) {
  struct Case {
    const char* what;
    TGridKind kind;
    const TPhase* phase;
    int row;  // -1: the row of the call direction
    TClickAction action;
    bool selects;
  };
  const Case cases[] = {
      {"working: caption selects", TGridKind::Main, nullptr, 0, TClickAction::None, true},
      {"working: Tmin", TGridKind::Main, nullptr, 1, TClickAction::EditTmin, true},
      {"working: ordinary direction", TGridKind::Main, nullptr, 2, TClickAction::ToggleState, true},
      {"working: call direction", TGridKind::Main, nullptr, -1, TClickAction::None, true},
      {"call: own phase, its call", TGridKind::Call1, nullptr, -1, TClickAction::ToggleState, true},
      {"call: own phase, ordinary", TGridKind::Call1, nullptr, 2, TClickAction::ToggleState, true},
      {"call: inherited entry", TGridKind::Call1, nullptr, 1, TClickAction::None, false},
      {"special: ordinary, no mask", TGridKind::Special, nullptr, 3, TClickAction::ToggleState, true},
      {"special: successor row", TGridKind::Special, nullptr, 2, TClickAction::None, true},
  };
  // All grids here are collapsed and uncertified. The phase is picked by grid kind, and in the
  // call grid by whether the case names the inherited entry, which is the list's first phase.
  for (const auto& c : cases) {
    const TPhaseGrid grid(p, c.kind, false, false);
    const TPhase* phase = c.kind == TGridKind::Main      ? f1
                          : c.kind == TGridKind::Special ? special
                          : std::string(c.what).find("entry") != std::string::npos
                              ? p.Phases().Call1Phases().First()
                              : own;
    // Row -1 becomes the call direction's row: FirstTrendRow plus the direction's index.
    const int row = c.row >= 0 ? c.row : grid.FirstTrendRow() + p.TrendIndex(call);
    const TGridClick click = grid.Click(row, grid.ColumnOf(phase));
    EXPECT_EQ(click.Action, c.action) << c.what;
    // Among these cases only the inherited entry of the call grid does not select its phase.
    EXPECT_EQ(click.Select != nullptr, c.selects) << c.what;
  }
  // Masking the special phase as yellow blink turns the direction click that toggled its state
  // before into no action.
  special->SetPhaseType(ptYellowBlink);
  const TPhaseGrid masked(p, TGridKind::Special, false, false);
  EXPECT_EQ(masked.Click(3, masked.ColumnOf(special)).Action, TClickAction::None) << "a masked special phase";
}

// Row 2 of the special grid is the successor row. Successor code 0 shows as КК until
// ApplySuccessor with 2 makes it show Ф2.
TEST_F(ClickFixture, SpecialGridShowsSuccessors) {
  const TPhaseGrid grid(p, TGridKind::Special, false, false);
  EXPECT_EQ(grid.Cell(2, 0).Text, "Перейти в");
  EXPECT_EQ(grid.Cell(2, 1).Text, "КК");
  ApplySuccessor(p, *special, 2);
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Special, false, false).Cell(2, 1).Text, "Ф2");
  // Codes 13, 14 and 15 have fixed texts, 0 is КК, and other codes name a phase, e.g. 7 gives Ф7.
  const std::pair<int, const char*> codes[] = {
      {0, "КК"}, {13, "пр."}, {14, "ЖМ (желтое мигание)"}, {15, "ОС (отключенное состояние)"}, {7, "Ф7"}};
  for (const auto& [code, text] : codes) EXPECT_EQ(SuccessorCaption(code), text) << code;
  special->SetSuccessorCode(14);
  EXPECT_EQ(TPhaseGrid(p, TGridKind::Special, false, false).Cell(2, 1).Text, "ЖМ (желтое мигание)");
  // A successor code and a next phase exclude each other, so choosing a phase resets the code to
  // 0.
  special->SetNextPhase(p.Phases().MainPhases()[1]);
  EXPECT_EQ(special->SuccessorCode(), 0) << "choosing a phase drops the code";

  // Each phase is listed with its list in brackets after КК. The chosen Ф2 is checked, and the
  // special phase's own number is disabled.
  const auto menu = SuccessorMenu(p, *special);
  std::vector<std::string> texts;
  for (const auto& e : menu) texts.push_back(e.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"КК", "Ф1", "Ф2", "Ф3 (ТВП1)", "Ф4 (спецфаза)"}));
  EXPECT_TRUE(menu[2].Checked);
  EXPECT_FALSE(menu[4].Enabled) << "its own number";

  std::vector<TPhase*> phases;
  // The out-parameter collects the phases behind the offered entries, and each must have a nonzero
  // number.
  const auto offered = ProgramPhaseMenu(p, phases);
  ASSERT_EQ(offered.size(), 4u) << "no КК and no entry or exit copies";
  EXPECT_EQ(offered.front().Text, "Ф1");
  for (TPhase* ph : phases) EXPECT_NE(ph->Number(), 0);
}

TEST_F(TwoPhases, PhaseNumberMenuFollowsCertified) {
  for (bool certified : {false, true}) {
    // Uncertified, only the two masks are offered. Certified, the list holds phase numbers plus
    // the masks (30 entries), with Ф1 taken and disabled. Index 12 is Ф16, and a separator starts
    // the high numbers.
    const auto menu = PhaseNumberMenu(p.Phases(), *f2, certified);
    ASSERT_EQ(menu.size(), certified ? 30u : 2u);
    EXPECT_EQ(menu[menu.size() - 2].Text, "Маска ЖМ");
    EXPECT_EQ(menu.back().Text, "Маска ОС");
    EXPECT_EQ(menu[menu.size() - 2].SeparatorBefore, certified);
    if (!certified) continue;
    EXPECT_FALSE(menu[0].Enabled) << "Ф1 is taken";
    EXPECT_TRUE(menu[1].Checked) << "its own number";
    EXPECT_EQ(menu[12].Text, "Ф16");
    EXPECT_TRUE(menu[12].SeparatorBefore);
  }
  // Choosing the off mask returns false and sets ptLampsOff; choosing it again while it is checked
  // goes back to ptOrdinary.
  EXPECT_FALSE(ApplyPhaseNumberChoice(p.Phases(), *f2, MaskOffTag));
  EXPECT_EQ(f2->PhaseType(), ptLampsOff);
  ApplyPhaseNumberChoice(p.Phases(), *f2, MaskOffTag);
  EXPECT_EQ(f2->PhaseType(), ptOrdinary) << "a checked mask clears";
}

// The return value is true when the renumbered phase ends up as the only phase in 16..31.
// Renumbering the phase that held 16 to 20 warns, while 16 kept beside a new 20 does not.
TEST(PhaseNumbers, HighNumberWarning) {
  struct Case {
    int phases;
    int which;  // index of the phase renumbered
    int renumberTo;
    bool warn;
  };
  const Case cases[] = {
      {8, 0, 16, true},     // fewer than 13 phases
      {8, 0, 12, false},    // below 16
      {13, 0, 17, false},   // the thirteenth phase already holds 16
      {13, 12, 20, true},   // the only one in 16..31
      {14, 13, 20, false},  // 16 and 20
  };
  for (const auto& c : cases) {
    TProject p;
    TPhaseList& main = p.Phases().MainPhases();
    while (main.Count() < c.phases) main.AppendPhase();
    TPhase* phase = main[c.which];
    EXPECT_EQ(ApplyPhaseNumberChoice(p.Phases(), *phase, c.renumberTo), c.warn)
        << c.phases << " phases, #" << c.which << " to " << c.renumberTo;
    EXPECT_EQ(phase->Number(), c.renumberTo);
  }
  EXPECT_NE(HighPhaseNumberText.find("16..31"), std::string_view::npos);
}

// An empty string means the action is allowed.
TEST(PhaseRefusals, AddAndDelete) {
  TProject p;
  TPhaseList& main = p.Phases().MainPhases();
  while (main.Count() < 3) main.AppendPhase();
  TPhase* third = main[2];
  EXPECT_EQ(PhaseAddRefusal(p, false), "Не выбрана модель контроллера!");
  EXPECT_EQ(PhaseAddRefusal(p, true), "");
  EXPECT_EQ(PhaseDeleteRefusal(p, *third), "") << "ordinary form: cycles never hold a phase";

  ToExtendedForm(p);
  EXPECT_EQ(PhaseDeleteRefusal(p, *third), "") << "only the reserve cycle runs it";
  // A new cycle that runs Ф3 blocks deleting it. Ф2 stays deletable until a detector targets it,
  // and again once the target is removed.
  AddItem(*NewCycle(p), third);
  EXPECT_EQ(PhaseDeleteRefusal(p, *third),
            "Нельзя удалить фазу Ф3, пока она используется в рабочем цикле (циклах).");
  TPhase* second = main[1];
  EXPECT_EQ(PhaseDeleteRefusal(p, *second), "");
  TDetector* detector = p.Adaptive().Add(0, TDetectorTarget::Of(second));
  EXPECT_EQ(PhaseDeleteRefusal(p, *second),
            "Нельзя удалить фазу Ф2, пока она привязана к датчикам адаптивного управления.");
  p.Adaptive().SetTarget(detector, TDetectorTarget::None());
  EXPECT_EQ(PhaseDeleteRefusal(p, *second), "") << "a detector without target binds nothing";

  // Every number taken: the next phase would get 32 and could not be told apart.
  while (!p.Phases().PhaseByNumber(TPhaseStg::OverflowNumber)) main.AppendPhase();
  // Phases are appended until one holds OverflowNumber, after which adding is refused.
  EXPECT_EQ(PhaseAddRefusal(p, true), "Нельзя добавить фазу: все номера фаз заняты.");
}

// In the ordinary form, working phases take Tmin 1..255 and special ones 1..254. In the extended
// form the maximum drops to the shortest duration the phase has in any cycle.
TEST(PhaseRefusals, TminRanges) {
  TProject p;
  TPhase* f1 = p.Phases().MainPhases().First();
  TPhase* own = nullptr;
  p.Phases().Call1Phases().SetCallEnabled(true);
  own = p.Phases().Call1Phases().AddPhase(1);
  TPhase* special = p.Phases().SpecialPhases().AppendPhase();
  EXPECT_EQ(TminRange(p, *f1, TGridKind::Main), (TSpinRange{1, 255}));
  EXPECT_EQ(TminRange(p, *special, TGridKind::Special), (TSpinRange{1, 254}));

  ToExtendedForm(p);
  // Right after conversion only the reserve runs Ф1, at its Tmin. Once the reserve item is raised
  // to 30, the new cycle's 12 is the shortest.
  EXPECT_EQ(TminRange(p, *f1, TGridKind::Main).Max, f1->Tmin()) << "the reserve cycle runs it at Tmin";
  p.WorkCycles().CycleByIndex(0)->Item(0)->SetDuration(30);
  TProgram* cycle = NewCycle(p);
  AddItem(*cycle, f1)->SetDuration(12);
  AddItem(*cycle, own)->SetDuration(9);
  EXPECT_EQ(TminRange(p, *f1, TGridKind::Main).Max, 12) << "its shortest item";
  EXPECT_EQ(TminRange(p, *own, TGridKind::Call1), (TSpinRange{1, 9})) << "call grids follow the cycles too";

  // A model with ZeroTminModelID lowers MinTmin to 0. Widened stretches a range down to a stored
  // value below it, and leaves the range as it is when the value already fits.
  const TZRXModel zeroModel = [] {
    TZRXModel m = test::PlainModel(4);
    m.InternalID = ZeroTminModelID;
    return m;
  }();
  p.AddController(zeroModel);
  EXPECT_EQ(MinTmin(p), 0);
  EXPECT_EQ(Widened({1, 9}, 0), (TSpinRange{0, 9})) << "a stored 0 widens, never clamps";
  EXPECT_EQ(Widened({1, 9}, 5), (TSpinRange{1, 9}));
}

// CanAddCycle stops at 255 cycles. A cycle used by a day plan and the reserve cycle cannot be
// deleted.
TEST(CycleLimits, PlusAndMinus) {
  TProject p;
  while (CanAddCycle(p)) NewCycle(p);
  EXPECT_EQ(p.WorkCycles().Count(), 255) << "a file holds 255 cycles";

  TProject q;
  TProgram* used = NewCycle(q);
  TProgram* free = NewCycle(q);
  q.Plans().DayPlans()[0]->Item(0)->SetCycle(used);
  EXPECT_FALSE(CanDeleteCycle(q, used));
  EXPECT_TRUE(CanDeleteCycle(q, free));
  ToExtendedForm(q);
  EXPECT_FALSE(CanDeleteCycle(q, q.WorkCycles().CycleByIndex(0))) << "the reserve cycle";
  EXPECT_EQ(MaxCycles(q), DefaultMaxWorkCycles);

  TProgram& program = *q.WorkCycles().CycleByIndex(1);
  while (CanAddProgramPhase(program)) ASSERT_NE(AddItem(program, q.Phases().MainPhases().First()), nullptr);
  // Items are added until CanAddProgramPhase refuses, which is at 255.
  EXPECT_EQ(program.Count(), 255) << "the count byte of a file and an image";
}

// Worked numbers: Ф1 lasts 20 in the new cycle and Ф2 keeps 10, with a 6 s transition after each.
// The Tmin row sums 10+6+10+6 = 32 s, with Ф2 starting at 16. The cycle sums 20+6+10+6 = 42 s,
// with Ф2 starting at 26.
TEST_F(TwoPhases, CycleGrid) {
  NewCycle(p);
  f1->SetDuration(0, 20);
  p.Plans().DayPlans()[0]->Item(0)->SetCycle(p.WorkCycles().CycleByIndex(0));
  // -1 selects no cycle, so start times follow Tmin; 0 selects the first cycle.
  const TCycleGrid minimal(p, -1);
  ASSERT_EQ(minimal.RowCount(), 6);
  ASSERT_EQ(minimal.ColumnCount(), 3);
  const std::vector<std::pair<int, std::vector<std::string>>> rows = {
      {0, {"Цикл", "Рабочий", ""}},
      {1, {"Такт", "1", "2"}},
      {2, {"Время", "0", "16"}},
      {3, {"Фазы", "Ф1", "Ф2"}},
      {4, {"Tmin (32 с)", "10", "10"}},
      {5, {"Новый цикл (#1) (42 с)", "20", "10"}},
  };
  for (const auto& [row, texts] : rows)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(minimal.Cell(row, c).Text, texts[size_t(c)]) << row << ":" << c;
  EXPECT_TRUE(minimal.Cell(5, 0).Anchor);
  EXPECT_EQ(minimal.Cell(0, 1).Span, 2);
  EXPECT_EQ(TCycleGrid(p, 0).Cell(2, 2).Text, "26") << "start times of the selected cycle";
  EXPECT_EQ(minimal.Click(4, 1), TClickAction::EditTmin);
  EXPECT_EQ(minimal.Click(5, 1), TClickAction::EditDuration);
  EXPECT_EQ(minimal.Click(5, 0), TClickAction::EditName);
  EXPECT_EQ(minimal.Click(3, 1), TClickAction::None);
  // A duration may not go below the phase's Tmin of 10.
  EXPECT_EQ(minimal.DurationRange(1), (TSpinRange{10, 255}));
}

}  // namespace
}  // namespace zrx
