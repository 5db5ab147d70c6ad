/*
 * Checks that the project keeps one LED-light entry for each kind-12 direction, in group order. An
 * entry is dropped together with its direction while the other entries keep their switches, and
 * Clear empties the list. It also checks that each of the four switches sets its own bit in
 * SwitchWord.
 */
#include "model/LedLight.h"

#include <gtest/gtest.h>

#include "model/Project.h"

namespace zrx {
namespace {

TEST(LedLight, EntriesFollowTheirDirections) {
  TProject p;
  p.AddTrendGroup(0, false);
  p.AddTrendGroup(12, false);
  p.AddTrendGroup(12, false);
  ASSERT_EQ(p.LedLight().Count(), 2);
  TTrendGroup* first = p.TrendGroups()[1];
  TTrendGroup* second = p.TrendGroups()[2];
  EXPECT_EQ(p.LedLight()[0].Direction, first);
  EXPECT_EQ(p.LedLight()[0].SwitchWord(), 0u);
  p.LedLight().Find(second)->DarkOnly = true;
  p.LedLight().Find(second)->InCall2 = true;

  // Deleting the first keeps the second's switches.
  p.DeleteTrendGroup(first);
  ASSERT_EQ(p.LedLight().Count(), 1);
  EXPECT_EQ(p.LedLight()[0].Direction, second);
  // DarkOnly and InCall2 together give 0xA, which is bits 1 and 3.
  EXPECT_EQ(p.LedLight()[0].SwitchWord(), 0xAu);

  p.Clear();
  EXPECT_EQ(p.LedLight().Count(), 0);
}

TEST(LedLight, SwitchWordBits) {
  for (int i = 0; i < 4; ++i) {
    TLedLightOptions o;
    o.Switch(i) = true;
    EXPECT_EQ(o.SwitchWord(), 1u << i) << i;
  }
}

}  // namespace
}  // namespace zrx
