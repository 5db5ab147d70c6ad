#pragma once
// Edits of a trajectory's points, in the nominal coordinates the project stores.

#include "model/SchemeObjects.h"
#include "scheme/core/SchemeGeometry.h"

namespace zrx::scheme {

// The bounding rectangle of the points (right and bottom are the largest coordinates).
TRect PointBounds(const TqzArrowPoints& points);

// After the first point: a point at the midpoint to the next one; otherwise before the
// current one, at the midpoint from the previous one. Returns the new point's index, or -1
// when nothing was inserted (no such point, or the trajectory is full).
int InsertPoint(TqzArrowPoints& points, int current);

// Only with more than two points; returns the index of the point that becomes current, or
// -1 when refused (the editor beeps).
int DeletePoint(TqzArrowPoints& points, int current);

// Mirrors every point about the vertical (horizontal) centre line of the bounds:
// x' = 2c − x with c = left + (right − left) div 2.
void FlipHorizontally(TqzArrowPoints& points);
void FlipVertically(TqzArrowPoints& points);

// Reverses the point order; each point keeps its radius and the head flags stay at their
// ends, so a one-headed arrow now points the other way.
void Reverse(TqzArrowPoints& points);

// R = max(0, R + delta), within 16 bits.
void ChangeRadius(TqzArrowPoint& point, int delta);

// Maps every point proportionally from `from` to `to` (a zero-width or zero-height box, or a
// point on its left or top edge, keeps the new left or top).
void MapPoints(TqzArrowPoints& points, const TRect& from, const TRect& to);

}  // namespace zrx::scheme
