#pragma once
// Small rules of the scheme canvas: keeping moved objects inside, hit and cursor codes,
// turning the elements by quarter turns.

#include <cstdint>

#include "scheme/core/SchemeGeometry.h"

namespace zrx::scheme {

// Hit codes: 0 nothing special (move), 1 inside a label or pictogram, 2 a point marker,
// 4 to 11 the handles from top-left clockwise.
enum THitCode : int { HitNone = 0, HitBody = 1, HitPoint = 2, HitFirstHandle = 4, HitLastHandle = 11 };

enum class TCursorShape { Move, Cross, DiagonalDown, Vertical, DiagonalUp, Horizontal };

// 2 cross; 4 and 8 top-left to bottom-right; 5 and 9 vertical; 6 and 10 the other
// diagonal; 7 and 11 horizontal; anything else the move cursor.
TCursorShape CursorForHit(int hit);

// The move rule, one axis at a time: a step that would bring the left (top) side within 2
// pixels of the client's left (top) edge becomes +1, else one that would bring the right
// (bottom) side within 2 pixels of the right (bottom) edge becomes −1.
TPt KeepInside(const TRect& moved, int64_t dx, int64_t dy, const TRect& client);

// Resizing by a handle: the grabbed side(s) follow (dx, dy), then the rectangle is clipped
// to the client area.
TRect ResizeByHandle(const TRect& rect, int hit, int64_t dx, int64_t dy, const TRect& client);

// The quarter-turn map of a canvas of width `w`: (x, y) → (w − y, x) for 90, (w − x, w − y)
// for 180, (y, w − x) for 270. Other angles leave the point.
TPt RotatePoint(TPt p, int angle, int64_t w);
bool IsQuarterTurn(int angle);

// A rectangle mapped corner-wise, normalised so it is never inside out.
TRect RotateRect(const TRect& r, int angle, int64_t w);

}  // namespace zrx::scheme
