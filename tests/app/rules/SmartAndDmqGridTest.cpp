// The smart-signals grid and the DMQ block table on small hand-built projects.

#include <gtest/gtest.h>

#include "app/core/DmqGrid.h"
#include "app/core/SmartGrid.h"
#include "app/core/TrendGrid.h"
#include "model/DMQSettings.h"
#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

// One 16-output plain controller with three trend groups of kinds 0, 1 and 3, which the grid shows
// as transport, pedestrian and arrow rows.
struct SmartSignals : ::testing::Test {
  TZRXModel model = test::PlainModel(16);
  TProject p;
  void SetUp() override {
    p.AddController(model);
    p.AddTrendGroup(0);
    p.AddTrendGroup(1);
    p.AddTrendGroup(3);
  }
};

// The first address column is address index 0, so column +2 edits address 2. Setting an address
// also turns on the mark shown in column 0. Clearing the only address turns the mark off again.
TEST_F(SmartSignals, AddressThreeSetsAndClearsTheMark) {
  TTrend& t = *p.TrendByIndex(0);
  const TSmartGrid grid(p);
  // The first trend's row comes straight after the header rows.
  const int row = kSmartGridHeaderRows;
  ASSERT_TRUE(grid.Editable(row, kSmartFirstAddressColumn + 2));
  EXPECT_TRUE(ClickSmartCell(t, kSmartFirstAddressColumn + 2));
  EXPECT_TRUE(t.GetSmart(2));
  EXPECT_TRUE(t.SmartEnabled());
  EXPECT_EQ(grid.Cell(row, kSmartFirstAddressColumn + 2).Picture, gpGreenTick);
  EXPECT_EQ(grid.Cell(row, 0).Picture, gpGreenTick);
  EXPECT_TRUE(ClickSmartCell(t, kSmartFirstAddressColumn + 2));
  EXPECT_FALSE(t.GetSmart(2));
  EXPECT_FALSE(t.SmartEnabled());
  // The mark alone may be switched on without an address.
  EXPECT_TRUE(ClickSmartCell(t, 0));
  EXPECT_TRUE(t.SmartEnabled());
}

// Row 0 holds the header, whose address caption spans seven columns, 3 to 9. Row 1 numbers those
// columns, so column 9 shows 7. Rows 2 and 3 are the transport and pedestrian trends, editable in
// the address columns and in column 0. Row 4, the arrow, is editable nowhere.
TEST_F(SmartSignals, OnlyTransportAndPedestrianTrendsTakeAddresses) {
  const TSmartGrid grid(p);
  struct Case {
    int row, column;
    bool editable;
    uint32_t background;
  } cases[] = {
      {0, 3, false, kHeaderColour},       {1, 0, false, kTrendTitleShade}, {2, 0, true, kTrendTitleShade},
      {2, 1, false, kTrendTitleShade},    {2, 2, false, kTrendTitleShade}, {2, 9, true, kTrendWindowColour},
      {3, 5, true, kTrendWindowColour},   {4, 5, false, kTrendOpeningShade}, {4, 0, false, kTrendTitleShade},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.Editable(c.row, c.column), c.editable) << c.row << "," << c.column;
    EXPECT_EQ(grid.Cell(c.row, c.column).Background, c.background) << c.row << "," << c.column;
  }
  EXPECT_EQ(grid.Cell(0, 3).Text, "Адреса светофоров");
  EXPECT_EQ(grid.Cell(0, 3).Span, 7);
  EXPECT_EQ(grid.Cell(1, 9).Text, "7");
  EXPECT_EQ(grid.Cell(3, 1).Text, "2П");
  // A click on the arrow's address column returns false and leaves its address unset.
  EXPECT_FALSE(ClickSmartCell(*p.TrendByIndex(2), 5)) << "an arrow takes no address";
  EXPECT_FALSE(p.TrendByIndex(2)->GetSmart(2));
}

// A family-9 model with id 16 and one transport trend bound to outputs 1 to 3. The default block
// of 12 positions gets outputs 1, 2, 3 and 5, with position 2 dimmed, and a second block of 3
// positions is added.
TEST(DmqGrid, CellsNameOutputsColourTheirLampsAndMarkDimmedPositions) {
  TZRXModel kvq = test::MakeModel({ocRedMonitor, ocPlain, ocGreenMonitor, ocPlain, ocPlain}, 9);
  kvq.InternalID = 16;
  TProject p;
  p.AddController(kvq);
  p.AddTrendGroup(0);  // red 1, yellow 2, green 3
  TDMQSettings& dmq = p.DmqSettings();
  dmq.SetupForModel(12);
  dmq.AddBlock(3);
  const auto& outs = p.FirstController()->Outputs();
  TDMQBlock& b = dmq.Block(0);
  b.SetOutput(0, outs[0]);
  b.SetOutput(1, outs[1]);
  b.SetOutput(2, outs[2]);
  b.SetOutput(3, outs[4]);
  b.SetDimmed(2, 1);

  // One header row plus one row per block; one number column plus 12 positions, the longest
  // block's length.
  const TDmqGrid grid(p);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.ColumnCount(), 13) << "as many positions as the longest block";
  EXPECT_EQ(grid.Cell(0, 0).Text, "№\\Вых.");
  EXPECT_EQ(grid.Cell(0, 12).Text, "12");
  EXPECT_EQ(grid.Cell(2, 0).Text, "2");
  EXPECT_EQ(grid.Cell(2, 0).Background, DmqNumberColumnColour);
  // Positions holding bound outputs take their lamp's colour and name the trend in brackets.
  // Output 5, bound to no trend, shows only its number on white. Column 3 holds position 2, which
  // is dimmed and so carries the corner mark.
  struct Case {
    int column;
    std::string text;
    uint32_t background;
    bool corner;
  } cases[] = {
      {1, "1 (1Т)", 0xCD5C5C, false}, {2, "2 (1Т)", 0xFFD700, false}, {3, "3 (1Т)", 0xC0DCC0, true},
      {4, "5", kWhiteColour, false},  {5, "", kWhiteColour, false},
  };
  for (const Case& c : cases) {
    const TGridCell cell = grid.Cell(1, c.column);
    EXPECT_EQ(cell.Text, c.text) << c.column;
    EXPECT_EQ(cell.Background, c.background) << c.column;
    EXPECT_EQ(cell.Corner, c.corner) << c.column;
  }
  EXPECT_EQ(grid.Cell(1, 1).Picture, gpCapabilityFirst + int(ocRedMonitor));
  // Position is the column minus the number column: column 3 gives 2. Column 4 lies beyond the
  // 3-position block in row 2, so it gives -1, and the header row holds no block.
  EXPECT_EQ(grid.PositionAt(2, 3), 2);
  EXPECT_EQ(grid.PositionAt(2, 4), -1) << "the short block ends there";
  EXPECT_EQ(grid.BlockAt(0), -1);
}

}  // namespace
}  // namespace zrx
