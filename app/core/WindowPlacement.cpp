/*
 * Fits the stored window rectangle into the screen's work area and caps the time line's height.
 */
#include "app/core/WindowPlacement.h"

#include <algorithm>

namespace zrx {

QRect PlaceWindow(const StoredPlacement& s, const QRect& design, const QRect& area) {
  const int w = std::min(s.width.value_or(design.width()), area.width());
  const int h = std::min(s.height.value_or(design.height()), area.height());
  int x = std::max(s.left.value_or(design.x()), area.left());
  int y = std::max(s.top.value_or(design.y()), area.top());
  // A window past the right edge moves left: area 0..1920, width 800, stored x 1500 gives x =
  // 1120.
  if (x + w > area.left() + area.width()) x = std::max(area.left(), area.left() + area.width() - w);
  if (y + h > area.top() + area.height()) y = std::max(area.top(), area.top() + area.height() - h);
  return QRect(x, y, std::max(w, 1), std::max(h, 1));
}

int ClampTimeLineHeight(int stored, int windowHeight) {
  // The limit is the height minus a third of it, so 900 allows 600; a negative stored value gives
  // 0.
  return std::max(0, std::min(stored, windowHeight - windowHeight / 3));
}

}  // namespace zrx
