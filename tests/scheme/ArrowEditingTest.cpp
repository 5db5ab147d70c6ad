/*
 * Tests the point edits on arrows (flipping, reversing, inserting and deleting points, radius
 * steps and proportional resizing) and the scheme rules that keep elements inside a 198-pixel
 * client when they are moved, turned by quarter turns and resized by their handles. Each table
 * case starts from a fresh TqzArrowPoints built by Points, so no case sees another's edits.
 */
#include "scheme/core/ArrowEditing.h"

#include <gtest/gtest.h>

#include "scheme/core/SchemeRules.h"

namespace zrx::scheme {
namespace {

using P = std::vector<TqzArrowPoint>;

// Heads default to one at the end only.
TqzArrowPoints Points(P pts, uint8_t heads = TqzArrowPoints::EndHead) {
  TqzArrowPoints p;
  p.Points = std::move(pts);
  p.HeadFlags = heads;
  return p;
}

TEST(ArrowEditing, FlipAndReverse) {
  const struct {
    const char* what;
    void (*edit)(TqzArrowPoints&);
    P before, after;
  } cases[] = {
      // Centre 10 + (51 − 10) div 2 = 30.
      {"horizontal", &FlipHorizontally, {{10, 50, 0}, {10, 10, 20}, {51, 10, 0}}, {{50, 50, 0}, {50, 10, 20}, {9, 10, 0}}},
      {"vertical", &FlipVertically, {{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}, {{10, 10, 0}, {10, 50, 20}, {50, 50, 0}}},
      // Centre −5 + 5 div 2 = −3: an odd box shifts by one.
      {"vertical, negative", &FlipVertically, {{0, -5, 0}, {0, 0, 0}}, {{0, -1, 0}, {0, -6, 0}}},
      {"reverse keeps each radius", &Reverse, {{10, 50, 1}, {10, 10, 20}, {50, 10, 3}},
       {{50, 10, 3}, {10, 10, 20}, {10, 50, 1}}},
  };
  // Every case, reverse included, must leave the head flags as they were.
  for (const auto& c : cases) {
    TqzArrowPoints p = Points(c.before);
    c.edit(p);
    EXPECT_EQ(p.Points, c.after) << c.what;
    EXPECT_EQ(p.HeadFlags, TqzArrowPoints::EndHead) << c.what << ": heads stay at their ends";
  }
}

TEST(ArrowEditing, InsertAndDeletePoints) {
  TqzArrowPoints p = Points({{10, 10, 0}, {21, 31, 0}, {50, 50, 0}});
  // After the first point: midpoint to the next one.
  EXPECT_EQ(InsertPoint(p, 0), 1);
  EXPECT_EQ(p.Points[1], (TqzArrowPoint{15, 20, 0}));
  // Otherwise before the current one.
  EXPECT_EQ(InsertPoint(p, 3), 3);
  EXPECT_EQ(p.Points[3], (TqzArrowPoint{35, 40, 0}));
  EXPECT_EQ(p.Count(), 5);
  // -1 means no current point: nothing is inserted and -1 comes back.
  EXPECT_EQ(InsertPoint(p, -1), -1);

  // Deleting the last point makes the new last one current.
  EXPECT_EQ(DeletePoint(p, 4), 3);
  EXPECT_EQ(DeletePoint(p, 1), 1);
  EXPECT_EQ(DeletePoint(p, 0), 0);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(DeletePoint(p, 0), -1) << "two points stay";

  // The 77th point is refused: no reader would take it back.
  TqzArrowPoints full = Points(P(TqzArrowPoints::MaxPoints, {1, 1, 0}));
  // A full arrow takes no new point and keeps its count.
  EXPECT_EQ(InsertPoint(full, 1), -1);
  EXPECT_EQ(full.Count(), TqzArrowPoints::MaxPoints);
}

// The radius stays between 0 and INT16_MAX.
TEST(ArrowEditing, RadiusChangesStopAtZero) {
  TqzArrowPoint p{0, 0, 1};
  ChangeRadius(p, -1);
  EXPECT_EQ(p.R, 0);
  ChangeRadius(p, -1);
  EXPECT_EQ(p.R, 0);
  p.R = -9;  // as a file may hold it
  ChangeRadius(p, 1);
  // A negative stored radius goes up to 0, not to -8.
  EXPECT_EQ(p.R, 0);
  p.R = INT16_MAX;
  ChangeRadius(p, 1);
  // At INT16_MAX a further step is ignored rather than wrapping.
  EXPECT_EQ(p.R, INT16_MAX);
}

// Each point keeps its relative place inside the box: in "rounding", 1 of 3 becomes 4/3, rounded
// to 1.
TEST(ArrowEditing, ResizeMapsPointsProportionally) {
  const struct {
    const char* what;
    P before;
    TRect to;
    P after;
  } cases[] = {
      {"wider", {{10, 10, 0}, {20, 30, 5}, {30, 10, 0}}, {10, 10, 50, 30}, {{10, 10, 0}, {30, 30, 5}, {50, 10, 0}}},
      {"moved and halved", {{10, 10, 0}, {30, 30, 0}}, {0, 0, 10, 10}, {{0, 0, 0}, {10, 10, 0}}},
      {"zero width keeps the new left", {{5, 0, 0}, {5, 10, 0}}, {7, 0, 17, 20}, {{7, 0, 0}, {7, 20, 0}}},
      {"rounding", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}, {0, 0, 4, 4}, {{0, 0, 0}, {1, 1, 0}, {4, 4, 0}}},
  };
  for (const auto& c : cases) {
    TqzArrowPoints p = Points(c.before);
    MapPoints(p, PointBounds(p), c.to);
    EXPECT_EQ(p.Points, c.after) << c.what;
  }
}

// Left and top may go down to 3; right and bottom plus 2 must stay below 198. A move that breaks
// this becomes a one-pixel step back inward.
TEST(SchemeRules, MoveRule) {
  const TRect client{0, 0, 198, 198};
  const TRect r{10, 20, 30, 40};
  const struct {
    int64_t dx, dy;
    TPt step;
  } cases[] = {
      {-7, 0, {-7, 0}},    // left side at 3: still clear
      {-8, 0, {1, 0}},     // left side at 2: pushed back
      {0, -18, {0, 1}},    // top side at 2
      {165, 0, {165, 0}},  // right side at 195
      {166, 0, {-1, 0}},   // right side at 196 + 2 reaches the edge
      {0, 156, {0, -1}},
      {3, -4, {3, -4}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepInside(r, c.dx, c.dy, client), c.step) << c.dx << "," << c.dy;
}

// In a 198 box a quarter turn maps (x,y) to (198−y, x): (10,20) goes to (178,10). 180 gives
// (198−x, 198−y), 270 gives (y, 198−x), and 45 changes nothing.
TEST(SchemeRules, QuarterTurns) {
  const struct {
    int angle;
    TPt to;
    TRect rect;
  } cases[] = {
      {90, {178, 10}, {146, 10, 178, 42}},
      {180, {188, 178}, {156, 146, 188, 178}},
      {270, {20, 188}, {20, 156, 52, 188}},
      {45, {10, 20}, {10, 20, 42, 52}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RotatePoint({10, 20}, c.angle, 198), c.to) << c.angle;
    // Corner-wise, but never inside out.
    EXPECT_EQ(RotateRect({10, 20, 42, 52}, c.angle, 198), c.rect) << c.angle;
  }
  EXPECT_FALSE(IsQuarterTurn(45));
}

// Unlike moves, a resize may reach the client edge itself: handle 8 stops at 198, handle 11 at 0.
TEST(SchemeRules, HandlesResizeTheirSidesWithinTheClient) {
  const TRect client{0, 0, 198, 198};
  const TRect r{10, 20, 30, 40};
  EXPECT_EQ(ResizeByHandle(r, 4, -3, -4, client), (TRect{7, 16, 30, 40}));
  EXPECT_EQ(ResizeByHandle(r, 5, 9, -4, client), (TRect{10, 16, 30, 40}));
  EXPECT_EQ(ResizeByHandle(r, 8, 500, 500, client), (TRect{10, 20, 198, 198}));
  EXPECT_EQ(ResizeByHandle(r, 11, -50, 0, client), (TRect{0, 20, 30, 40}));
  // Hit 1 is the move area, so no side changes.
  EXPECT_EQ(ResizeByHandle(r, 1, 5, 5, client), r);
  EXPECT_EQ(CursorForHit(2), TCursorShape::Cross);
  EXPECT_EQ(CursorForHit(6), TCursorShape::DiagonalUp);
  EXPECT_EQ(CursorForHit(11), TCursorShape::Horizontal);
  EXPECT_EQ(CursorForHit(1), TCursorShape::Move);
}

}  // namespace
}  // namespace zrx::scheme
