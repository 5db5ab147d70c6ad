/*
 * Out-of-line helpers for the canvas geometry: rectangle normalisation and a rounded a·b/c.
 */
#include "scheme/core/SchemeGeometry.h"

#include <algorithm>

namespace zrx::scheme {

TRect TRect::Normalised() const {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  // MulDiv(3, 5, 2) gives 7.5, which rounds half to even: 8.
  return RoundHalfEven(static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c));
}

}  // namespace zrx::scheme
