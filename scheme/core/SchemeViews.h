#pragma once
// What the canvas shows for a phase, for a focused trend and for the report's scheme picture.

#include "scheme/core/SchemeCanvas.h"

namespace zrx {
class TPhase;
}

namespace zrx::scheme {

// Every trend's objects are visible exactly when the phase gives it green or green blinking;
// visible trajectories are lime, the others silver; nothing is selected.
void ShowPhaseView(TSchemeCanvas& canvas, const TPhase& phase);

// Every object visible; the trajectories of `trendGroup` lime, all others silver (-1: none).
void ShowTrendView(TSchemeCanvas& canvas, int trendGroup);

// The report's plan: every object visible, every trajectory silver, nothing selected.
void ShowSchemePictureView(TSchemeCanvas& canvas);

}  // namespace zrx::scheme
