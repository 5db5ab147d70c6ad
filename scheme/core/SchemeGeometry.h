#pragma once
// Integer points and rectangles of the scheme canvas, and the rounding the editor uses
// everywhere (halves to even, so the same value rounds the same way on every path).

#include <cmath>
#include <cstdint>

namespace zrx::scheme {

struct TPt {
  int64_t X = 0;
  int64_t Y = 0;
  bool operator==(const TPt&) const = default;
};

// Left and top inside, right and bottom outside, as on the canvas.
struct TRect {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;
  int64_t Width() const { return Right - Left; }
  int64_t Height() const { return Bottom - Top; }
  bool Contains(TPt p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect Moved(int64_t dx, int64_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  // Left/right and top/bottom in order.
  TRect Normalised() const;
  bool operator==(const TRect&) const = default;
};

inline int64_t RoundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::nearbyint(v));
}

inline double Distance(TPt a, TPt b) {
  return std::hypot(static_cast<double>(a.X - b.X), static_cast<double>(a.Y - b.Y));
}

// The point at `distance` from `from` towards `to` (`from` itself when they coincide).
inline TPt Towards(TPt from, TPt to, double distance) {
  const double length = Distance(from, to);
  if (length == 0) return from;
  return {from.X + RoundHalfEven(static_cast<double>(to.X - from.X) * distance / length),
          from.Y + RoundHalfEven(static_cast<double>(to.Y - from.Y) * distance / length)};
}

// a · b / c with a 64-bit product, rounded; 0 for c = 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c);

}  // namespace zrx::scheme
