/*
 * Exercises the DMQ page model. Covers settings defaults and reset, how the block size governs the
 * block table, setup for a model, and the city-name limit. Also covers a block's positions and
 * dimming flags, the failed-blocks rule, the layout, size, caption, and block limit per model id,
 * and adding and removing blocks. Then cell text and colour, clearing positions when a controller
 * is deleted, and the city list: parsing entries, merging user entries over built-ins, and storing
 * the current city back sorted.
 */
#include "model/DMQSettings.h"

#include <gtest/gtest.h>

#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

TEST(DMQSettings, DefaultsAndReset) {
  TDMQSettings s;
  EXPECT_EQ(s.BlockSize(), 9);
  s.TimeZoneOffset = 180;
  s.SummerTimeType = 1;
  s.MaxBrokenBlocks = 3;
  s.Latitude = 55;
  s.Longitude = 37;
  s.BrightnessDay = 70;
  s.BrightnessNight = 20;
  s.Horizon = -6;
  s.SetCity("Москва");
  s.AddBlock();
  // ResetValues puts every value back to its default: brightness 100 by day and 50 by night, the
  // rest zero or empty. It leaves the block table alone.
  s.ResetValues();
  EXPECT_EQ(s.TimeZoneOffset, 0);
  EXPECT_EQ(s.SummerTimeType, 0);
  EXPECT_EQ(s.MaxBrokenBlocks, 0);
  EXPECT_EQ(s.Latitude, 0);
  EXPECT_EQ(s.Longitude, 0);
  EXPECT_EQ(s.BrightnessDay, 100);
  EXPECT_EQ(s.BrightnessNight, 50);
  EXPECT_EQ(s.Horizon, 0);
  EXPECT_EQ(s.City(), "");
  EXPECT_EQ(s.BlockCount(), 1);  // values only
}

TEST(DMQSettings, ChangingBlockSizeEmptiesTheTable) {
  TDMQSettings s;
  s.AddBlock();
  s.AddBlock();
  s.SetBlockSize(9);  // unchanged
  EXPECT_EQ(s.BlockCount(), 2);
  // Only a real change of size clears the table. A block added afterwards has the new size of 12
  // positions.
  s.SetBlockSize(12);
  EXPECT_EQ(s.BlockCount(), 0);
  EXPECT_EQ(s.AddBlock().Count(), 12);
}

TEST(DMQSettings, SetupForModelLeavesOneEmptyBlockOfTheModelsSize) {
  TDMQSettings s;
  s.AddBlock();
  s.AddBlock();
  s.SetCity("Уфа");
  s.BrightnessDay = 10;
  // DmqBlockSizeFor(16) is 12, per the layout table below. Setup replaces both old 9-position
  // blocks with one empty block and resets the values as well.
  s.SetupForModel(DmqBlockSizeFor(16));
  ASSERT_EQ(s.BlockCount(), 1);
  EXPECT_EQ(s.Block(0).Count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.Block(0).Output(i), nullptr);
  EXPECT_EQ(s.BrightnessDay, 100);
  EXPECT_EQ(s.City(), "");
}

TEST(DMQSettings, CityKeepsAtMostHundredCharacters) {
  TDMQSettings s;
  std::string longName;
  for (int i = 0; i < 120; ++i) longName += "Ж";
  s.SetCity(longName);
  EXPECT_EQ(s.City().size(), 200u);  // 100 two-byte characters, none cut in half
}

// A block of size 3 has positions 0 to 2. Reading outside that range gives nullptr, and writing
// outside it is ignored.
TEST(DMQBlock, PositionsOutsideAndDimming) {
  const TZRXModel model = test::PlainModel(4, 9);
  TController c(model);
  TDMQBlock b(3);
  EXPECT_EQ(b.Output(-1), nullptr);
  EXPECT_EQ(b.Output(3), nullptr);
  b.SetOutput(3, c.Output(0));  // ignored
  EXPECT_FALSE(b.IsDimmed(3));
  b.SetOutput(1, c.Output(2));
  b.SetDimmed(1, 1);
  EXPECT_TRUE(b.IsDimmed(1));
  EXPECT_TRUE(b.HasDimmed());
  b.SetDimmed(1, 0);
  EXPECT_FALSE(b.IsDimmed(1));
  // SetDimmed counts only values of 1 or more as dimmed, so 0 and -1 both clear the flag.
  b.SetDimmed(1, -1);  // below 1 is not dimmed
  EXPECT_FALSE(b.HasDimmed());
  b.SetDimmed(1, 2);
  b.SetOutput(1, nullptr);  // clearing a position clears its flag
  EXPECT_FALSE(b.IsDimmed(1));
  // Putting an output back does not bring back the flag that was cleared along with the old
  // output.
  b.SetOutput(1, c.Output(2));
  EXPECT_FALSE(b.IsDimmed(1));
}

// MaxBrokenBlocks must be lower than the number of blocks. 0 of 0 fails, 0 of 1 passes, and 1 of 1
// fails.
TEST(DMQSettings, FailedBlocksMustBeFewerThanBlocks) {
  TDMQSettings s;
  EXPECT_EQ(s.CheckFailedBlocks(), DmqFailedBlocksMessage);  // 0 of 0
  s.AddBlock();
  EXPECT_EQ(s.CheckFailedBlocks(), "");
  s.MaxBrokenBlocks = 1;
  EXPECT_EQ(s.CheckFailedBlocks(), DmqFailedBlocksMessage);
}

// Per model id: which optional fields the page shows, the block size, the caption, and the
// greatest number of blocks. Ids 15 and 16 differ only in coordinates versus horizon.
TEST(DmqPage, LayoutSizeAndCaptionByModel) {
  struct Case {
    int id;
    bool failed, geography, coordinates, horizon;
    int blockSize;
    const char* caption;
    int maxBlocks;
  } cases[] = {{10, false, false, false, false, 9, "DMQ", 125},
               {15, true, true, true, false, 12, "KVQ", 122},
               {16, true, true, false, true, 12, "KVQ", 122}};
  for (const auto& c : cases) {
    const TDmqLayout l = DmqLayoutFor(c.id);
    EXPECT_EQ(l.FailedBlocks, c.failed) << c.id;
    EXPECT_EQ(l.Geography, c.geography) << c.id;
    EXPECT_EQ(l.Coordinates, c.coordinates) << c.id;
    EXPECT_EQ(l.Horizon, c.horizon) << c.id;
    EXPECT_EQ(DmqBlockSizeFor(c.id), c.blockSize) << c.id;
    EXPECT_EQ(DmqPageCaption(c.id), c.caption) << c.id;
    EXPECT_EQ(MaxDmqBlocksFor(c.id), c.maxBlocks) << c.id;
  }
}

TEST(DmqPage, PlusAndMinus) {
  TDMQSettings s;
  s.AddBlock();
  // The last remaining block can never be deleted. Indices outside 0 to count-1 are refused too.
  EXPECT_FALSE(CanDeleteDmqBlock(s, 0));  // the only block
  s.AddBlock();
  s.AddBlock();
  EXPECT_FALSE(CanDeleteDmqBlock(s, -1));
  EXPECT_TRUE(CanDeleteDmqBlock(s, 2));
  EXPECT_FALSE(CanDeleteDmqBlock(s, 3));

  TDMQBlock* first = &s.Block(0);
  TDMQBlock* last = &s.Block(2);
  // Inserting returns the new index. The block objects already there keep their addresses, so
  // pointers held elsewhere stay valid. The former last block moves from index 2 to 3.
  EXPECT_EQ(InsertDmqBlockAfter(s, 0), 1);
  EXPECT_EQ(&s.Block(0), first);
  // With nothing focused, the new block goes at the end. With 4 blocks present it lands at index
  // 4.
  EXPECT_EQ(InsertDmqBlockAfter(s, -1), 4);  // nothing focused: appended
  EXPECT_EQ(InsertDmqBlockAfter(s, 4), 5);   // after the last
  EXPECT_EQ(&s.Block(3), last);

  // Plus stops where the model's image directory is full.
  for (const int id : {10, 15, 16}) {
    TDMQSettings blocks;
    while (blocks.BlockCount() < MaxDmqBlocksFor(id) - 1) blocks.AddBlock();
    // One block below the model's limit, plus is still allowed. At the limit it is refused.
    EXPECT_TRUE(CanAddDmqBlock(blocks, id)) << id;
    blocks.AddBlock();
    EXPECT_FALSE(CanAddDmqBlock(blocks, id)) << id;
  }
}

TEST(DmqPage, CellTextAndColourFollowTheBoundSlot) {
  const TZRXModel model = test::PlainModel(5, 9);
  TProject p;
  TController* c = p.AddController(model);
  p.AddTrendGroup(0);  // transport: outputs 1, 2, 3 into red, yellow, green
  EXPECT_EQ(DmqCellText(p, nullptr), "");
  // Only outputs bound in the trend group get a slot suffix, so output 4 shows just its number. An
  // empty position shows nothing.
  EXPECT_EQ(DmqCellText(p, c->Output(0)), "1 (1Т)");
  EXPECT_EQ(DmqCellText(p, c->Output(3)), "4");
  EXPECT_EQ(DmqCellColour(c->Output(0)), 0xCD5C5Cu);
  EXPECT_EQ(DmqCellColour(c->Output(1)), 0xFFD700u);
  EXPECT_EQ(DmqCellColour(c->Output(2)), 0xC0DCC0u);
  // Outputs without a slot, and empty positions, get no colour.
  EXPECT_EQ(DmqCellColour(c->Output(3)), std::nullopt);
  EXPECT_EQ(DmqCellColour(nullptr), std::nullopt);
  EXPECT_EQ(DmqBrightnessCaption(true), "Включить контроль яркости");
  EXPECT_EQ(DmqBrightnessCaption(false), "Отключить контроль яркости");
}

TEST(DmqPage, DeletingAControllerEmptiesItsPositions) {
  const TZRXModel model = test::PlainModel(4, 9);
  TProject p;
  TController* c = p.AddController(model);
  TDMQSettings& s = p.DmqSettings();
  s.SetupForModel(9);
  s.Block(0).SetOutput(0, c->Output(3));
  s.Block(0).SetDimmed(0, 1);
  // The block keeps its position, but the deleted controller's output is cleared from it, and so
  // is the position's dimming flag.
  p.DeleteController(0);
  EXPECT_EQ(s.Block(0).Output(0), nullptr);
  EXPECT_FALSE(s.Block(0).IsDimmed(0));
}

// A value is "latitude,longitude,offset" with an optional horizon, and spaces around the fields
// are allowed. Missing fields, a trailing comma, non-integer text such as "1e2", latitude above
// 90, longitude above 180, and an offset of 1440 are all refused. A blank name fails even when the
// value is good.
TEST(Cities, ParseEntry) {
  struct Case {
    const char* value;
    std::optional<TCityGeoParams> expected;
  } cases[] = {
      {"55,37,180", TCityGeoParams{"X", 55, 37, 180, 0}},
      {"55,37,180,-6", TCityGeoParams{"X", 55, 37, 180, -6}},
      {" 55 , 37 , 180 ", TCityGeoParams{"X", 55, 37, 180, 0}},
      {"55,37", std::nullopt},
      {"55,37,180,", std::nullopt},
      {"55,abc,180", std::nullopt},
      {"55,37,1e2", std::nullopt},
      {"91,37,180", std::nullopt},
      {"55,181,180", std::nullopt},
      {"55,37,1440", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCityEntry("X", c.value), c.expected) << c.value;
  EXPECT_EQ(ParseCityEntry(" ", "1,2,3"), std::nullopt);
  // Formatting writes all four fields, horizon included, with no spaces.
  EXPECT_EQ(CityEntryValue({"X", 55, 37, 180, -6}), "55,37,180,-6");
}

// The list starts with the 17 built-in cities. A user entry whose name matches a built-in takes
// that built-in's index (9 here), while new names follow after the built-ins. An entry that cannot
// be parsed is left out, so the list has 18 items.
TEST(Cities, UserEntriesFollowBuiltInsAndReplaceTheirNamesakes) {
  ASSERT_EQ(BuiltInCities().size(), 17u);
  const TCityList list({{"Москва", "56,38,240,3"}, {"Тверь", "57,36,180"}, {"Сломан", "x"}});
  ASSERT_EQ(list.Items().size(), 18u);
  const int moscow = list.IndexOf("Москва");
  EXPECT_EQ(moscow, 9);  // in the built-in's place
  EXPECT_EQ(list.Items()[9], (TCityGeoParams{"Москва", 56, 38, 240, 3}));
  EXPECT_EQ(list.IndexOf("Тверь"), 17);
  EXPECT_EQ(list.IndexOf("Сломан"), -1);

  TDMQSettings s;
  // Choosing an entry copies its name, coordinates, offset, and horizon into the settings.
  list.Choose(moscow, s);
  EXPECT_EQ(s.City(), "Москва");
  EXPECT_EQ(s.Latitude, 56);
  EXPECT_EQ(s.Longitude, 38);
  EXPECT_EQ(s.TimeZoneOffset, 240);
  EXPECT_EQ(s.Horizon, 3);
}

// Stands in for the settings store: it keeps the last section written and counts the writes.
struct RecordingCities : ICitySettings {
  TCityEntries stored;
  int writes = 0;
  TCityEntries ReadCities() override { return stored; }
  void WriteCities(const TCityEntries& entries) override {
    stored = entries;
    ++writes;
  }
};

TEST(Cities, StoringTheCurrentCityRewritesTheSectionSorted) {
  RecordingCities ini;
  ini.stored = {{"Тверь", "57,36,180"}};
  TCityList list(ini.ReadCities());
  TDMQSettings s;
  s.SetCity("Новгород");
  s.Latitude = 58;
  s.Longitude = 31;
  s.TimeZoneOffset = 180;
  s.Horizon = -2;
  // The section is written once, holding the 17 built-ins, the stored user entry, and the new
  // city, 19 in all.
  StoreCurrentCity(list, s, ini);
  EXPECT_EQ(ini.writes, 1);
  ASSERT_EQ(ini.stored.size(), 19u);
  // The strict comparison also proves that no name appears twice.
  for (size_t i = 1; i < ini.stored.size(); ++i) EXPECT_LT(ini.stored[i - 1].first, ini.stored[i].first);
  EXPECT_EQ(TCityList(ini.stored).Items()[static_cast<size_t>(TCityList(ini.stored).IndexOf("Новгород"))],
            (TCityGeoParams{"Новгород", 58, 31, 180, -2}));

  // An existing name is updated, not added; an empty name is not kept.
  s.Latitude = 59;
  // Storing the same name again updates that entry in place, so the count stays at 19.
  StoreCurrentCity(list, s, ini);
  EXPECT_EQ(ini.stored.size(), 19u);
  s.SetCity("  ");
  EXPECT_FALSE(list.Remember(s));
  // Model 15 remembers the city on save and model 16 on build. Model 10 does neither.
  EXPECT_TRUE(RemembersCityOnSave(15));
  EXPECT_FALSE(RemembersCityOnSave(10));
  EXPECT_TRUE(RemembersCityOnBuild(16));
  EXPECT_FALSE(RemembersCityOnBuild(10));
}

}  // namespace
}  // namespace zrx
