/*
 * Sets each object's view state for one display mode by walking every group's objects, then
 * repaints once through Refresh.
 */
#include "scheme/core/SchemeViews.h"

#include "model/Phase.h"

namespace zrx::scheme {
namespace {

// Hands the callback the group index with each object's view, taken from the non-const View
// overload, so the callback can change it in place.
void ForEachObject(TSchemeCanvas& canvas, auto&& apply) {
  const TScheme& scheme = canvas.Scheme();
  for (int g = 0; g < scheme.GroupCount(); ++g)
    for (int i = 0; i < scheme.ObjectCount(g); ++i) apply(g, canvas.View(scheme.Object(g, i)));
}

}  // namespace

void ShowPhaseView(TSchemeCanvas& canvas, const TPhase& phase) {
  canvas.Select(nullptr);
  ForEachObject(canvas, [&](int g, TObjectView& view) {
    // Visibility follows whether the phase gives the group's trend green; hidden objects are left
    // silver.
    view.Visible = phase.IsGreen(canvas.Scheme().GroupTrend(g));
    view.Colour = view.Visible ? TTrajectoryColour::Lime : TTrajectoryColour::Silver;
  });
  canvas.Refresh();
}

void ShowTrendView(TSchemeCanvas& canvas, int trendGroup) {
  ForEachObject(canvas, [&](int g, TObjectView& view) {
    view.Visible = true;
    view.Colour = g == trendGroup ? TTrajectoryColour::Lime : TTrajectoryColour::Silver;
  });
  canvas.Refresh();
}

void ShowSchemePictureView(TSchemeCanvas& canvas) {
  canvas.Select(nullptr);
  ForEachObject(canvas, [&](int, TObjectView& view) {
    view.Visible = true;
    view.Colour = TTrajectoryColour::Silver;
  });
  canvas.Refresh();
}

}  // namespace zrx::scheme
