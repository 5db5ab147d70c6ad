// The directions grid, its outputs menu and the add-direction menu on small hand-built projects.

#include <gtest/gtest.h>

#include "app/core/OutputsMenu.h"
#include "app/core/TrendGrid.h"
#include "model/DMQSettings.h"
#include "model/Directions.h"
#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

// One letter per column: what a click edits.
std::string ActionRow(const TTrendGrid& grid, int row) {
  std::string s;
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    switch (grid.Action(row, c)) {
      case TTrendCellAction::None: s += '.'; break;
      case TTrendCellAction::EditName: s += 'n'; break;
      case TTrendCellAction::ChooseOutput: s += 'o'; break;
      case TTrendCellAction::ToggleRed: s += 'r'; break;
      case TTrendCellAction::ToggleGreen: s += 'g'; break;
      case TTrendCellAction::EditMoment: s += 'm'; break;
    }
  }
  return s;
}

// A controller whose first output monitors red lamps and third green lamps; the rest plain.
struct Directions : ::testing::Test {
  TZRXModel model = test::MakeModel({ocRedMonitor, ocPlain, ocGreenMonitor, ocPlain, ocPlain, ocPlain, ocPlain,
                                     ocPlain, ocPlain, ocPlain, ocGreenMonitor, ocPlain});
  TProject p;
  void SetUp() override { p.AddController(model); }
  TControllerOutput* out(int i) { return p.FirstController()->Outputs()[i]; }
};

TEST_F(Directions, EditableCellsFollowKindAndOutputs) {
  p.AddTrendGroup(0);  // red 1 (monitors red), yellow 2, green 3 (monitors green)
  p.AddTrendGroup(1);  // red 4, green 11 (monitors green)
  p.AddTrendGroup(3);  // an arrow binds only its green slot: 5
  const TTrendGrid grid(p, true);
  //                 name kind slots 0-6 red green  main set    second set
  const std::string rows[] = {
      "n.ooo....rgmmmmmmmmmm",  // transport: every moment, both checks
      "n.o.o.....gm.m.mm.m.m",  // pedestrian: no yellow slot, red output plain
      "n.ooo......mmm.mmmm.m",  // arrow: plain green, no red output, no red with yellow
  };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ActionRow(grid, TTrendGrid::RowOfTrend(i)), rows[i]) << i;
  EXPECT_EQ(ActionRow(grid, 0), std::string(21, '.'));
  EXPECT_EQ(ActionRow(grid, 1), std::string(21, '.'));

  // Without universal intervals the second set is not there.
  const TTrendGrid shorter(p, false);
  EXPECT_EQ(shorter.ColumnCount(), 16);
  EXPECT_EQ(ActionRow(shorter, 2), rows[0].substr(0, 16));
}

TEST_F(Directions, TramDirectionWidensItsColumnsUntilItGoes) {
  p.AddTrendGroup(0);
  auto widths = [&] {
    const TTrendGrid grid(p, true);
    std::vector<int> w;
    for (int c = 0; c < grid.ColumnCount(); ++c) w.push_back(grid.ColumnWidth(c));
    return w;
  };
  const std::vector<int> narrow{180, 29, 30, 30, 30, 0, 0, 0, 0, 30, 30, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43};
  EXPECT_EQ(widths(), narrow);
  const int tram = p.AddTrendGroup(4);
  std::vector<int> wide = narrow;
  for (int c = 5; c <= 8; ++c) wide[size_t(c)] = 30;
  EXPECT_EQ(widths(), wide);

  const TTrendGrid grid(p, true);
  // Three listed tram trends: left, straight, right, each with its arrow and the lower lamp,
  // which took the free output that monitors green.
  EXPECT_EQ(grid.RowCount(), 2 + 4);
  EXPECT_EQ(ActionRow(grid, TTrendGrid::RowOfTrend(tram)).substr(0, 11), "n....o..o.g");
  EXPECT_EQ(ActionRow(grid, TTrendGrid::RowOfTrend(tram + 1)).substr(0, 11), "n.....o.o.g");
  EXPECT_EQ(ActionRow(grid, TTrendGrid::RowOfTrend(tram + 2)).substr(0, 11), "n......oo.g");

  p.DeleteTrendGroup(tram);
  EXPECT_EQ(widths(), narrow);
}

TEST_F(Directions, CellsShowNamesOutputsChecksAndMoments) {
  TTrend* t = p.TrendByIndex(p.AddTrendGroup(0));
  p.AddTrendGroup(1);
  t->SetTProm(tpGreenBlink, 6);
  t->SetTProm(tpYellow, 3);
  const TTrendGrid grid(p, true);
  const int rt = TTrendGrid::RowOfTrend(0), rw = TTrendGrid::RowOfTrend(1);

  EXPECT_EQ(grid.Cell(0, tcName).Text, "Направление");
  EXPECT_EQ(grid.Cell(0, tcFirstSlot).Text, "Выходы");
  EXPECT_EQ(grid.Cell(0, tcFirstSlot).Span, 7);
  EXPECT_EQ(grid.Cell(0, tcRedControl).Text, "Контроль");
  EXPECT_EQ(grid.Cell(0, tcFirstMoment).Picture, gpClosing);
  EXPECT_EQ(grid.Cell(0, tcFirstMoment + 3).Picture, gpOpening);
  EXPECT_EQ(grid.Cell(0, tcFirstMoment + 5).Text, "Универс.");
  EXPECT_EQ(grid.Cell(1, tcFirstSlot + 2).Picture, gpSlotFirst + 2);

  EXPECT_EQ(grid.Cell(rt, tcName).Text, "1Т");
  EXPECT_EQ(grid.Cell(rt, tcName).Background, kTrendTitleShade);
  EXPECT_EQ(grid.Cell(rt, tcKind).Picture, gpKindFirst + 0);
  EXPECT_EQ(grid.Cell(rt, tcFirstSlot).Text, "1");
  EXPECT_EQ(grid.Cell(rt, tcFirstSlot).Foreground, kEditableDigitsColour);
  EXPECT_EQ(grid.Cell(rt, tcRedControl).Picture, gpRedTick);
  EXPECT_EQ(grid.Cell(rt, tcGreenControl).Picture, gpGreenTick);
  // Green blinking 6 s before the end, yellow 3 s: both last; advance red does not.
  EXPECT_EQ(grid.Cell(rt, tcFirstMoment).Text, "6");
  EXPECT_EQ(grid.Cell(rt, tcFirstMoment + 1).Text, "3");
  EXPECT_EQ(grid.Cell(rt, tcFirstMoment + 2).Text, "");
  EXPECT_EQ(grid.Cell(rt, tcFirstMoment + 2).Background, kTrendWindowColour);

  // A pedestrian direction: no yellow slot, a plain red output, no yellow or red-yellow.
  EXPECT_EQ(grid.Cell(rw, tcName).Text, "2П");
  EXPECT_EQ(grid.Cell(rw, tcFirstSlot + 1).Background, kTrendSlotShade);
  EXPECT_EQ(grid.Cell(rw, tcRedControl).Background, kTrendControlShade);
  EXPECT_EQ(grid.Cell(rw, tcRedControl).Picture, gpNone);
  EXPECT_EQ(grid.Cell(rw, tcGreenControl).Background, kTrendWindowColour);
  EXPECT_EQ(grid.Cell(rw, tcFirstMoment + 1).Background, kTrendClosingShade);
  EXPECT_EQ(grid.Cell(rw, tcFirstMoment + 3).Background, kTrendOpeningShade);
  EXPECT_EQ(grid.Cell(rw, tcFirstMoment + 8).Background, kTrendOpeningShade);
}

TEST_F(Directions, TramGreenCheckSwitchesTheWholeDirection) {
  const int first = p.AddTrendGroup(4);
  TTrend* left = p.TrendByIndex(first);
  ToggleGreenControl(*left);
  for (const TTrend* t : left->Group()->Trends()) EXPECT_EQ(t->GreenControl(), !TrendKinds[4].DefaultGreenControl);
  ToggleGreenControl(*p.TrendByIndex(first + 2));
  for (const TTrend* t : left->Group()->Trends()) EXPECT_EQ(t->GreenControl(), TrendKinds[4].DefaultGreenControl);
  // Kind 7 included, though its own setter would refuse without a green lamp.
  EXPECT_TRUE(left->Group()->Trend(3)->GreenControl());
}

TEST(TrendNameEdit, StoresOnlyAChangedText) {
  struct Case {
    const char* shown;
    const char* stored;
    const char* text;
    const char* expected;
  } cases[] = {
      {"3П", "", "3П", ""},            // untouched: stays numbered, follows renumbering
      {"3П", "", " 3П ", ""},          // blanks around count as untouched
      {"3П", "", "Вход", "Вход"},
      {"Вход", "Вход", "", ""},        // blank clears
      {"Вход", "Вход", "   ", ""},
      {"Вход", " Вход", "Вход", " Вход"},
      {"Вход", "Вход", "Выход ", "Выход"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameToStore(c.shown, c.stored, c.text), c.expected) << c.text;
}

TEST(TrendRows, SelectionAfterDeletingADirection) {
  struct Case {
    int row, left, expected;
  } cases[] = {{2, 0, -1}, {2, 3, 2}, {4, 3, 4}, {5, 3, 4}, {9, 1, 2}};
  for (const Case& c : cases) EXPECT_EQ(RowAfterDelete(c.row, c.left), c.expected) << c.row << " " << c.left;
}

TEST_F(Directions, OutputsMenuEnablesFreeOutputsAndSharesCallYellowWhenCertified) {
  const int transport = p.AddTrendGroup(0);  // holds 1, 2, 3
  const int call = p.AddTrendGroup(8);       // yellow takes 4, green 11 (monitors green)
  TTrend& callTrend = *p.TrendByIndex(call);
  TControllerOutput* callYellow = callTrend.Output(1);
  ASSERT_NE(callYellow, nullptr);
  auto enabled = [&](const TOutputsMenu& m) {
    std::string s;
    for (const TOutputItem& i : m.Controllers.at(0).Items) s += i.Enabled ? '+' : '-';
    return s;
  };
  const int y = callYellow->ModelOutput().Index;
  struct Case {
    int trend, slot;
    bool certified;
    std::string expected;
  } cases[] = {
      {transport, 1, false, "----++++++-+"},
      {transport, 1, true, "----++++++-+"},  // only a call's slot 1 may share
      {call, 1, false, "----++++++-+"},
      {call, 2, true, "----++++++-+"},
      {call, 1, true, "+++-++++++-+"},  // the transport's outputs, not its own yellow or green
  };
  EXPECT_EQ(y, 3);
  for (const Case& c : cases) {
    const TOutputsMenu m = TrendOutputsMenu(p, *p.TrendByIndex(c.trend), c.slot, c.certified);
    EXPECT_EQ(enabled(m), c.expected) << c.trend << " " << c.slot << " " << c.certified;
    for (const TOutputItem& i : m.Controllers[0].Items) EXPECT_FALSE(i.Checked);
  }
}

TEST_F(Directions, OutputsMenuCaptionsColumnsAndControllers) {
  p.AddController(model);
  const TOutputsMenu m = TrendOutputsMenu(p, *p.TrendByIndex(p.AddTrendGroup(0)), 0, false);
  ASSERT_EQ(m.Controllers.size(), 2u);
  EXPECT_EQ(m.Controllers[0].Caption, "1. ZRX-T");
  EXPECT_EQ(m.Controllers[1].Caption, "2. ZRX-T");
  // Two controllers, no cascade: outputs carry their controller's number.
  EXPECT_EQ(m.Controllers[1].Items[0].Caption, "2-1");
  EXPECT_EQ(m.Controllers[0].Items[0].Capabilities, ocRedMonitor);
  std::vector<int> columns;
  for (const TOutputItem& i : m.Controllers[0].Items) columns.push_back(i.Column);
  EXPECT_EQ(columns, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_FALSE(m.HasBrightnessItem);
}

TEST(DmqOutputsMenu, NamesDirectionsAndOffersBrightnessOnAFilledPosition) {
  TZRXModel kvq = test::PlainModel(6, 9);
  kvq.InternalID = 16;
  TProject p;
  p.AddController(kvq);
  p.AddTrendGroup(0);  // 1, 2, 3
  TDMQSettings& dmq = p.DmqSettings();
  dmq.SetupForModel(12);
  dmq.Block(0).SetOutput(0, p.FirstController()->Outputs()[4]);

  const TOutputsMenu none = DmqOutputsMenu(p, dmq, -1, 0);
  EXPECT_TRUE(none.HasBrightnessItem);
  EXPECT_FALSE(none.BrightnessVisible);
  EXPECT_EQ(none.Controllers[0].Items[0].Caption, "1 (1Т)");
  EXPECT_EQ(none.Controllers[0].Items[4].Caption, "5");

  const TOutputsMenu empty = DmqOutputsMenu(p, dmq, 0, 1);
  EXPECT_FALSE(empty.BrightnessVisible);

  TOutputsMenu filled = DmqOutputsMenu(p, dmq, 0, 0);
  ASSERT_TRUE(filled.BrightnessVisible);
  EXPECT_EQ(filled.BrightnessCaption, "Отключить контроль яркости");
  EXPECT_FALSE(filled.Controllers[0].Items[4].Enabled);  // already there
  EXPECT_TRUE(filled.Controllers[0].Items[0].Enabled);   // bound ones too
  dmq.Block(0).SetDimmed(0, 1);
  filled = DmqOutputsMenu(p, dmq, 0, 0);
  EXPECT_EQ(filled.BrightnessCaption, "Включить контроль яркости");
}

TEST(AddDirectionMenu, TagsGiveTheirKindsAndTheLedLightOnlyForItsControllers) {
  struct Case {
    int tag, kind;
  } cases[] = {{0, 0},  {10, 1},  {20, 2},  {30, 3},  {35, 9},  {40, 4},
               {60, 10}, {65, 11}, {70, 12}, {75, 13}, {50, 8}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(TrendKindForTag(c.tag), c.kind) << c.tag;

  for (TDeviceKind kind : {dkZRX, dkZRXGroupB, dkZRXGroupC}) {
    const auto items = AddDirectionMenu(kind);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[5].Caption, "Трамвайное");
    EXPECT_EQ(items[8].Caption, "Светильник");
    EXPECT_EQ(items[8].Visible, kind == dkZRXGroupB);
  }
  EXPECT_EQ(TrendAddRefusal(false), "Не выбрана модель контроллера!");
  EXPECT_EQ(TrendAddRefusal(true), "");
}

TEST_F(Directions, MinusSparesCallsAndTheTramsCombinedTrend) {
  p.AddTrendGroup(4);
  p.AddTrendGroup(8);
  p.AddTrendGroup(0);
  EXPECT_FALSE(CanDeleteTrend(nullptr));
  EXPECT_TRUE(CanDeleteTrend(p.TrendByIndex(0)));
  EXPECT_FALSE(CanDeleteTrend(p.TrendByIndex(3)));  // the call
  EXPECT_TRUE(CanDeleteTrend(p.TrendByIndex(4)));
  EXPECT_FALSE(CanDeleteTrend(p.TrendGroups()[0]->Trend(3)));
}

}  // namespace
}  // namespace zrx
