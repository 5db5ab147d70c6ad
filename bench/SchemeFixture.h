#pragma once
// A project whose scheme is as large as the editor lets it grow: `directions` directions, each
// trend with `arrows` trajectories of 76 points, a label and a pictogram.

#include "model/Project.h"

namespace zrx::bench {

inline void FillScheme(TProject& project, int directions, int arrows) {
  for (int d = 0; d < directions; ++d) project.AddTrendGroup(0, false);
  TScheme& s = project.Scheme();
  for (int g = 0; g < s.GroupCount(); ++g) {
    for (int a = 0; a < arrows; ++a) {
      auto* arrow = s.Add<TqzArrow>(g);
      for (int k = 0; k < TqzArrowPoints::MaxPoints; ++k)
        arrow->Points.Points.push_back({(g * 7 + k * 13 + a * 3) % 190 + 4, (g * 11 + k * 29 + a * 5) % 190 + 4,
                                        static_cast<int16_t>(k % 3 ? 20 : 0)});
    }
    s.Add<TqzTrendLabel>(g)->Text = "Label";
    auto* image = s.Add<TqzImage>(g);
    image->Picture = g % TqzImage::PictureCount;
    image->Angle = static_cast<float>(g * 30 % 360);
  }
}

}  // namespace zrx::bench
