/*
 * Drives the scheme canvas directly, with no window, through mouse, keyboard and command calls,
 * and checks the nominal coordinates left in the trajectories and pictograms it edits. Each test
 * builds a project with trend groups, adds objects to those groups through the canvas, and then
 * reads back hit tests, paint order, drag state and object positions. The fixture counts the
 * canvas's change and reorder callbacks, so a test can tell how often the canvas reported an edit.
 * Tests that never call SetSide see objects move by exactly the mouse travel.
 */
#include "scheme/core/SchemeCanvas.h"

#include <gtest/gtest.h>

#include "model/Project.h"

namespace zrx::scheme {
namespace {

struct TCanvasFixture {
  TProject p;
  // The canvas is built over p's scheme, so p must stay declared before it: members are
  // initialised in declaration order.
  TSchemeCanvas canvas{p.Scheme()};
  // Each counter goes up by one per OnChange or OnReOrder call, starting from zero for every
  // fixture.
  int changes = 0, reorders = 0;
  explicit TCanvasFixture(int trends = 2) {
    // Objects can only be added to existing groups, so group indices 0 to trends − 1 are valid.
    for (int t = 0; t < trends; ++t) p.AddTrendGroup(0, false);
    // Six pixels a character, twelve high.
    canvas.LabelTextSize = [](const std::string& text) { return TPt{6 * static_cast<int64_t>(text.size()), 12}; };
    // The callbacks capture this, so the fixture must not be copied or moved once it is built.
    canvas.OnChange = [this] { ++changes; };
    canvas.OnReOrder = [this] { ++reorders; };
  }
  // The object is added through the canvas so that the canvas has a view for it; the point list is
  // then replaced wholesale.
  TqzArrow* Arrow(int group, std::vector<TqzArrowPoint> pts) {
    auto* a = static_cast<TqzArrow*>(canvas.AddObject(TSchemeObjectCode::Arrow, group));
    a->Points.Points = std::move(pts);
    return a;
  }
  TqzImage* Image(int group, TRect r) {
    auto* i = static_cast<TqzImage*>(canvas.AddObject(TSchemeObjectCode::Image, group));
    // The rectangle's 64-bit values are narrowed to the pictogram's 32-bit sides.
    i->Left = static_cast<int32_t>(r.Left), i->Top = static_cast<int32_t>(r.Top);
    i->Right = static_cast<int32_t>(r.Right), i->Bottom = static_cast<int32_t>(r.Bottom);
    return i;
  }
};

// Later objects lie on top; the group alternates between 0 and 1, so stacking is decided across
// groups, not within one.
TEST(SchemeCanvas, PicksTheTopmostOfThreeHundredStackedObjects) {
  TCanvasFixture f;
  std::vector<TqzImage*> images;
  for (int i = 0; i < 300; ++i) images.push_back(f.Image(i % 2, {40, 40, 72, 72}));
  EXPECT_EQ(f.canvas.ObjectAt({50, 50}), images[299]);
  // Hide the top 43: the 257th is on top now.
  for (int i = 257; i < 300; ++i) f.canvas.View(images[static_cast<size_t>(i)]).Visible = false;
  EXPECT_EQ(f.canvas.ObjectAt({50, 50}), images[256]);
  // ToFront lifts a low object above every visible one, including image 256.
  f.canvas.ToFront(images[3]);
  EXPECT_EQ(f.canvas.ObjectAt({50, 50}), images[3]);
  // (10, 10) lies outside every image's 40..72 box.
  EXPECT_EQ(f.canvas.ObjectAt({10, 10}), nullptr);
}

TEST(SchemeCanvas, PaintingOrderPutsSilverFirstAndTheSelectedLast) {
  TCanvasFixture f;
  TqzImage* image = f.Image(0, {0, 0, 32, 32});
  TqzArrow* lime = f.Arrow(0, {{10, 10, 0}, {10, 100, 0}});
  TqzArrow* silver = f.Arrow(1, {{10, 10, 0}, {100, 10, 0}});
  f.canvas.View(silver).Colour = TTrajectoryColour::Silver;
  using V = std::vector<TqzSchemeObject*>;
  // Silver trajectories come first, and the rest follow in order of addition.
  EXPECT_EQ(f.canvas.PaintOrder(), (V{silver, lime, image}));
  f.canvas.Select(lime);
  // Selecting moves only lime to the end; silver stays first.
  EXPECT_EQ(f.canvas.PaintOrder(), (V{silver, image, lime}));
  // A trajectory under a pictogram is picked on its visible stroke only.
  EXPECT_EQ(f.canvas.ObjectAt({10, 60}), lime);
  // (60, 10) is on silver's horizontal stroke and beyond the pictogram's 0..32 box.
  EXPECT_EQ(f.canvas.ObjectAt({60, 10}), silver);
}

TEST(SchemeCanvas, DraggingAPointAndItsRadius) {
  TCanvasFixture f;
  f.canvas.SetSide(2 * NominalCanvasSize);  // a maximised window: twice the nominal size
  TqzArrow* a = f.Arrow(0, {{10, 50, 0}, {10, 10, 0}, {50, 10, 0}});
  f.canvas.Select(a);
  // The middle point's marker at (20, 20) on the screen.
  f.canvas.MouseDown({21, 21});
  EXPECT_EQ(f.canvas.DragHit(), HitPoint);
  EXPECT_EQ(f.canvas.CurrentPoint(), 1);
  // The first move, a travel of (20, 10) from the press, already puts the canvas in the dragging
  // state.
  f.canvas.MouseMove({41, 31}, false);
  EXPECT_TRUE(f.canvas.Dragging());
  f.canvas.MouseMove({61, 41}, false);
  f.canvas.MouseUp();
  // The travel (40, 20) on the screen is (20, 10) nominal.
  EXPECT_EQ(a->Points.Points[1], (TqzArrowPoint{30, 20, 0}));
  // Two moves but one change, reported for the drag as a whole.
  EXPECT_EQ(f.changes, 1);

  // A point dragged past the edge stays half a marker inside.
  f.canvas.MouseDown({60, 40});
  f.canvas.MouseMove({-500, 2000}, false);
  f.canvas.MouseUp();
  EXPECT_EQ(a->Points.Points[1], (TqzArrowPoint{3, 195, 0}));

  // With the radius modifier R becomes the distance to the mouse.
  f.canvas.MouseDown({6, 390});
  // A straight travel of 40 screen pixels is 20 nominal, and that distance becomes R.
  f.canvas.MouseMove({6, 350}, true);
  f.canvas.MouseUp();
  EXPECT_EQ(a->Points.Points[1].R, 20);
}

TEST(SchemeCanvas, DraggingTheBodyKeepsItInside) {
  TCanvasFixture f;
  TqzImage* image = f.Image(0, {40, 40, 72, 72});
  // Pressing on an unselected body selects it and starts dragging it.
  f.canvas.MouseDown({50, 50});
  EXPECT_EQ(f.canvas.Selected(), image);
  f.canvas.MouseMove({45, 48}, false);
  // A travel of (−5, −2) gives Left 40 − 5 = 35 and Top 40 − 2 = 38.
  EXPECT_EQ(image->Left, 35);
  EXPECT_EQ(image->Top, 38);
  // A travel of −50 from the press would put Left at −10, outside the canvas.
  f.canvas.MouseMove({0, 48}, false);
  f.canvas.MouseUp();
  EXPECT_EQ(image->Left, 36) << "nudged back from the edge";
}

TEST(SchemeCanvas, HandlesResizeATrajectoryFromItsPointsAtThePress) {
  TCanvasFixture f;
  TqzArrow* a = f.Arrow(0, {{10, 10, 0}, {20, 30, 0}, {30, 10, 0}});
  f.canvas.Select(a);
  // The bottom-right handle sits at (33..39, 33..39).
  f.canvas.MouseDown({35, 35});
  ASSERT_EQ(f.canvas.DragHit(), 8);
  // The bounds widen in x from 10..30 to 10..50, so each x scales by 2 about the left side: 30
  // goes to 50, 20 to 30, and 10 stays.
  f.canvas.MouseMove({55, 35}, false);
  EXPECT_EQ(a->Points.Points[2], (TqzArrowPoint{50, 10, 0}));
  // Returning to the press position restores the exact points, because the scaling is worked out
  // from the points at the press and not added up move by move.
  f.canvas.MouseMove({35, 35}, false);
  f.canvas.MouseUp();
  EXPECT_EQ(a->Points.Points, (std::vector<TqzArrowPoint>{{10, 10, 0}, {20, 30, 0}, {30, 10, 0}}));
}

TEST(SchemeCanvas, KeyboardEditing) {
  TCanvasFixture f;
  TqzArrow* a = f.Arrow(0, {{10, 50, 0}, {10, 10, 20}, {50, 10, 0}});
  TqzImage* image = f.Image(1, {100, 100, 132, 132});
  // A false return tells the caller that the key was not handled.
  EXPECT_FALSE(f.canvas.KeyDown(TCanvasKey::Left, {})) << "nothing selected";
  f.canvas.Select(a);
  f.canvas.SetCurrentPoint(1);
  // A plain arrow key moves the whole trajectory, so point 0 moves as well, although the current
  // point is 1.
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Right, {}));
  EXPECT_EQ(a->Points.Points[0].X, 11);
  // Point 0 at y 50 is the bottom of the bounds 10..50, so growing that side by one moves it to
  // 51.
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Down, {.Shift = true}));
  EXPECT_EQ(a->Points.Points[0].Y, 51) << "the bottom side grew";
  // Shift with Ctrl moves only the current point: (11, 10) goes to (11, 9), and R stays 20.
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Up, {.Shift = true, .Ctrl = true}));
  EXPECT_EQ(a->Points.Points[1], (TqzArrowPoint{11, 9, 20}));
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Plus, {.Shift = true, .Ctrl = true}));
  EXPECT_EQ(a->Points.Points[1].R, 21);

  // End sends it to the back of the drawing and the front of its group.
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::End, {}));
  EXPECT_EQ(f.canvas.IndexOf(a), 0);
  // With two objects, index 1 is the last in drawing order, which is the top.
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Home, {}));
  EXPECT_EQ(f.canvas.IndexOf(a), 1);
  // Each of End and Home fires OnReOrder once.
  EXPECT_EQ(f.reorders, 2);

  // Ctrl + arrow copies and drags the copy until the key is released.
  f.canvas.Select(image);
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Right, {.Ctrl = true}));
  // The copy is added, so the count goes from 2 to 3.
  ASSERT_EQ(f.canvas.Count(), 3);
  TqzSchemeObject* copy = f.canvas.Selected();
  EXPECT_NE(copy, image);
  // The copy joins the original's group 1.
  EXPECT_EQ(f.p.Scheme().GroupOf(copy), 1);
  EXPECT_TRUE(f.canvas.KeyDown(TCanvasKey::Right, {.Ctrl = true}));
  EXPECT_EQ(f.canvas.Count(), 3) << "still dragging the same copy";
  f.canvas.KeyUp();
  EXPECT_FALSE(f.canvas.Dragging());
  // Two steps of one unit move the copy from 100 to 102; the original keeps its place.
  EXPECT_EQ(static_cast<TqzImage*>(copy)->Left, 102);
  EXPECT_EQ(image->Left, 100);
}

TEST(SchemeCanvas, TrajectoryCommands) {
  TCanvasFixture f;
  TqzArrow* a = f.Arrow(0, {{10, 100, 0}, {10, 10, 0}});
  f.canvas.Select(a);
  f.canvas.SetCurrentPoint(0);
  EXPECT_FALSE(f.canvas.DeletePoint()) << "a two-point trajectory only beeps";
  // After the reverse the points are (10, 10), (10, 100), so the current point follows (10, 100)
  // to index 1.
  EXPECT_TRUE(f.canvas.Reverse());
  EXPECT_EQ(a->Points.Points[0], (TqzArrowPoint{10, 10, 0}));
  EXPECT_EQ(f.canvas.CurrentPoint(), 1) << "the current point stays the same point";
  // The midpoint of the current point (10, 100) and its predecessor (10, 10) is inserted between
  // them at index 1 as (10, 55).
  EXPECT_TRUE(f.canvas.InsertPoint());
  EXPECT_EQ(a->Points.Points[1], (TqzArrowPoint{10, 55, 0}));
  EXPECT_TRUE(f.canvas.DeletePoint());
  EXPECT_EQ(a->Points.Count(), 2);
  f.canvas.Select(nullptr);
  // With nothing selected, Reverse does nothing and returns false.
  EXPECT_FALSE(f.canvas.Reverse());
}

TEST(SchemeCanvas, RotatingElements) {
  TCanvasFixture f;
  TqzArrow* a = f.Arrow(0, {{10, 20, 0}, {30, 20, 0}});
  TqzImage* image = f.Image(0, {10, 20, 42, 52});
  auto* label = static_cast<TqzTrendLabel*>(f.canvas.AddObject(TSchemeObjectCode::Label, 1));
  label->Text = "AB";  // 12 + 6 by 12 + 6
  // A turn of 45 is refused and leaves everything in place.
  EXPECT_FALSE(f.canvas.RotateElements(45));
  ASSERT_TRUE(f.canvas.RotateElements(90));
  // The turn maps (x, y) to (198 − y, x): (10, 20) goes to (178, 10) and (30, 20) goes to (178,
  // 30).
  EXPECT_EQ(a->Points.Points, (std::vector<TqzArrowPoint>{{178, 10, 0}, {178, 30, 0}}));
  // The image's corners go through the same map: x runs from 198 − 52 to 198 − 20, i.e. 146..178,
  // and y from 10 to 42.
  EXPECT_EQ(f.canvas.NominalRect(image), (TRect{146, 10, 178, 42}));
  EXPECT_EQ(image->Angle, 0.0f) << "the pictogram's own angle stays";
  // The label's centre (19, 19) goes to (179, 19); its size stays.
  EXPECT_EQ(f.canvas.NominalRect(label), (TRect{170, 10, 188, 28}));
}

}  // namespace
}  // namespace zrx::scheme
