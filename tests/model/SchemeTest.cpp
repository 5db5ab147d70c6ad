#include "model/Scheme.h"

#include <gtest/gtest.h>

#include "model/Cp1251.h"
#include "model/Project.h"

namespace zrx {
namespace {

// One trend per direction: group g belongs to direction g.
struct TSchemeProject {
  TProject p;
  explicit TSchemeProject(int directions) {
    for (int d = 0; d < directions; ++d) p.AddTrendGroup(0, false);
  }
  TScheme& s() { return p.Scheme(); }
};

TEST(Scheme, GroupsFollowTheDirectionsAndTakeTheirObjectsAlong) {
  TSchemeProject f(3);
  ASSERT_EQ(f.p.TrendCount(), 3);
  ASSERT_EQ(f.s().GroupCount(), 3);
  for (int g = 0; g < 3; ++g) EXPECT_EQ(f.s().GroupTrend(g), f.p.TrendByIndex(g));
  auto* a0 = f.s().Add<TqzArrow>(0);
  auto* a1 = f.s().Add<TqzArrow>(1);
  auto* a2 = f.s().Add<TqzImage>(2);

  f.p.DeleteTrendGroup(1);
  ASSERT_EQ(f.s().GroupCount(), 2);
  EXPECT_EQ(f.s().DrawingOrder(), (std::vector<TqzSchemeObject*>{a0, a2}));
  EXPECT_EQ(f.s().GroupOf(a1), -1);
  EXPECT_EQ(f.s().GroupOf(a2), 1);
  EXPECT_EQ(f.s().GroupTrend(1), f.p.TrendByIndex(1));

  // A new direction comes last with an empty group.
  f.p.AddTrendGroup(0, false);
  ASSERT_EQ(f.s().GroupCount(), 3);
  EXPECT_EQ(f.s().ObjectCount(2), 0);
  EXPECT_EQ(f.s().GroupTrend(2), f.p.TrendByIndex(2));

  f.p.Clear();
  EXPECT_EQ(f.s().GroupCount(), 0);
  EXPECT_FALSE(f.s().HasObjects());
}

TEST(Scheme, LabelsTakeTheirTrendNameWhenTheTrendListChanges) {
  TSchemeProject f(2);
  auto* first = f.s().Add<TqzTrendLabel>(0);
  auto* second = f.s().Add<TqzTrendLabel>(1);
  first->Text = second->Text = "old";
  const std::string secondName = Utf8ToCp1251(f.p.TrendName(*f.p.TrendByIndex(1))).bytes;
  f.p.DeleteTrendGroup(0);
  ASSERT_EQ(f.s().TotalCount(), 1);
  // The direction now numbered 1 gives its label its new name.
  EXPECT_NE(second->Text, "old");
  EXPECT_EQ(second->Text, Utf8ToCp1251(f.p.TrendName(*f.p.TrendByIndex(0))).bytes);
  EXPECT_NE(second->Text, secondName);
}

TEST(Scheme, DrawingOrderAndGroupOrder) {
  TSchemeProject f(2);
  auto* a = f.s().Add<TqzArrow>(0);
  auto* b = f.s().Add<TqzTrendLabel>(0);
  auto* c = f.s().Add<TqzImage>(1);
  using V = std::vector<TqzSchemeObject*>;
  EXPECT_EQ(f.s().DrawingOrder(), (V{a, b, c}));

  // To the back: first drawn and first of its group.
  f.s().ToBack(b);
  EXPECT_EQ(f.s().DrawingOrder(), (V{b, a, c}));
  EXPECT_EQ(f.s().IndexInGroup(b), 0);
  f.s().ToFront(b);
  EXPECT_EQ(f.s().DrawingOrder(), (V{a, c, b}));
  EXPECT_EQ(f.s().IndexInGroup(b), 1);

  // Dropped on another trend: that trend's last object, drawing order untouched.
  f.s().MoveTo(a, 1, 99);
  EXPECT_EQ(f.s().GroupOf(a), 1);
  EXPECT_EQ(f.s().IndexInGroup(a), 1);
  EXPECT_EQ(f.s().DrawingOrder(), (V{a, c, b}));
  EXPECT_EQ(f.s().ObjectCount(0), 1);

  f.s().Remove(c);
  EXPECT_EQ(f.s().DrawingOrder(), (V{a, b}));
  EXPECT_EQ(f.s().IndexInGroup(a), 0);
  f.s().Remove(c);  // no longer there: nothing happens
  EXPECT_EQ(f.s().TotalCount(), 2);
}

}  // namespace
}  // namespace zrx
