/*
 * Checks that the scheme frame, which keeps a layer between paints, gives the same pixels as the
 * scheme painter drawing everything afresh, after each of a series of changes. The fixture holds a
 * project, a canvas over its scheme and a striped plan; Direct paints directly and Through paints
 * via a frame kept across calls. All steps act on one fixture and one frame in order, so each
 * starts from the state the earlier ones left. The frame's count of layer redraws shows which
 * steps made it rebuild its kept layer.
 */
#include "scheme/render/SchemeFrame.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "model/Project.h"
#include "scheme/render/SchemePainter.h"

namespace zrx::scheme {
namespace {

// Three trajectories crossing each other, a label and a pictogram over a striped plan; the
// first trajectory is selected.
struct TCrossing {
  // The project is declared before the canvas, which is built over its scheme.
  TProject project;
  TSchemeCanvas canvas{project.Scheme()};
  QImage plan{300, 300, QImage::Format_RGB32};
  TqzArrow* arrows[3]{};
  TCrossing() {
    for (int g = 0; g < 3; ++g) {
      project.AddTrendGroup(0, false);
      arrows[g] = project.Scheme().Add<TqzArrow>(g);
      // The paths start at x 30, 70 and 110 and end at y 30, 60 and 90, and all share the middle
      // point (100, 100) with radius 20, so all three cross.
      arrows[g]->Points.Points = {{static_cast<int16_t>(30 + 40 * g), 180, 0}, {100, 100, 20}, {180, static_cast<int16_t>(30 + 30 * g), 0}};
    }
    project.Scheme().Add<TqzTrendLabel>(1)->Text = "Label";
    project.Scheme().Add<TqzImage>(2);
    for (int y = 0; y < plan.height(); ++y)
      for (int x = 0; x < plan.width(); ++x) plan.setPixel(x, y, (x / 10 + y / 10) % 2 ? qRgb(90, 90, 90) : qRgb(200, 210, 220));
    UseLabelFont(canvas);
    // The side matches the 300-pixel plan.
    canvas.SetSide(300);
    canvas.Select(arrows[0]);
  }
  QImage Direct() const {
    // Both paths paint into images of the same size and format, so QImage equality compares them
    // pixel by pixel.
    QImage image(canvas.Side(), canvas.Side(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    TSchemePainter(canvas).Paint(p, plan);
    return image;
  }
  QImage Through(TSchemeFrame& frame) const {
    QImage image(canvas.Side(), canvas.Side(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    frame.Paint(p, canvas, plan);
    return image;
  }
};

// The kept layer may never show what is no longer there, whoever made the change and whether
// or not anyone was told; and it is drawn again only when something under the selection changed.
TEST(SchemeFrame, KeptLayerNeverGoesStale) {
  struct TStep {
    std::string What;
    std::function<void(TCrossing&)> Do;
    bool LayerRedrawn;
  };
  // Only changes confined to the selected trajectory, and doing nothing, are expected to leave the
  // kept layer as it is.
  const TStep steps[] = {
      {"the selected trajectory moved by a key", [](TCrossing& c) { c.canvas.KeyDown(TCanvasKey::Right, {}); }, false},
      {"its current point moved", [](TCrossing& c) { c.canvas.SetCurrentPoint(1); }, false},
      {"a point of another trajectory edited in the model",
       [](TCrossing& c) { c.arrows[2]->Points.Points[1].X = 60; }, true},
      {"another trajectory turned silver",
       [](TCrossing& c) { c.canvas.View(c.arrows[1]).Colour = TTrajectoryColour::Silver; }, true},
      {"another trajectory hidden", [](TCrossing& c) { c.canvas.View(c.arrows[2]).Visible = false; }, true},
      {"another object selected", [](TCrossing& c) { c.canvas.Select(c.arrows[1]); }, true},
      {"the plan replaced", [](TCrossing& c) { c.plan = c.plan.mirrored(true, false); }, true},
      {"the canvas resized", [](TCrossing& c) { c.canvas.SetSide(250); }, true},
      {"the selection dropped", [](TCrossing& c) { c.canvas.Select(nullptr); }, true},
      {"nothing at all", [](TCrossing&) {}, false},
  };
  TCrossing c;
  TSchemeFrame frame;
  // The first paint must already match, before any change.
  ASSERT_EQ(c.Through(frame), c.Direct());
  for (const TStep& step : steps) {
    // The redraw count before the step, so the check below sees only this step's redraws.
    const int before = frame.LayerRedraws();
    step.Do(c);
    EXPECT_EQ(c.Through(frame), c.Direct()) << step.What;
    EXPECT_EQ(frame.LayerRedraws() > before, step.LayerRedrawn) << step.What;
  }
}

}  // namespace
}  // namespace zrx::scheme
