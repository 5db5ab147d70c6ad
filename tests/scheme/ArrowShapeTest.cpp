#include "scheme/core/ArrowShape.h"

#include <gtest/gtest.h>

namespace zrx::scheme {
namespace {

TqzArrowPoints Points(std::initializer_list<TqzArrowPoint> pts, uint8_t heads = TqzArrowPoints::EndHead) {
  TqzArrowPoints p;
  p.Points = pts;
  p.HeadFlags = heads;
  return p;
}

// "Направо 2": (10,50) (10,10 R20) (50,10), worked by hand.
TEST(ArrowShape, RightTurnTemplateCorner) {
  const TArrowShape s = ArrowShapeOf(Points({{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}), 1.0);
  ASSERT_EQ(s.Corners.size(), 3u);
  const TCorner& c = s.Corners[1];
  EXPECT_EQ(c.ArcStart, (TPt{10, 30}));
  EXPECT_EQ(c.ArcEnd, (TPt{30, 10}));
  EXPECT_EQ(c.Centre, (TPt{30, 30}));
  EXPECT_EQ(c.MaxR, 40);
  EXPECT_EQ(c.EffectiveR, 20);
  EXPECT_TRUE(c.TurnsClockwise);
  // Ends have no corner.
  EXPECT_EQ(s.Corners[0].ArcStart, s.Corners[0].Point);
  EXPECT_EQ(s.Corners[2].ArcEnd, s.Corners[2].Point);
  EXPECT_EQ(s.Bounds, (TRect{10, 10, 50, 50}));
}

TEST(ArrowShape, RadiusBeyondWhatTheSegmentsAllowAndNone) {
  // R 90 is more than the 40 the corner allows: the whole free length is used.
  const TCorner big = ArrowShapeOf(Points({{10, 50, 0}, {10, 10, 90}, {50, 10, 0}}), 1.0).Corners[1];
  EXPECT_EQ(big.EffectiveR, 40);
  EXPECT_EQ(big.ArcStart, (TPt{10, 50}));
  EXPECT_EQ(big.ArcEnd, (TPt{50, 10}));
  EXPECT_EQ(big.Centre, (TPt{50, 50}));
  // R 0 and a negative stored R: a sharp corner.
  for (int16_t r : {int16_t{0}, int16_t{-7}}) {
    const TCorner sharp = ArrowShapeOf(Points({{10, 50, 0}, {10, 10, r}, {50, 10, 0}}), 1.0).Corners[1];
    EXPECT_FALSE(sharp.HasArc()) << r;
    EXPECT_EQ(sharp.EffectiveR, 0) << r;
  }
  // A left turn ("Налево 1") turns anticlockwise on the screen.
  const TCorner left = ArrowShapeOf(Points({{10, 50, 0}, {50, 50, 90}, {50, 10, 0}}), 1.0).Corners[1];
  EXPECT_FALSE(left.TurnsClockwise);
  EXPECT_EQ(left.EffectiveR, 40);
}

TEST(ArrowShape, ScaledCornersAndStraightLines) {
  const TCorner c = ArrowShapeOf(Points({{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}), 2.0).Corners[1];
  EXPECT_EQ(c.ArcStart, (TPt{20, 60}));
  EXPECT_EQ(c.Centre, (TPt{60, 60}));
  // A point on a straight line has nothing to round.
  const TCorner straight = ArrowShapeOf(Points({{10, 10, 0}, {10, 50, 20}, {10, 90, 0}}), 1.0).Corners[1];
  EXPECT_FALSE(straight.HasArc());
  EXPECT_EQ(straight.MaxR, 0);
}

TEST(ArrowShape, HeadsFollowTheEndSegmentsPastDuplicatePoints) {
  // The last two points coincide: the head still points up, along (10,100) → (10,10).
  const TArrowShape s = ArrowShapeOf(Points({{10, 100, 0}, {10, 10, 0}, {10, 10, 0}}), 1.0);
  ASSERT_TRUE(s.HasEndHead);
  EXPECT_EQ(s.EndHead[0], (TPt{10, 10}));
  EXPECT_EQ(s.EndHead[2], (TPt{10, 0}));  // the tip, 10 pixels on
  EXPECT_FALSE(s.HasStartHead);
  // Both heads on a pedestrian crossing.
  const TArrowShape both =
      ArrowShapeOf(Points({{20, 100, 0}, {20, 10, 0}}, TqzArrowPoints::EndHead | TqzArrowPoints::StartHead), 1.0);
  ASSERT_TRUE(both.HasStartHead);
  EXPECT_EQ(both.StartHead[2], (TPt{20, 110}));
  // One point or all at one place: markers only, no head.
  EXPECT_FALSE(ArrowShapeOf(Points({{5, 5, 0}}), 1.0).HasEndHead);
  EXPECT_FALSE(ArrowShapeOf(Points({{5, 5, 0}, {5, 5, 0}}), 1.0).HasEndHead);
  EXPECT_TRUE(ArrowShapeOf(Points({}), 1.0).Corners.empty());
}

TEST(ArrowShape, HandlesSitBeyondThePen) {
  const auto h = HandleRects({10, 20, 50, 60});
  EXPECT_EQ(h[0], (TRect{1, 11, 7, 17}));      // top-left
  EXPECT_EQ(h[1], (TRect{27, 11, 33, 17}));    // top-centre
  EXPECT_EQ(h[4], (TRect{53, 63, 59, 69}));    // bottom-right
  EXPECT_EQ(h[7], (TRect{1, 37, 7, 43}));      // left-centre
}

TEST(ArrowShape, StrokeContainsItsLineCornersAndHead) {
  const TArrowShape s = ArrowShapeOf(Points({{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}), 1.0);
  EXPECT_TRUE(ArrowShapeContains(s, {10, 45}));
  EXPECT_TRUE(ArrowShapeContains(s, {11, 40}));
  EXPECT_TRUE(ArrowShapeContains(s, {40, 10}));
  EXPECT_TRUE(ArrowShapeContains(s, {57, 10}));  // in the head
  EXPECT_FALSE(ArrowShapeContains(s, {10, 10}));  // the corner is cut
  EXPECT_FALSE(ArrowShapeContains(s, {30, 30}));
}

}  // namespace
}  // namespace zrx::scheme
