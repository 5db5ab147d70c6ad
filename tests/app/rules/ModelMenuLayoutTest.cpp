/*
 * Tests how the model catalogue is laid out as a menu and which entries are enabled.
 * BuildModelMenuLayout groups neighbouring models of one family under a submenu captioned by the
 * family name. ShownModelCaption and FollowUpModel handle the composite models. ModelEntryEnabled
 * and FamilyGroupEnabled decide what may join, given the model already chosen and a count.
 */
#include "app/core/ModelMenuLayout.h"

#include "model/ZRXModel.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// FamilyName is built from the family number, so a group caption reads, for example, "Семейство
// 3".
TZRXModel Model(const char* description, uint8_t family, int outputs, uint32_t flags = 0) {
  TZRXModel m;
  m.Description = description;
  m.Family = family;
  m.FamilyName = "Семейство " + std::to_string(family);
  m.Outputs.resize(outputs);
  m.Flags = flags;
  return m;
}

// Entries 1 and 2 are both family 3 and adjacent, so they become one group with catalogueIndex -1.
// Entry 4 is also family 3 but follows a family-9 entry, so it stays a plain item. Captions get
// the output count appended, e.g. "ZRX-1 (8 вых.)".
TEST(ModelMenuLayout, NeighboursOfOneFamilyShareASubMenu) {
  const TZRXModel models[] = {Model("ZRX-1", 0, 8), Model("ZRX-3.2Н", 3, 24), Model("ZRX-3.4Н", 3, 48),
                              Model("KVQ-16 (16 вых.)", 9, 16), Model("ZRX-9", 3, 12)};
  std::vector<const TZRXModel*> ptrs;
  for (const auto& m : models) ptrs.push_back(&m);
  const auto menu = BuildModelMenuLayout(ptrs);
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].caption, "ZRX-1 (8 вых.)");
  EXPECT_EQ(menu[0].catalogueIndex, 0);
  EXPECT_EQ(menu[1].caption, "Семейство 3");
  EXPECT_EQ(menu[1].catalogueIndex, -1);
  ASSERT_EQ(menu[1].children.size(), 2u);
  EXPECT_EQ(menu[1].children[1].catalogueIndex, 2);
  EXPECT_EQ(menu[2].caption, "KVQ-16 (16 вых.)");  // already names its outputs
  EXPECT_EQ(menu[3].catalogueIndex, 4);            // same family, but not a neighbour
  EXPECT_TRUE(menu[3].children.empty());
}

// The count in the caption is doubled for the .4Н and .6Н models (24 to 48, 32 to 64) and kept for
// .2Н.
TEST(ModelMenuLayout, CompositeModelsShowTheirTotal) {
  EXPECT_EQ(ShownModelCaption("ZRX-3.4Н (24 вых.)"), "ZRX-3.4Н (48 вых.)");
  EXPECT_EQ(ShownModelCaption("ZRX-3.6Н (32 вых.)"), "ZRX-3.6Н (64 вых.)");
  EXPECT_EQ(ShownModelCaption("ZRX-3.2Н (24 вых.)"), "ZRX-3.2Н (24 вых.)");
}

// The follow-up is looked up by description within the composite's family. foreign has the right
// name but family 4, so it is never picked. Without a matching half, the composite itself is
// returned, and with neither, null.
TEST(ModelMenuLayout, FollowUpOfACompositeModel) {
  const TZRXModel half = Model("ZRX-3.2Н", 3, 24), composite = Model("ZRX-3.4Н", 3, 24),
                  foreign = Model("ZRX-3.2Н", 4, 24);
  std::vector<const TZRXModel*> withHalf{&foreign, &composite, &half};
  EXPECT_EQ(FollowUpModel(withHalf, composite, "ZRX-3.2Н"), &half);
  // Only the composite itself: it is shown as "ZRX-3.2Н" and makes its own second half.
  std::vector<const TZRXModel*> alone{&foreign, &composite};
  EXPECT_EQ(FollowUpModel(alone, composite, "ZRX-3.2Н"), &composite);
  std::vector<const TZRXModel*> none{&foreign};
  EXPECT_EQ(FollowUpModel(none, composite, "ZRX-3.2Н"), nullptr);
}

// With no model chosen, a non-cascade model is allowed. A second cascade model of the same family
// is allowed at counts 1 and 2 but not 3. A non-cascade model on either side, or another family,
// is refused. A family group is enabled with no model chosen, or for the chosen model's own
// family.
TEST(ModelMenuLayout, WhatMayJoinTheProject) {
  const TZRXModel a = Model("A", 3, 8, mfCascade), b = Model("B", 3, 8, mfCascade), c = Model("C", 3, 8),
                  other = Model("D", 4, 8, mfCascade);
  EXPECT_TRUE(ModelEntryEnabled(c, nullptr, 0));
  EXPECT_TRUE(ModelEntryEnabled(b, &a, 1));
  EXPECT_TRUE(ModelEntryEnabled(b, &a, 2));
  EXPECT_FALSE(ModelEntryEnabled(b, &a, 3));
  EXPECT_FALSE(ModelEntryEnabled(c, &a, 1));
  EXPECT_FALSE(ModelEntryEnabled(a, &c, 1));
  EXPECT_FALSE(ModelEntryEnabled(other, &a, 1));
  EXPECT_TRUE(FamilyGroupEnabled(4, nullptr));
  EXPECT_FALSE(FamilyGroupEnabled(4, &a));
  EXPECT_TRUE(FamilyGroupEnabled(3, &a));
}

}  // namespace
}  // namespace zrx
