/*
 * Walks both runs second by second and returns the first second where phase, lit mask or steady
 * mask differ. It names each direction whose channels meet a differing bit of either mask. If one
 * run ends first, that second is the divergence and only the longer run's phase is set; equal runs
 * leave Second at -1.
 */
#include "sim/RunComparison.h"

#include <algorithm>

namespace zrx::sim {

TDivergence CompareRuns(const std::vector<TSimSecond>& image, const std::vector<TSimSecond>& model,
                        const TLampPicture& lamps) {
  TDivergence d;
  const size_t n = std::max(image.size(), model.size());
  for (size_t s = 0; s < n; ++s) {
    // A run that ends early is reported with no directions.
    if (s >= image.size() || s >= model.size()) {
      d.Second = static_cast<int>(s);
      if (s < image.size()) d.ImagePhase = image[s].Phase;
      if (s < model.size()) d.ModelPhase = model[s].Phase;
      return d;
    }
    const TSimSecond& a = image[s];
    const TSimSecond& b = model[s];
    if (a.Phase == b.Phase && a.OnMask == b.OnMask && a.SteadyMask == b.SteadyMask) continue;
    d.Second = static_cast<int>(s);
    d.ImagePhase = a.Phase;
    d.ModelPhase = b.Phase;
    for (size_t i = 0; i < lamps.Trends().size(); ++i) {
      const TTrendLamps& t = lamps.Trends()[i];
      if (((a.OnMask ^ b.OnMask) | (a.SteadyMask ^ b.SteadyMask)) & t.Channels) d.Directions.push_back(t.Name);
    }
    return d;
  }
  return d;
}

}  // namespace zrx::sim
