#pragma once
// The scheme canvas without pixels: the objects of a project's scheme with what the view
// adds to them (visibility, colour, selection, current point), their order of painting and
// picking, and every editing operation of the mouse and the keyboard.
//
// Objects keep nominal coordinates (the 198-pixel canvas). Editing works in nominal pixels:
// a key moves by one, a drag converts the mouse's travel since the press. Only painting and
// hit testing see the scale factor.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Scheme.h"
#include "scheme/core/ArrowShape.h"
#include "scheme/core/SchemeRules.h"

namespace zrx::scheme {

inline constexpr int NominalCanvasSize = 198;

enum class TTrajectoryColour { ButtonFace, Lime, Silver };

struct TObjectView {
  bool Visible = true;
  TTrajectoryColour Colour = TTrajectoryColour::Lime;
  int CurrentPoint = -1;  // trajectories only
};

enum class TCanvasKey { Left, Right, Up, Down, Home, End, Insert, FlipVertical, FlipHorizontal, Reverse, Plus, Minus };

struct TKeyState {
  bool Shift = false;
  bool Ctrl = false;
};

class TSchemeCanvas {
 public:
  explicit TSchemeCanvas(TScheme& scheme);

  TScheme& Scheme() const { return scheme_; }

  // --- Size ---
  double ScaleFactor() const { return factor_; }
  // The canvas is square: `side` pixels, factor side / 198.
  void SetSide(int side);
  int Side() const { return side_; }
  TRect NominalClient() const { return {0, 0, NominalCanvasSize, NominalCanvasSize}; }

  // The size of a label's text (Windows-1251 bytes) at nominal scale; the label's box is 6
  // pixels larger each way. Set by whoever knows the font.
  std::function<TPt(const std::string&)> LabelTextSize;

  // --- View state ---
  TObjectView& View(const TqzSchemeObject* object);
  const TObjectView& View(const TqzSchemeObject* object) const;
  // Drops what belongs to objects no longer in the scheme (and their selection).
  void Prune();

  // --- Objects (drawing order) ---
  int Count() const { return scheme_.TotalCount(); }
  TqzSchemeObject* Item(int index) const { return scheme_.DrawingOrder().at(static_cast<size_t>(index)); }
  int IndexOf(const TqzSchemeObject* object) const { return scheme_.DrawingIndex(object); }
  // A new object of the class on top of the drawing and last in `group`; null for a group
  // that does not exist.
  TqzSchemeObject* AddObject(TSchemeObjectCode code, int group);
  void RemoveObject(const TqzSchemeObject* object);
  void ToBack(const TqzSchemeObject* object);
  void ToFront(const TqzSchemeObject* object);
  void Clear();
  // A copy in the same group, on top and selected; the canvas drags it until the key or
  // button is released. Ignored while already dragging.
  TqzSchemeObject* InsertCopy(const TqzSchemeObject* object);

  TqzSchemeObject* Selected() const { return selected_; }
  void Select(TqzSchemeObject* object);

  // By the move rule, in nominal pixels.
  void MoveBy(TqzSchemeObject* object, int64_t dx, int64_t dy);
  // Right and bottom side; labels keep the size of their text.
  void ResizeBy(TqzSchemeObject* object, int64_t dw, int64_t dh);
  // 90, 180 or 270; false for any other angle.
  bool RotateElements(int angle);

  // Nested; while above 0 nothing repaints.
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();
  bool Updating() const { return updateLock_ > 0; }
  // Repaints after a change of view state.
  void Refresh() { Repaint(); }

  // --- Geometry ---
  TRect NominalRect(const TqzSchemeObject* object) const;
  TRect ScreenRect(const TqzSchemeObject* object) const;
  TArrowShape ScreenShape(const TqzArrow& arrow) const { return ArrowShapeOf(arrow.Points, factor_); }
  // Visible objects in painting order: silver trajectories, the other trajectories, labels
  // and pictograms, the selected object last.
  std::vector<TqzSchemeObject*> PaintOrder() const;
  // The topmost visible object whose shape is under the screen point (no limit of count).
  TqzSchemeObject* ObjectAt(TPt screen) const;
  // The hit code of a screen point on an object.
  int HitTest(const TqzSchemeObject* object, TPt screen) const;

  // --- Mouse and keyboard (screen pixels) ---
  void MouseDown(TPt screen);
  // `radius`: Alt or Ctrl held, the current point's R follows the mouse.
  void MouseMove(TPt screen, bool radius);
  void MouseUp();
  // Handled or not.
  bool KeyDown(TCanvasKey key, TKeyState state);
  void KeyUp();
  bool Dragging() const { return dragging_; }
  int DragHit() const { return dragHit_; }
  // The hit code under the mouse on the selected object, for the cursor.
  int HoverHit(TPt screen) const { return selected_ ? HitTest(selected_, screen) : HitNone; }

  // Trajectory commands on the selected trajectory's current point; false when they do not
  // apply (the delete of a point of a two-point trajectory: the caller beeps).
  bool InsertPoint();
  bool DeletePoint();
  bool Reverse();
  bool FlipVertically();
  bool FlipHorizontally();
  TqzArrow* SelectedArrow() const;
  int CurrentPoint() const;
  void SetCurrentPoint(int index);

  std::function<void()> OnChange, OnSelect, OnReOrder, OnRepaint;

 private:
  void Changed();
  void Repaint();
  TPt ToNominalDelta(TPt screenDelta) const;
  void SetNominalRect(TqzSchemeObject* object, const TRect& rect);

  TScheme& scheme_;
  double factor_ = 1.0;
  int side_ = NominalCanvasSize;
  std::map<const TqzSchemeObject*, TObjectView> views_;
  TqzSchemeObject* selected_ = nullptr;
  int updateLock_ = 0;

  bool pressed_ = false;
  bool dragging_ = false;
  int dragHit_ = HitNone;
  TPt pressAt_;
  TPt moved_;  // nominal travel already applied by a move drag
  std::unique_ptr<TqzSchemeObject> before_;  // the object as it was at the press
};

}  // namespace zrx::scheme
