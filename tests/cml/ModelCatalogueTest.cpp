/*
 * Tests the model catalogue. A suite-wide fixture loads the shipped plug-ins once and checks their
 * order, copied data, channel masks, revision numbers and display names. Other tests copy faulty
 * or shipped plug-ins into temporary folders to check each error text, the loading order and the
 * folder rules. The rest build catalogues from hand-made models to check sort keys, lookups, flag
 * bits and output capabilities.
 */
#include "model/ModelCatalogue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::FaultyFolder;
using test::TTempFolder;

// Several faulty plug-ins must give exactly this text, so it is shared.
constexpr char kObsolete[] = "Библиотека устарела и не поддерживается в данной версии.";
constexpr char kTooNew[] = "Библиотека требует более новую версию конфигуратора.";

// Keeps iteration order, so comparing the result checks the catalogue's order as well as its
// content.
std::vector<int32_t> Ids(const TModelCatalogue& catalogue) {
  std::vector<int32_t> ids;
  for (const auto& m : catalogue) ids.push_back(m.InternalID);
  return ids;
}

// Fills only the fields the sort and lookup tests read; everything else keeps its default.
TZRXModel Model(uint8_t family, const std::string& description, int32_t id = 0, uint8_t revision = 0) {
  TZRXModel m;
  m.Family = family;
  m.Description = description;
  m.InternalID = id;
  m.Revision = revision;
  return m;
}

class ShippedCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // errors_ is allocated and assigned while the argument is evaluated, before LoadModelCatalogue
    // runs. Loading happens once for the whole suite.
    catalogue_ = new TModelCatalogue(LoadModelCatalogue(BinFolder(), *(errors_ = new std::vector<std::string>)));
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    delete errors_;
  }
  // Throws instead of returning null, so a missing model fails with its id rather than crashing on
  // a null reference.
  const TZRXModel& Get(int32_t id) {
    const TZRXModel* m = catalogue_->FindByInternalID(id);
    if (!m) throw std::runtime_error("model " + std::to_string(id) + " not shipped");
    return *m;
  }
  static TModelCatalogue* catalogue_;
  static std::vector<std::string>* errors_;
};
TModelCatalogue* ShippedCatalogue::catalogue_ = nullptr;
std::vector<std::string>* ShippedCatalogue::errors_ = nullptr;

TEST_F(ShippedCatalogue, LoadsEveryPluginInMenuOrder) {
  // The streamed (*errors_)[0] is evaluated only when the expectation fails, that is when the list
  // is not empty.
  EXPECT_TRUE(errors_->empty()) << (*errors_)[0];
  // KVQ (family 9) first, then families 4, 3, 2, 1; descriptions alphabetical within a family.
  EXPECT_EQ(Ids(*catalogue_), (std::vector<int32_t>{10, 15, 16, 19, 7, 8, 18, 20, 3, 4, 5, 6, 0, 1, 2}));
}

TEST_F(ShippedCatalogue, CopiesThePluginDataAndConvertsTexts) {
  const TZRXModel& m = Get(20);
  EXPECT_EQ(m.Revision, 8);
  EXPECT_EQ(m.Family, 3);
  EXPECT_EQ(m.FamilyName, "ZRX-3");
  EXPECT_EQ(m.Description, "ZRX-3.6Н");  // Cyrillic Н, from 1251 byte 0xCD
  // 0xE9FF equals 59903, the value the JSON tool test expects for the same model.
  EXPECT_EQ(m.Flags, 0xE9FFu);
  EXPECT_EQ(m.MaxRAMSize, 65536u);
  EXPECT_EQ(m.MaxWorkCyclesCount, 32);
  EXPECT_EQ(m.MaxDayplanItemsCount, 24);
  EXPECT_EQ(m.MaxYearplanItemsCount, 64);
  ASSERT_EQ(m.Inputs.size(), 2u);
  EXPECT_EQ(m.Inputs[1].Index, 1);
  ASSERT_EQ(m.Outputs.size(), 32u);

  struct Expected {
    int index;
    const char* text;
    uint8_t caps;
  };
  // Each output's plug-in name must appear both as PluginDescription and as the initial
  // Description.
  for (const Expected& e : {Expected{0, "К1", ocRedMonitor}, Expected{1, "Ж1", ocPlain},
                            Expected{2, "З1", ocGreenMonitor}, Expected{29, "З10", ocGreenMonitor},
                            Expected{31, "Д2", ocGreenMonitor}}) {
    const TZRXModelOutput& o = m.Outputs[e.index];
    EXPECT_EQ(o.Index, e.index);
    EXPECT_EQ(o.PluginDescription, e.text);
    EXPECT_EQ(o.Description, e.text);
    EXPECT_EQ(o.Capabilities, e.caps) << e.text;
  }
  // Dimmable outputs of KVQ-2Д carry capability 8 beside the lamp monitoring; its yellow
  // lamps stay plain, or no new direction would get them.
  EXPECT_EQ(Get(16).Outputs[0].Capabilities, ocRedMonitor | ocFourthOption);
  EXPECT_EQ(Get(16).Outputs[1].Capabilities, ocPlain);
}

TEST_F(ShippedCatalogue, ChannelMasksFollowTheOldOutputOrder) {
  // Entry o is where an output stored at index o by an old project sits today; on these boards
  // that old index is the output's channel.
  const std::vector<int> sixteen = {0, 3, 6, 9, 12, 14, 1, 4, 7, 10, 2, 5, 8, 11, 13, 15};
  // Old index o = 8c + i in three groups of eight lands at 3i + c. Old index 1 (c=0, i=1) sits at
  // 3, and old index 8 (c=1, i=0) sits at 1.
  std::vector<int> twentyFour, thirtyTwo, identity;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 8; ++i) twentyFour.push_back(3 * i + c);
  // Thirty outputs in three groups of ten follow the same rule; old indices 30 and 31 stay in
  // place.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 10; ++i) thirtyTwo.push_back(3 * i + c);
  thirtyTwo.insert(thirtyTwo.end(), {30, 31});
  for (int i = 0; i < 32; ++i) identity.push_back(i);

  const std::vector<std::pair<std::vector<int32_t>, const std::vector<int>*>> rows = {
      {{0, 3, 4}, &sixteen}, {{1, 7}, &twentyFour}, {{2, 8}, &thirtyTwo}, {{5}, &identity}};
  for (const auto& [ids, remap] : rows) {
    for (int32_t id : ids) {
      const TZRXModel& m = Get(id);
      // Sizes must match before the loop indexes Outputs through the table.
      ASSERT_EQ(m.Outputs.size(), remap->size()) << id;
      for (size_t o = 0; o < remap->size(); ++o)
        EXPECT_EQ(m.Outputs[(*remap)[o]].Mask, 1u << o) << "model " << id << " old index " << o;
    }
  }
  // Every model drives each channel through one output at most.
  for (const auto& m : *catalogue_) {
    // seen accumulates the masks of earlier outputs, so a shared bit means two outputs drive one
    // channel.
    uint32_t seen = 0;
    for (const auto& o : m.Outputs) {
      EXPECT_EQ(o.Mask & seen, 0u) << m.Description << " " << o.Description;
      seen |= o.Mask;
    }
  }
}

TEST_F(ShippedCatalogue, CoversTheCapabilitiesTheProgramDistinguishes) {
  std::set<size_t> inputCounts;
  std::set<uint32_t> ramSizes;
  bool withoutYearPlan = false, monitoring = false, plain = false;
  for (const auto& m : *catalogue_) {
    inputCounts.insert(m.Inputs.size());
    ramSizes.insert(m.MaxRAMSize);
    withoutYearPlan |= !HasYearPlan(m);
    bool anyMonitor = false;
    for (const auto& o : m.Outputs) anyMonitor |= o.Has(ocRedMonitor) || o.Has(ocGreenMonitor);
    monitoring |= anyMonitor;
    for (const auto& o : m.Outputs) plain |= o.Capabilities == ocPlain;
  }
  // The shipped set must include boards with exactly zero, one and two inputs.
  EXPECT_EQ(inputCounts, (std::set<size_t>{0, 1, 2}));
  EXPECT_GE(ramSizes.size(), 4u);
  EXPECT_TRUE(withoutYearPlan && monitoring && plain);
  for (int32_t id : {10, 15, 16}) EXPECT_TRUE(Get(id).IsKvqFamily()) << id;
  for (int32_t id : {18, 20}) EXPECT_TRUE(HasCascade(Get(id))) << id;
  EXPECT_NE(catalogue_->FindByInternalID(19), nullptr);
  // Each feature test must hold for some models but not all, so both branches of code that reads
  // it are exercised by real plug-ins.
  for (bool (*has)(const TZRXModel&) : {&HasCalcTransitions, &HasSpecialPhases, &HasExtendedYearPlan,
                                         &HasCallWithExtendedYearPlan, &HasAdaptive, &HasRelativeDayPlan}) {
    int with = 0;
    for (const auto& m : *catalogue_) with += has(m);
    EXPECT_GT(with, 0);
    EXPECT_LT(with, static_cast<int>(catalogue_->Count()));
  }
}

// Each shipped model reports its own number of the status tables, so a configuration read back
// or written from a file finds its model by byte 4; the two models the program programs
// itself take 13 and 14, which send such files to its own programmers.
TEST_F(ShippedCatalogue, RevisionsAreDistinctModelNumbers) {
  // Revisions must fall within 1..15 and be unique, so that a single byte identifies a model.
  std::set<int> seen;
  for (const TZRXModel& m : *catalogue_) {
    EXPECT_GE(m.Revision, 1) << m.Description;
    EXPECT_LE(m.Revision, 15) << m.Description;
    EXPECT_TRUE(seen.insert(m.Revision).second) << m.Description;
  }
  EXPECT_EQ(Get(15).Revision, 13);
  EXPECT_EQ(Get(16).Revision, 14);
  EXPECT_EQ(Get(18).Revision, 7);  // shown as ZRX-3.2Н, the status table's name for 7
  EXPECT_EQ(Get(20).Revision, 8);  // shown as ZRX-3.3Н
}

TEST_F(ShippedCatalogue, FindsByInternalIdAndRevision) {
  ASSERT_NE(catalogue_->FindByInternalID(20), nullptr);
  EXPECT_EQ(catalogue_->FindByInternalID(20)->Description, "ZRX-3.6Н");
  // Id 9 appears nowhere in the shipped order checked above.
  EXPECT_EQ(catalogue_->FindByInternalID(9), nullptr);
  EXPECT_EQ(catalogue_->FindByInternalID(-1), nullptr);
  ASSERT_NE(catalogue_->FindByRevision(10), nullptr);
  EXPECT_EQ(catalogue_->FindByRevision(10)->InternalID, 10);
  // No shipped revision exceeds 15, so 0xFF finds nothing.
  EXPECT_EQ(catalogue_->FindByRevision(0xFF), nullptr);
}

TEST_F(ShippedCatalogue, DisplayNamesOfTheCascadeModels) {
  struct Case {
    int32_t id;
    const char* display;
    const char* base;
  };
  // Only the two cascade models get a different display name; for the others it equals the base
  // description.
  for (const Case& c : {Case{18, "ZRX-3.2Н", "ZRX-3.4Н"}, Case{20, "ZRX-3.3Н", "ZRX-3.6Н"},
                        Case{7, "ZRX-3.24", "ZRX-3.24"}, Case{16, "KVQ-2Д", "KVQ-2Д"}}) {
    EXPECT_EQ(Get(c.id).DisplayName(), c.display);
    EXPECT_EQ(Get(c.id).BaseDescription(), c.base);
  }
  // Only the Cyrillic letter is renamed; a Latin "H" is another model.
  EXPECT_EQ(Model(3, "ZRX-3.6H").DisplayName(), "ZRX-3.6H");
}

TEST(ModelPlugin, EachFaultGivesItsText) {
  struct Case {
    const char* file;
    std::string message;
  };
  const Case cases[] = {
      {"obsolete.cml", kObsolete},  // exports IsCML
      {"version1.cml", kObsolete},  // GetCMLVersion returns 1
      {"noclient.cml", kObsolete},  // no GetLastClientVersion
      {"newer.cml", kTooNew},       // GetLastClientVersion returns 2
      {"noflags.cml", "Функция GetFlags не найдена."},
      {"maskerror.cml", "Функция GetOutputMask вернула ошибку 7."},
  };
  for (const Case& c : cases) {
    try {
      // The result is discarded; reaching the next line means the faulty file was accepted.
      LoadZRXModel(FaultyFolder() + c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const EZRXModelException& e) {
      EXPECT_EQ(e.what(), c.message) << c.file;
    }
  }
  // Not a library at all: the loader's own reason, naming the file.
  try {
    // For a file that is not a library, only the file name in the message is fixed, not the rest
    // of the text.
    LoadZRXModel(FaultyFolder() + "x.cml");
    ADD_FAILURE() << "x.cml loaded";
  } catch (const EZRXModelException& e) {
    EXPECT_NE(std::string(e.what()).find("x.cml"), std::string::npos) << e.what();
  }
  EXPECT_THROW(LoadZRXModel("kvq1.cml"), EZRXModelException);  // never a relative path
}

TEST(ModelCatalogueLoad, FaultyPluginsAreReportedAndTheOthersLoad) {
  TTempFolder dir;
  for (const char* name : {"obsolete.cml", "version1.cml", "noclient.cml", "newer.cml", "noflags.cml",
                           "maskerror.cml", "x.cml"})
    dir.Copy(FaultyFolder() + name, name);
  dir.Copy(BinFolder() + "zrx3-6n.cml", "zrx3-6n.cml");
  dir.Copy(BinFolder() + "kvq1.cml", "kvq1.cml");

  std::vector<std::string> errors;
  // kvq1 (id 10, family 9) sorts before zrx3-6n (id 20, family 3). No faulty file adds a model.
  const TModelCatalogue catalogue = LoadModelCatalogue(dir.Path(), errors);
  EXPECT_EQ(Ids(catalogue), (std::vector<int32_t>{10, 20}));
  const std::string prefix = "Ошибка при загрузке библиотеки ";
  // Errors come in file-name order, maskerror through version1, with x.cml last.
  const std::vector<std::string> expected = {
      prefix + "maskerror.cml.\nФункция GetOutputMask вернула ошибку 7.",
      prefix + "newer.cml.\n" + kTooNew,
      prefix + "noclient.cml.\n" + kObsolete,
      prefix + "noflags.cml.\nФункция GetFlags не найдена.",
      prefix + "obsolete.cml.\n" + kObsolete,
      prefix + "version1.cml.\n" + kObsolete,
  };
  // The extra entry is x.cml, whose reason text comes from the system loader and is not fixed.
  ASSERT_EQ(errors.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(errors[i], expected[i]);
  // rfind at position 0 is a prefix test. The next line requires a reason after the header.
  EXPECT_EQ(errors.back().rfind(prefix + "x.cml.\n", 0), 0u) << errors.back();
  EXPECT_GT(errors.back().size(), (prefix + "x.cml.\n").size());
}

TEST(ModelCatalogueLoad, FallsBackToTheCmlSubfolderOnlyWhenTheFolderGivesNoModel) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // source, name in the folder
    std::vector<int32_t> ids;
    size_t errors;
  };
  // A folder whose only plug-in fails counts as giving no model, so cml/ is read and the failure
  // is still reported. A good plug-in beside the program keeps cml/ unread, so only id 15 appears.
  const std::vector<Case> cases = {
      {"only a subfolder", {{BinFolder() + "kvq1.cml", "cml/kvq1.cml"}}, {10}, 0},
      {"broken beside, good below",
       {{FaultyFolder() + "x.cml", "x.cml"}, {BinFolder() + "kvq1.cml", "cml/kvq1.cml"}}, {10}, 1},
      {"good beside wins",
       {{BinFolder() + "kvq2.cml", "kvq2.cml"}, {BinFolder() + "kvq1.cml", "cml/kvq1.cml"}}, {15}, 0},
      {"nothing anywhere", {}, {}, 0},
  };
  for (const Case& c : cases) {
    // A fresh folder per case, so no files carry over between cases.
    TTempFolder dir;
    for (const auto& [from, name] : c.files) dir.Copy(from, name);
    std::vector<std::string> errors;
    const TModelCatalogue catalogue = LoadModelCatalogue(dir.Path(), errors);
    EXPECT_EQ(Ids(catalogue), c.ids) << c.name;
    EXPECT_EQ(errors.size(), c.errors) << c.name;
  }
}

TEST(ModelCatalogueLoad, SecondLibraryOfTheSameModelIsRefused) {
  TTempFolder dir;
  // Copied as b.cml first, yet a.cml is named as the loaded one: files load in name order, and the
  // later duplicate is refused.
  dir.Copy(BinFolder() + "zrx3-6n.cml", "b.cml");
  dir.Copy(BinFolder() + "zrx3-6n.cml", "a.cml");
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(dir.Path(), errors);
  EXPECT_EQ(Ids(catalogue), std::vector<int32_t>{20});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Ошибка при загрузке библиотеки b.cml.\nМодель с internalID=20 уже загружена из библиотеки a.cml.");
}

TEST(ModelCatalogueLoad, OnlyRegularFilesWithThePluginExtension) {
  TTempFolder dir;
  // The upper-case name still loads, so the extension match ignores case.
  dir.Copy(BinFolder() + "kvq1.cml", "KVQ1.CML");  // a name from a case-insensitive file system
  dir.Copy(BinFolder() + "kvq2.cml", "kvq2.cml.bak");
  dir.MakeFolder("folder.cml");
  // A fifo would block the loader for good if it were opened.
  ASSERT_EQ(mkfifo((dir.Path() + "pipe.cml").c_str(), 0600), 0);
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(dir.Path(), errors);
  EXPECT_EQ(Ids(catalogue), std::vector<int32_t>{10});
  EXPECT_TRUE(errors.empty());
}

TEST(ModelCatalogueLoad, RefusesAFolderThatIsNotAbsolute) {
  // Each non-absolute folder gives an empty catalogue and exactly one error.
  for (const char* folder : {"", "bin", "./"}) {
    std::vector<std::string> errors;
    EXPECT_TRUE(LoadModelCatalogue(folder, errors).Empty()) << folder;
    EXPECT_EQ(errors.size(), 1u) << folder;
  }
}

TEST(ModelSort, FamilyZeroFirstThenFamiliesDownwardsThenDescriptions) {
  const std::vector<TZRXModel> given = {
      Model(3, "zrx-b"), Model(1, "A"),   Model(9, "кв-2"), Model(0, "Z"),     Model(100, "A"),
      Model(3, "ZRX-a"), Model(255, "A"), Model(99, "A"),   Model(9, "КА-1"), Model(0, "A"),
  };
  // Building the catalogue from a vector sorts it.
  const TModelCatalogue catalogue{std::vector<TZRXModel>(given)};
  std::vector<std::pair<int, std::string>> order;
  for (const auto& m : catalogue) order.emplace_back(m.Family, m.Description);
  // Family 0 comes first, then the other families from high to low. Within a family the order
  // ignores case, so "КА-1" precedes "кв-2" because А sorts before В.
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "A"},      {0, "Z"},    {255, "A"},    {100, "A"},    {99, "A"},
      {9, "КА-1"},   {9, "кв-2"}, {3, "ZRX-a"},  {3, "zrx-b"},  {1, "A"},
  };
  EXPECT_EQ(order, expected);
}

TEST(ModelSort, KeysShowTheMinusThousandQuirk) {
  struct Case {
    uint8_t family;
    const char* description;
    const char* key;
  };
  // The key is "-" followed by 1000 − family, then the upper-cased description: family 255 gives
  // "-745" and family 1 gives "-999". As strings, "-745" < "-901" < "-999", so higher families
  // come first.
  for (const Case& c : {Case{0, "zrx-3.6Н", "-1000ZRX-3.6Н"}, Case{1, "кв", "-999КВ"},
                        Case{99, "a", "-901A"}, Case{100, "a", "-900A"}, Case{255, "kvq-2д", "-745KVQ-2Д"}})
    EXPECT_EQ(ModelSortKey(Model(c.family, c.description)), c.key);
  // Family 0 is "-1000": a fourth digit, and '1' sorts before every other leading digit.
  EXPECT_TRUE(ModelSortsBefore(Model(0, "Z"), Model(255, "A")));
  // The family part decides before the description, so "Z" in family 255 still precedes "A" in
  // family 1.
  EXPECT_TRUE(ModelSortsBefore(Model(255, "Z"), Model(1, "A")));
}

TEST(ModelSort, EqualKeysKeepTheirOrder) {
  for (const auto& [first, second] : {std::pair{"abc", "ABC"}, std::pair{"ABC", "abc"}}) {
    // "abc" and "ABC" give equal keys, so the sort must be stable and keep input order in both
    // arrangements.
    const TModelCatalogue catalogue{std::vector<TZRXModel>{Model(2, first, 1), Model(2, second, 2)}};
    EXPECT_EQ(Ids(catalogue), (std::vector<int32_t>{1, 2}));
  }
}

TEST(ModelCatalogue, FindByRevisionTakesTheFirstInCatalogueOrder) {
  const TModelCatalogue catalogue{
      std::vector<TZRXModel>{Model(1, "A", 1, 0x30), Model(3, "B", 2, 0x30), Model(3, "C", 3, 0x31)}};
  ASSERT_NE(catalogue.FindByRevision(0x30), nullptr);
  EXPECT_EQ(catalogue.FindByRevision(0x30)->InternalID, 2);  // family 3 sorts before family 1
  // FindByInternalID is unaffected by shared revisions.
  EXPECT_EQ(catalogue.FindByInternalID(3)->Description, "C");
}

TEST(ModelFlags, EachTestReadsItsOwnBit) {
  struct Case {
    bool (*has)(const TZRXModel&);
    uint32_t flag;
  };
  const Case cases[] = {
      {&HasLampHeating, 0x0001},      {&HasYearPlan, 0x0002},         {&HasCentreLink, 0x0004},
      {&HasCascade, 0x0008},          {&HasSeasonTime, 0x0010},       {&HasKeepDispatchBit, 0x0020},
      {&HasFilterOff, 0x0040},        {&HasCalcTransitions, 0x0080},  {&HasSpecialPhases, 0x0100},
      {&HasRelativeDayPlan, 0x0800},  {&HasExtendedYearPlan, 0x2000}, {&HasCallWithExtendedYearPlan, 0x4000},
      {&HasAdaptive, 0x8000},
  };
  for (const Case& c : cases) {
    TZRXModel only, allBut;
    // Setting only the bit must give true, and setting every other bit must give false. Together
    // these show each test reads exactly its own bit.
    only.Flags = c.flag;
    allBut.Flags = ~c.flag;
    EXPECT_TRUE(c.has(only)) << std::hex << c.flag;
    EXPECT_FALSE(c.has(allBut)) << std::hex << c.flag;
  }
  // The flag name table must have one entry per flag checked here, thirteen in all.
  EXPECT_EQ(std::size(kModelFlagNames), std::size(cases));
}

TEST(ModelOutputs, CapabilitiesFromControlOptions) {
  struct Case {
    uint32_t options;
    uint8_t caps;
  };
  // Option bits 0, 1 and 2 map to the three capabilities. Unknown bits such as 0x10 are ignored
  // and leave the output plain.
  for (const Case& c : {Case{0x0, ocPlain}, Case{0x1, ocRedMonitor}, Case{0x2, ocGreenMonitor},
                        Case{0x4, ocFourthOption}, Case{0x3, ocRedMonitor | ocGreenMonitor},
                        Case{0x7, ocRedMonitor | ocGreenMonitor | ocFourthOption}, Case{0x10, ocPlain}})
    EXPECT_EQ(TZRXModel::CapabilitiesFromCtlOptions(c.options), c.caps) << c.options;
}

}  // namespace
}  // namespace zrx
