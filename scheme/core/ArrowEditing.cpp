/*
 * Implements the point edits on a trajectory's nominal points. Every sum or product is done in 64
 * bits and narrowed through Clamp32, so no intermediate step wraps around 32 bits. InsertPoint and
 * DeletePoint leave the points untouched when they return -1.
 */
#include "scheme/core/ArrowEditing.h"

#include <algorithm>
#include <limits>

namespace zrx::scheme {
namespace {

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Delphi's div: truncation towards zero, as C++ does.
int64_t Half(int64_t v) { return v / 2; }

// The inserted point always gets radius 0. Example: (10,3) and (21,8) give (15,5).
TqzArrowPoint Midpoint(const TqzArrowPoint& a, const TqzArrowPoint& b) {
  return {Clamp32(Half(int64_t{a.X} + b.X)), Clamp32(Half(int64_t{a.Y} + b.Y)), 0};
}

}  // namespace

TRect PointBounds(const TqzArrowPoints& points) {
  if (points.Points.empty()) return {};
  TRect b{points.Points[0].X, points.Points[0].Y, points.Points[0].X, points.Points[0].Y};
  for (const TqzArrowPoint& p : points.Points) {
    b.Left = std::min<int64_t>(b.Left, p.X);
    b.Top = std::min<int64_t>(b.Top, p.Y);
    b.Right = std::max<int64_t>(b.Right, p.X);
    b.Bottom = std::max<int64_t>(b.Bottom, p.Y);
  }
  return b;
}

int InsertPoint(TqzArrowPoints& points, int current) {
  const int n = points.Count();
  if (current < 0 || current >= n || n < 2 || n >= TqzArrowPoints::MaxPoints) return -1;
  auto& p = points.Points;
  if (current == 0) {
    p.insert(p.begin() + 1, Midpoint(p[0], p[1]));
    return 1;
  }
  const auto at = static_cast<size_t>(current);
  p.insert(p.begin() + current, Midpoint(p[at - 1], p[at]));
  return current;
}

// After the erase there are n − 1 points, so n − 2 is the last index. Deleting the last of four
// points (current 3) makes index 2 current, while deleting index 1 keeps index 1, now the old
// point 2.
int DeletePoint(TqzArrowPoints& points, int current) {
  const int n = points.Count();
  if (n <= 2 || current < 0 || current >= n) return -1;
  points.Points.erase(points.Points.begin() + current);
  return std::min(current, n - 2);
}

// Example: bounds 10 to 15 give c = 12, so x 10 becomes 14 and x 15 becomes 9. With an odd width
// the mirrored points shift one unit left.
void FlipHorizontally(TqzArrowPoints& points) {
  const TRect b = PointBounds(points);
  const int64_t c = b.Left + Half(b.Right - b.Left);
  for (TqzArrowPoint& p : points.Points) p.X = Clamp32(2 * c - p.X);
}

void FlipVertically(TqzArrowPoints& points) {
  const TRect b = PointBounds(points);
  const int64_t c = b.Top + Half(b.Bottom - b.Top);
  for (TqzArrowPoint& p : points.Points) p.Y = Clamp32(2 * c - p.Y);
}

void Reverse(TqzArrowPoints& points) { std::reverse(points.Points.begin(), points.Points.end()); }

void ChangeRadius(TqzArrowPoint& point, int delta) {
  point.R = static_cast<int16_t>(std::clamp<int64_t>(int64_t{point.R} + delta, 0, std::numeric_limits<int16_t>::max()));
}

// Example: from 0..100 to 0..50, x 40 becomes 0 + MulDiv(40, 50, 100) = 20.
void MapPoints(TqzArrowPoints& points, const TRect& from, const TRect& to) {
  for (TqzArrowPoint& p : points.Points) {
    p.X = Clamp32(p.X == from.Left || from.Width() == 0 ? to.Left
                                                        : to.Left + MulDiv(p.X - from.Left, to.Width(), from.Width()));
    p.Y = Clamp32(p.Y == from.Top || from.Height() == 0 ? to.Top
                                                        : to.Top + MulDiv(p.Y - from.Top, to.Height(), from.Height()));
  }
}

}  // namespace zrx::scheme
