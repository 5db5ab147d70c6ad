#pragma once
// The drawn shape of a trajectory on a canvas of some scale: rounded corners, heads, markers
// and the eight resize handles. Pure geometry, shared by painting, hit testing and tests.

#include <array>
#include <vector>

#include "model/SchemeObjects.h"
#include "scheme/core/SchemeGeometry.h"

namespace zrx::scheme {

inline constexpr int ArrowPenWidth = 3;
inline constexpr int MarkerSize = 6;
inline constexpr int HandleSize = 6;

struct TCorner {
  TPt Point;
  int64_t R = 0;  // as stored, scaled; never used below 0
  TPt ArcStart;   // where the corner leaves the incoming segment
  TPt ArcEnd;     // where it joins the outgoing one
  TPt Centre;
  int64_t EffectiveR = 0;
  int64_t MaxR = 0;
  bool TurnsClockwise = false;  // on the screen, y pointing down
  bool HasArc() const { return ArcStart != Point || ArcEnd != Point; }
};

// Corners of a polyline, computed in point order from scratch, so the picture never depends
// on the order in which points were edited. First and last points have no corner.
std::vector<TCorner> ComputeCorners(const std::vector<TPt>& points, const std::vector<int64_t>& radii);

// The head template (0,0) (−3,6) (10,0) (−3,−6) turned so its +X axis points from `from` to
// `tip` and placed on `tip`.
std::array<TPt, 4> HeadPolygon(TPt tip, TPt from);

struct TArrowShape {
  std::vector<TCorner> Corners;
  bool HasEndHead = false, HasStartHead = false;
  std::array<TPt, 4> EndHead{}, StartHead{};
  TRect Bounds;  // of the points; right and bottom are the largest coordinates
};

// Handles around `bounds`, beyond the pen: top-left, top-centre, top-right, right-centre,
// bottom-right, bottom-centre, bottom-left, left-centre (hit codes 4 to 11).
std::array<TRect, 8> HandleRects(const TRect& bounds);

// The 6 × 6 box of a point marker.
TRect MarkerRect(TPt centre);

// The trajectory's points scaled by `factor` (rounded) with its corners and heads.
TArrowShape ArrowShapeOf(const TqzArrowPoints& points, double factor);

// On the stroke (pen width and a pixel of slack), a corner curve or a head.
bool ArrowShapeContains(const TArrowShape& shape, TPt p);

// The cubic Bézier of a corner: start, two control points, end (in drawing order).
std::array<TPt, 4> CornerCurve(const TCorner& corner);

}  // namespace zrx::scheme
