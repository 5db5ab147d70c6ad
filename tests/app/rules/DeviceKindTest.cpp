/*
 * Checks the table behind KindInfo (title word, file extension, first page, group) for a sample of
 * kinds. It also checks that entry k always reports kind k, and covers DeviceKindForModel,
 * DeviceKindFromInt, menu visibility and HasProjectFile.
 */
#include "app/core/DeviceKind.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// Expected table values for one kind; an empty extension is compared as an empty C string through
// EXPECT_STREQ.
struct KindRow {
  TDeviceKind kind;
  const char* titleWord;
  const char* extension;
  PageKind firstPage;
  DeviceGroup group;
};

TEST(DeviceKind, TableMatchesTheKinds) {
  const KindRow rows[] = {
      {dkZRX, "Конфигуратор ZRX", ".zrx", pkControllers, DeviceGroup::Controller},
      {dkPZW, "Конфигуратор PZW", ".snv", pkCheeper, DeviceGroup::Sound},
      {dkDTB, "Конфигуратор DTB", "", pkDTB, DeviceGroup::Frame},
      {dkSNVM, "Конфигуратор SNV", ".snv", pkCheeper, DeviceGroup::Sound},
      {dkTBQ, "Конфигуратор SNV", ".trf", pkCheeper, DeviceGroup::Sound},
      {dkEWQ, "Конфигуратор QVN", ".ewq", pkEWQ, DeviceGroup::Frame},
      {dkUQB, "Конфигуратор UQB", "", pkUPS, DeviceGroup::Frame},
      {dkZRXGroupC, "Конфигуратор ZRX", ".zrx", pkControllers, DeviceGroup::Controller},
      {dkVX3, "Конфигуратор VX-3", ".vx3", pkCheeper, DeviceGroup::Sound},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(KindInfo(r.kind).name);
    const auto& info = KindInfo(r.kind);
    EXPECT_EQ(info.kind, r.kind);
    EXPECT_STREQ(info.titleWord, r.titleWord);
    EXPECT_STREQ(info.extension, r.extension);
    EXPECT_EQ(info.firstPage, r.firstPage);
    EXPECT_EQ(info.group, r.group);
  }
  // Every row sits at its own index, so the table cannot drift out of order.
  for (int k = 0; k < kDeviceKindCount; ++k) EXPECT_EQ(KindInfo(TDeviceKind(k)).kind, k);
  // TBQ has a table row but is kept out of the menu.
  EXPECT_FALSE(KindInfo(dkTBQ).menuVisible);
  EXPECT_FALSE(HasProjectFile(dkSQZ));
}

TEST(DeviceKind, ModelChoosesControllerKind) {
  // Models 15 and 16 choose group B and 19 chooses group C; the other numbers tried, 18 and 0,
  // fall back to dkZRX.
  EXPECT_EQ(DeviceKindForModel(15), dkZRXGroupB);
  EXPECT_EQ(DeviceKindForModel(16), dkZRXGroupB);
  EXPECT_EQ(DeviceKindForModel(19), dkZRXGroupC);
  EXPECT_EQ(DeviceKindForModel(18), dkZRX);
  EXPECT_EQ(DeviceKindForModel(0), dkZRX);
}

TEST(DeviceKind, StoredValueOutsideRangeIsTrafficObject) {
  // A stored integer outside the table (-1, 15, 255) becomes dkZRX, while 14 still maps to dkVX3.
  EXPECT_EQ(DeviceKindFromInt(-1), dkZRX);
  EXPECT_EQ(DeviceKindFromInt(15), dkZRX);
  EXPECT_EQ(DeviceKindFromInt(255), dkZRX);
  EXPECT_EQ(DeviceKindFromInt(14), dkVX3);
}

}  // namespace
}  // namespace zrx
