#pragma once
// Where the image's run and the model's time line first part: the second, the phases both
// show and the directions whose lamps differ.

#include <string>
#include <vector>

#include "sim/LampPicture.h"
#include "sim/SimTypes.h"

namespace zrx::sim {

struct TDivergence {
  int Second = -1;  // -1: the runs agree
  int ImagePhase = 0, ModelPhase = 0;
  std::vector<std::string> Directions;
  bool Found() const { return Second >= 0; }
};

TDivergence CompareRuns(const std::vector<TSimSecond>& image, const std::vector<TSimSecond>& model,
                        const TLampPicture& lamps);

}  // namespace zrx::sim
