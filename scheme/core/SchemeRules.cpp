/*
 * Implements the canvas rules as pure functions on rectangles and points: the cursor for each hit
 * code, the edge-keeping move step, handle resizing with clipping, and the quarter-turn mapping of
 * points and rectangles on a square canvas.
 */
#include "scheme/core/SchemeRules.h"

#include <algorithm>

namespace zrx::scheme {

TCursorShape CursorForHit(int hit) {
  switch (hit) {
    case 2: return TCursorShape::Cross;
    case 4: case 8: return TCursorShape::DiagonalDown;
    case 5: case 9: return TCursorShape::Vertical;
    case 6: case 10: return TCursorShape::DiagonalUp;
    case 7: case 11: return TCursorShape::Horizontal;
    default: return TCursorShape::Move;
  }
}

TPt KeepInside(const TRect& r, int64_t dx, int64_t dy, const TRect& client) {
  const auto axis = [](int64_t low, int64_t high, int64_t d, int64_t clientLow, int64_t clientHigh) -> int64_t {
    // The left edge is checked first. With Left 3, step −2 and client left 0, 3 − 2 − 2 = −1 ≤ 0,
    // so the step becomes +1. Near the edge, even a zero step becomes +1.
    if (low + d - 2 <= clientLow) return 1;
    if (high + d + 2 >= clientHigh) return -1;
    return d;
  };
  return {axis(r.Left, r.Right, dx, client.Left, client.Right), axis(r.Top, r.Bottom, dy, client.Top, client.Bottom)};
}

TRect ResizeByHandle(const TRect& rect, int hit, int64_t dx, int64_t dy, const TRect& client) {
  TRect r = rect;
  // Which sides each handle moves: left, top, right, bottom.
  static constexpr bool sides[8][4] = {
      {true, true, false, false},  {false, true, false, false}, {false, true, true, false},
      {false, false, true, false}, {false, false, true, true},  {false, false, false, true},
      {true, false, false, true},  {true, false, false, false},
  };
  // Codes outside 4 to 11, such as body or point hits, leave the rectangle unchanged.
  if (hit < HitFirstHandle || hit > HitLastHandle) return r;
  const bool* s = sides[hit - HitFirstHandle];
  if (s[0]) r.Left += dx;
  if (s[1]) r.Top += dy;
  if (s[2]) r.Right += dx;
  if (s[3]) r.Bottom += dy;
  // Each side is clamped on its own and the result is not reordered, so a side dragged past its
  // opposite leaves the rectangle inside out.
  r.Left = std::clamp(r.Left, client.Left, client.Right);
  r.Right = std::clamp(r.Right, client.Left, client.Right);
  r.Top = std::clamp(r.Top, client.Top, client.Bottom);
  r.Bottom = std::clamp(r.Bottom, client.Top, client.Bottom);
  return r;
}

bool IsQuarterTurn(int angle) { return angle == 90 || angle == 180 || angle == 270; }

TPt RotatePoint(TPt p, int angle, int64_t w) {
  switch (angle) {
    // With w 198, (10, 20) becomes (178, 10).
    case 90: return {w - p.Y, p.X};
    case 180: return {w - p.X, w - p.Y};
    case 270: return {p.Y, w - p.X};
    default: return p;
  }
}

TRect RotateRect(const TRect& r, int angle, int64_t w) {
  const TPt a = RotatePoint({r.Left, r.Top}, angle, w);
  const TPt b = RotatePoint({r.Right, r.Bottom}, angle, w);
  return TRect{a.X, a.Y, b.X, b.Y}.Normalised();
}

}  // namespace zrx::scheme
