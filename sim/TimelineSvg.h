#pragma once
// The time diagram of a run as SVG: one row per direction, coloured runs of its lamp states,
// phase numbers above the phases, a time axis and a legend.

#include <string>
#include <vector>

#include "sim/LampPicture.h"
#include "sim/SimTypes.h"

namespace zrx::sim {

std::string TimelineSvg(const std::vector<TSimSecond>& seconds, const TLampPicture& lamps, TSimClock from,
                        const std::string& title);

}  // namespace zrx::sim
