/*
 * Turns a trajectory's points into the geometry that painting and hit testing share. ArrowShapeOf
 * scales points and radii, ComputeCorners fits a rounded arc into each interior corner, and
 * HeadPolygon places the heads at the ends. ArrowShapeContains then walks the same corners,
 * sampling each CornerCurve, to decide whether a pixel lies on the stroke. Corners are computed
 * strictly from first to last, because each corner reads where the previous corner's arc ends.
 */
#include "scheme/core/ArrowShape.h"

#include <algorithm>
#include <cmath>

namespace zrx::scheme {
namespace {

// Head outline with the tip at the origin and +X pointing forward; the (10,0) vertex reaches ten
// units beyond the trajectory's end.
constexpr std::array<std::array<double, 2>, 4> HeadTemplate{{{0, 0}, {-3, 6}, {10, 0}, {-3, -6}}};

// Fits the corner at interior index i. c[i - 1] already holds its final arc, while c[i + 1] still
// has ArcStart on its own point, so the whole outgoing segment counts as free. The circle touches
// both segments at distance t from P: with half-angle α at P, h = t·sin α and d = t·cos α, so
// t·h/d = t·tan α is the largest radius that fits. Example: a right angle with t = 10 gives MaxR =
// 10.
void ComputeCorner(std::vector<TCorner>& c, size_t i) {
  TCorner& corner = c[i];
  const TPt P = corner.Point;
  const TPt A = c[i - 1].Point;
  const TPt B = c[i + 1].Point;
  // Reset first so that every early return leaves a corner without an arc, which HasArc then
  // reports as false.
  corner.ArcStart = corner.ArcEnd = corner.Centre = P;
  corner.EffectiveR = corner.MaxR = 0;
  const double L = Distance(P, A);
  if (RoundHalfEven(L) != 0) {
    const double cross = static_cast<double>(B.Y - A.Y) * static_cast<double>(P.X - A.X) -
                         static_cast<double>(B.X - A.X) * static_cast<double>(P.Y - A.Y);
    corner.TurnsClockwise = RoundHalfEven(cross / L) > 0;
  }
  // What the neighbours' own corners already take of the two segments.
  const double freeIn = L - Distance(A, c[i - 1].ArcEnd);
  const double freeOut = Distance(P, B) - Distance(B, c[i + 1].ArcStart);
  const double t = std::max(0.0, std::min(freeIn, freeOut));
  TPt T1 = Towards(P, A, t);
  TPt T2 = Towards(P, B, t);
  const TPt M{(T1.X + T2.X) / 2, (T1.Y + T2.Y) / 2};
  const double h = Distance(T1, T2) / 2;
  const double d = Distance(M, P);
  // Collinear segments, or no free length (t = 0), put M on P: there is no turn to round.
  if (RoundHalfEven(d) == 0) return;
  corner.MaxR = RoundHalfEven(t * h / d);
  if (corner.MaxR == 0) return;
  const int64_t r = std::max<int64_t>(0, corner.R);
  corner.EffectiveR = std::min(r, corner.MaxR);
  double tt = t, dd = d;
  // A smaller requested radius shrinks the tangent distance in proportion; if that rounds to
  // nothing, the corner stays sharp.
  if (r < corner.MaxR) {
    tt = static_cast<double>(r) * t / static_cast<double>(corner.MaxR);
    dd = static_cast<double>(r) * d / static_cast<double>(corner.MaxR);
    if (RoundHalfEven(dd) == 0) {
      corner.EffectiveR = 0;
      return;
    }
    T1 = Towards(P, A, tt);
    T2 = Towards(P, B, tt);
  }
  const double er = static_cast<double>(corner.EffectiveR);
  // The centre lies on the bisector towards M, at the hypotenuse of the right triangle formed by
  // P, the tangent point and the centre.
  corner.Centre = Towards(P, M, std::sqrt(tt * tt + er * er));
  corner.ArcStart = T1;
  corner.ArcEnd = T2;
}

// The nearest point before `index` (stepping by `step`) at another place; none: -1.
long DistinctNeighbour(const std::vector<TCorner>& c, long index, long step) {
  for (long k = index + step; k >= 0 && k < static_cast<long>(c.size()); k += step)
    if (c[static_cast<size_t>(k)].Point != c[static_cast<size_t>(index)].Point) return k;
  return -1;
}

// Distance from p to the closest point of segment ab; a zero-length segment measures to a.
double SegmentDistance(TPt p, TPt a, TPt b) {
  const double vx = static_cast<double>(b.X - a.X), vy = static_cast<double>(b.Y - a.Y);
  const double wx = static_cast<double>(p.X - a.X), wy = static_cast<double>(p.Y - a.Y);
  const double len2 = vx * vx + vy * vy;
  const double s = len2 == 0 ? 0 : std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0);
  return std::hypot(wx - s * vx, wy - s * vy);
}

// Even-odd ray crossing, sampled at the pixel centre. Vertices are integers and py is a
// half-integer, so no edge lies level at py and the division never sees yj == yi.
bool PolygonContains(const std::array<TPt, 4>& poly, TPt p) {
  bool inside = false;
  const double px = static_cast<double>(p.X) + 0.5, py = static_cast<double>(p.Y) + 0.5;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = static_cast<double>(poly[i].X), yi = static_cast<double>(poly[i].Y);
    const double xj = static_cast<double>(poly[j].X), yj = static_cast<double>(poly[j].Y);
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

}  // namespace

// Missing radii count as 0. With fewer than three points no corner is fitted, and every arc point
// stays on its own point.
std::vector<TCorner> ComputeCorners(const std::vector<TPt>& points, const std::vector<int64_t>& radii) {
  std::vector<TCorner> c(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    c[i].Point = c[i].ArcStart = c[i].ArcEnd = c[i].Centre = points[i];
    c[i].R = i < radii.size() ? radii[i] : 0;
  }
  for (size_t i = 1; i + 1 < c.size(); ++i) ComputeCorner(c, i);
  return c;
}

// A zero-length direction leaves the template unturned. Example: from (0,0) to tip (10,0) gives
// (10,0), (7,6), (20,0), (7,-6).
std::array<TPt, 4> HeadPolygon(TPt tip, TPt from) {
  double cs = 1, sn = 0;
  const double length = Distance(from, tip);
  if (length > 0) {
    cs = static_cast<double>(tip.X - from.X) / length;
    sn = static_cast<double>(tip.Y - from.Y) / length;
  }
  std::array<TPt, 4> poly;
  for (size_t k = 0; k < HeadTemplate.size(); ++k) {
    const double x = HeadTemplate[k][0], y = HeadTemplate[k][1];
    poly[k] = {tip.X + RoundHalfEven(x * cs - y * sn), tip.Y + RoundHalfEven(x * sn + y * cs)};
  }
  return poly;
}

// Example: bounds {100,100,200,150} give handles whose left edge is 91 or 203 and whose top edge
// is 91 or 153, with the centre handles at x 147 and y 122. The pen margin keeps the handles off
// the stroke.
std::array<TRect, 8> HandleRects(const TRect& b) {
  const int64_t m = ArrowPenWidth, s = HandleSize;
  const int64_t left = b.Left - m - s, right = b.Right + m, top = b.Top - m - s, bottom = b.Bottom + m;
  const int64_t cx = b.Left + (b.Right - b.Left) / 2 - s / 2, cy = b.Top + (b.Bottom - b.Top) / 2 - s / 2;
  const auto at = [&](int64_t x, int64_t y) { return TRect{x, y, x + s, y + s}; };
  return {at(left, top), at(cx, top),       at(right, top),   at(right, cy),
          at(right, bottom), at(cx, bottom), at(left, bottom), at(left, cy)};
}

TRect MarkerRect(TPt centre) {
  return {centre.X - MarkerSize / 2, centre.Y - MarkerSize / 2, centre.X + MarkerSize / 2, centre.Y + MarkerSize / 2};
}

// A head needs a neighbour at another place. DistinctNeighbour skips duplicates of the end point,
// and when every point coincides no head is made.
TArrowShape ArrowShapeOf(const TqzArrowPoints& points, double factor) {
  std::vector<TPt> pts;
  std::vector<int64_t> radii;
  for (const TqzArrowPoint& p : points.Points) {
    pts.push_back({RoundHalfEven(p.X * factor), RoundHalfEven(p.Y * factor)});
    radii.push_back(RoundHalfEven(p.R * factor));
  }
  TArrowShape shape;
  shape.Corners = ComputeCorners(pts, radii);
  if (!pts.empty()) {
    shape.Bounds = {pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (const TPt& p : pts) {
      shape.Bounds.Left = std::min(shape.Bounds.Left, p.X);
      shape.Bounds.Top = std::min(shape.Bounds.Top, p.Y);
      shape.Bounds.Right = std::max(shape.Bounds.Right, p.X);
      shape.Bounds.Bottom = std::max(shape.Bounds.Bottom, p.Y);
    }
  }
  const long last = static_cast<long>(pts.size()) - 1;
  if (last >= 1) {
    if (points.HasEndHead()) {
      const long from = DistinctNeighbour(shape.Corners, last, -1);
      if (from >= 0) {
        shape.HasEndHead = true;
        shape.EndHead = HeadPolygon(pts[static_cast<size_t>(last)], pts[static_cast<size_t>(from)]);
      }
    }
    if (points.HasStartHead()) {
      const long from = DistinctNeighbour(shape.Corners, 0, +1);
      if (from >= 0) {
        shape.HasStartHead = true;
        shape.StartHead = HeadPolygon(pts[0], pts[static_cast<size_t>(from)]);
      }
    }
  }
  return shape;
}

// Both control points sit 40% of the way from the corner point towards the arc ends. Example:
// Point (0,0) and ArcStart (10,0) put the first control point at (4,0).
std::array<TPt, 4> CornerCurve(const TCorner& c) {
  const auto control = [&](TPt towards) {
    return TPt{c.Point.X + RoundHalfEven(static_cast<double>(towards.X - c.Point.X) / 2.5),
               c.Point.Y + RoundHalfEven(static_cast<double>(towards.Y - c.Point.Y) / 2.5)};
  };
  return {c.ArcStart, control(c.ArcStart), control(c.ArcEnd), c.ArcEnd};
}

bool ArrowShapeContains(const TArrowShape& shape, TPt p) {
  // With a three-pixel pen, this is 2.5 pixels from the centre line.
  const double reach = ArrowPenWidth / 2.0 + 1.0;
  const auto& c = shape.Corners;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i].HasArc()) {
      // The curve by short chords: enough for a three-pixel pen.
      const auto curve = CornerCurve(c[i]);
      TPt previous = curve[0];
      // Bernstein form of the cubic at s = 1/16 … 1; each sample is joined to the previous one by
      // a chord.
      for (int step = 1; step <= 16; ++step) {
        const double s = step / 16.0, u = 1 - s;
        const auto mix = [&](int64_t TPt::*axis) {
          return RoundHalfEven(u * u * u * static_cast<double>(curve[0].*axis) +
                               3 * u * u * s * static_cast<double>(curve[1].*axis) +
                               3 * u * s * s * static_cast<double>(curve[2].*axis) +
                               s * s * s * static_cast<double>(curve[3].*axis));
        };
        const TPt next{mix(&TPt::X), mix(&TPt::Y)};
        if (SegmentDistance(p, previous, next) <= reach) return true;
        previous = next;
      }
    }
    // The straight part runs from this corner's arc end to the next corner's arc start. End points
    // have no arc, so there these are the points themselves.
    if (i + 1 < c.size() && SegmentDistance(p, c[i].ArcEnd, c[i + 1].ArcStart) <= reach) return true;
  }
  // A one-point trajectory has no segment, so it is hit within reach of its point.
  if (c.size() == 1 && Distance(p, c[0].Point) <= reach) return true;
  return (shape.HasEndHead && PolygonContains(shape.EndHead, p)) ||
         (shape.HasStartHead && PolygonContains(shape.StartHead, p));
}

}  // namespace zrx::scheme
