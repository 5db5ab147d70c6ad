#pragma once
// Where the main window appears at start-up, from the stored size and place.

#include <QRect>
#include <optional>

namespace zrx {

struct StoredPlacement {
  std::optional<int> left, top, width, height;
};

// Missing values come from `design`; the result fits inside `workArea` (size cut to it,
// then moved left or up, never past its top-left corner).
QRect PlaceWindow(const StoredPlacement& stored, const QRect& design, const QRect& workArea);

// The time line under the pages takes at most two thirds of the window.
int ClampTimeLineHeight(int stored, int windowHeight);

}  // namespace zrx
