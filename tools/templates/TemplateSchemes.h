#pragma once
// Schemes of the shipped templates: a plan of the crossing that our own code paints as a BMP,
// and the trajectories, labels and pictograms of the directions over it.

#include <cstdint>
#include <vector>

namespace zrx {

class TProject;

// A 198 × 198, 24-bit BMP of a four-arm crossing (roads, lane marks, zebra crossings).
std::vector<uint8_t> CrossroadsPlanBmp();

// The two-phase crossing: trends 0 to 3 the approaches north, south, west, east, 4 to 7 the
// crossings over them.
void TwoPhaseCrossroadsScheme(TProject& p);
// The four-phase crossing: straight and left arrows west and east, the tram, the side road
// and the two crossings.
void FourPhasesScheme(TProject& p);

}  // namespace zrx
