#pragma once
// A project whose scheme is as large as the editor lets it grow: `directions` directions, each
// trend with `arrows` trajectories of 76 points, a label and a pictogram.

#include <utility>

#include "model/Project.h"

namespace zrx::bench {

inline void FillScheme(TProject& project, int directions, int arrows) {
  for (int d = 0; d < directions; ++d) project.AddTrendGroup(0, false);
  TScheme& s = project.Scheme();
  for (int g = 0; g < s.GroupCount(); ++g) {
    for (int a = 0; a < arrows; ++a) {
      // A winding way across the plan, a few pixels a step, as drawn by hand.
      auto* arrow = s.Add<TqzArrow>(g);
      int x = (g * 37 + a * 53) % 150 + 20, y = (g * 61 + a * 17) % 150 + 20;
      int dx = 3 - (g + a) % 7, dy = 2 + (g * 3 + a) % 3;
      for (int k = 0; k < TqzArrowPoints::MaxPoints; ++k) {
        arrow->Points.Points.push_back({x, y, static_cast<int16_t>(k % 3 ? 4 : 0)});
        if (x + dx < 4 || x + dx > 194) dx = -dx;
        if (y + dy < 4 || y + dy > 194) dy = -dy;
        x += dx, y += dy;
        if (k % 5 == 4) std::swap(dx, dy);
      }
    }
    s.Add<TqzTrendLabel>(g)->Text = "Label";
    auto* image = s.Add<TqzImage>(g);
    image->Picture = g % TqzImage::PictureCount;
    image->Angle = static_cast<float>(g * 30 % 360);
  }
}

}  // namespace zrx::bench
