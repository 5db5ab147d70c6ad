/*
 * TSchemeCanvas edits the objects of a TScheme on a square canvas. The scheme stores nominal
 * coordinates, and the canvas shows them multiplied by factor_, the displayed side over
 * NominalCanvasSize. Per-object view state (visibility, colour, current point) lives in views_,
 * keyed by object pointer, beside the selection and drag state. A mouse drag runs MouseDown, which
 * selects the object and snapshots it in before_, then MouseMove, which applies each move relative
 * to that snapshot, then MouseUp, which reports one change. Edits raise OnRepaint through Repaint
 * and OnChange through Changed; selection and z-order edits raise OnSelect and OnReOrder.
 */
#include "scheme/core/SchemeCanvas.h"

#include <algorithm>
#include <cmath>

#include "scheme/core/ArrowEditing.h"

namespace zrx::scheme {
namespace {

// Space added to the measured text on each axis of a label's box; it is not scaled with the
// canvas.
constexpr int LabelPadding = 6;

int32_t To32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

TSchemeCanvas::TSchemeCanvas(TScheme& scheme) : scheme_(scheme) {}

// A side of at least 1 keeps factor_ above zero, which matters because ToNominalDelta and
// MouseMove divide by it.
void TSchemeCanvas::SetSide(int side) {
  side_ = std::max(side, 1);
  factor_ = static_cast<double>(side_) / NominalCanvasSize;
  Repaint();
}

// Creates a default entry for an unknown object; the const overload below returns a shared default
// without inserting one.
TObjectView& TSchemeCanvas::View(const TqzSchemeObject* object) { return views_[object]; }

const TObjectView& TSchemeCanvas::View(const TqzSchemeObject* object) const {
  static const TObjectView defaults;
  auto it = views_.find(object);
  return it == views_.end() ? defaults : it->second;
}

// Drops view state and selection for objects the scheme no longer draws, so no pointer in views_
// or selected_ outlives its object.
void TSchemeCanvas::Prune() {
  for (auto it = views_.begin(); it != views_.end();)
    it = scheme_.DrawingIndex(it->first) < 0 ? views_.erase(it) : std::next(it);
  if (selected_ && scheme_.DrawingIndex(selected_) < 0) selected_ = nullptr;
  if (!selected_) dragging_ = pressed_ = false;
}

// Nothing is repainted while an update is open; EndUpdate repaints once, when the last lock is
// released.
void TSchemeCanvas::Repaint() {
  if (!Updating() && OnRepaint) OnRepaint();
}

void TSchemeCanvas::Changed() {
  Repaint();
  if (OnChange) OnChange();
}

// A call with no lock open is ignored, so the count never goes below zero.
void TSchemeCanvas::EndUpdate() {
  if (updateLock_ > 0 && --updateLock_ == 0) Repaint();
}

// An out-of-range group or an unknown code adds nothing and returns null. The new object gets
// fresh view state and a repaint, but no OnChange.
TqzSchemeObject* TSchemeCanvas::AddObject(TSchemeObjectCode code, int group) {
  if (group < 0 || group >= scheme_.GroupCount()) return nullptr;
  std::unique_ptr<TqzSchemeObject> made;
  switch (code) {
    case TSchemeObjectCode::Arrow: made = std::make_unique<TqzArrow>(); break;
    case TSchemeObjectCode::Label: made = std::make_unique<TqzTrendLabel>(); break;
    case TSchemeObjectCode::Image: made = std::make_unique<TqzImage>(); break;
  }
  if (!made) return nullptr;
  TqzSchemeObject* object = scheme_.Add(group, std::move(made));
  views_[object] = {};
  Repaint();
  return object;
}

// Selection and drag state are cleared before the scheme removes the object, so selected_ never
// points at a removed object.
void TSchemeCanvas::RemoveObject(const TqzSchemeObject* object) {
  if (IndexOf(object) < 0) return;
  if (selected_ == object) selected_ = nullptr, dragging_ = pressed_ = false;
  views_.erase(object);
  scheme_.Remove(object);
  Changed();
}

void TSchemeCanvas::ToBack(const TqzSchemeObject* object) {
  if (IndexOf(object) < 0) return;
  scheme_.ToBack(object);
  Repaint();
  if (OnReOrder) OnReOrder();
}

void TSchemeCanvas::ToFront(const TqzSchemeObject* object) {
  if (IndexOf(object) < 0) return;
  scheme_.ToFront(object);
  Repaint();
  if (OnReOrder) OnReOrder();
}

void TSchemeCanvas::Clear() {
  scheme_.ClearObjects();
  views_.clear();
  selected_ = nullptr;
  dragging_ = pressed_ = false;
  Changed();
}

// Refused while a drag runs. The copy inherits the source's view state, becomes selected and
// starts a keyboard drag (dragging_), so that KeyUp reports the change once.
TqzSchemeObject* TSchemeCanvas::InsertCopy(const TqzSchemeObject* object) {
  const int group = scheme_.GroupOf(object);
  if (dragging_ || group < 0) return nullptr;
  TqzSchemeObject* copy = scheme_.Add(group, object->Clone());
  views_[copy] = View(object);
  Select(copy);
  dragging_ = true;
  dragHit_ = HitNone;
  return copy;
}

// Reselecting the current object does nothing and raises no OnSelect. A remembered current point
// past the end of the arrow's points is reset to -1.
void TSchemeCanvas::Select(TqzSchemeObject* object) {
  if (object == selected_) return;
  selected_ = object;
  if (auto* arrow = SelectedArrow(); arrow && View(arrow).CurrentPoint >= arrow->Points.Count())
    View(arrow).CurrentPoint = -1;
  Repaint();
  if (OnSelect) OnSelect();
}

TqzArrow* TSchemeCanvas::SelectedArrow() const { return dynamic_cast<TqzArrow*>(selected_); }

int TSchemeCanvas::CurrentPoint() const {
  const TqzArrow* arrow = SelectedArrow();
  return arrow ? View(arrow).CurrentPoint : -1;
}

void TSchemeCanvas::SetCurrentPoint(int index) {
  if (TqzArrow* arrow = SelectedArrow()) {
    View(arrow).CurrentPoint = index >= 0 && index < arrow->Points.Count() ? index : -1;
    Repaint();
  }
}

TRect TSchemeCanvas::NominalRect(const TqzSchemeObject* object) const {
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(object)) return PointBounds(arrow->Points);
  if (const auto* label = dynamic_cast<const TqzTrendLabel*>(object)) {
    const TPt size = LabelTextSize ? LabelTextSize(label->Text) : TPt{};
    return {label->Left, label->Top, int64_t{label->Left} + size.X + LabelPadding,
            int64_t{label->Top} + size.Y + LabelPadding};
  }
  if (const auto* image = dynamic_cast<const TqzImage*>(object))
    return {image->Left, image->Top, image->Right, image->Bottom};
  return {};
}

// Label example: at (100,50) with text 40 × 10 and factor 0.5, the nominal box {100,50,146,66}
// becomes {50,25,76,36}, since only the text part is scaled.
TRect TSchemeCanvas::ScreenRect(const TqzSchemeObject* object) const {
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(object)) return ScreenShape(*arrow).Bounds;
  const TRect n = NominalRect(object);
  const auto s = [&](int64_t v) { return RoundHalfEven(static_cast<double>(v) * factor_); };
  if (dynamic_cast<const TqzTrendLabel*>(object)) {
    // The text is drawn at the scaled font size: its box scales with it.
    return {s(n.Left), s(n.Top), s(n.Left) + s(n.Width() - LabelPadding) + LabelPadding,
            s(n.Top) + s(n.Height() - LabelPadding) + LabelPadding};
  }
  return {s(n.Left), s(n.Top), s(n.Right), s(n.Bottom)};
}

// Labels only move, because their size comes from their text; arrows have their points remapped
// into r.
void TSchemeCanvas::SetNominalRect(TqzSchemeObject* object, const TRect& r) {
  if (auto* arrow = dynamic_cast<TqzArrow*>(object)) {
    MapPoints(arrow->Points, PointBounds(arrow->Points), r);
  } else if (auto* label = dynamic_cast<TqzTrendLabel*>(object)) {
    label->Left = To32(r.Left);
    label->Top = To32(r.Top);
  } else if (auto* image = dynamic_cast<TqzImage*>(object)) {
    image->Left = To32(r.Left);
    image->Top = To32(r.Top);
    image->Right = To32(r.Right);
    image->Bottom = To32(r.Bottom);
  }
}

// The step actually applied comes from KeepInside, given the object's box and NominalClient(),
// rather than straight from dx and dy.
void TSchemeCanvas::MoveBy(TqzSchemeObject* object, int64_t dx, int64_t dy) {
  if (!object) return;
  const TRect r = NominalRect(object);
  const TPt step = KeepInside(r, dx, dy, NominalClient());
  if (auto* arrow = dynamic_cast<TqzArrow*>(object)) {
    for (TqzArrowPoint& p : arrow->Points.Points) p.X = To32(p.X + step.X), p.Y = To32(p.Y + step.Y);
  } else {
    SetNominalRect(object, r.Moved(step.X, step.Y));
  }
  Repaint();
}

// Only the right and bottom edges move; labels are skipped because their size follows the text.
void TSchemeCanvas::ResizeBy(TqzSchemeObject* object, int64_t dw, int64_t dh) {
  if (!object || dynamic_cast<TqzTrendLabel*>(object)) return;
  TRect r = NominalRect(object);
  r.Right += dw;
  r.Bottom += dh;
  SetNominalRect(object, r);
  Repaint();
}

// Returns false and changes nothing unless IsQuarterTurn accepts the angle. Otherwise every object
// is turned about the nominal canvas, and one change is reported.
bool TSchemeCanvas::RotateElements(int angle) {
  if (!IsQuarterTurn(angle)) return false;
  const int64_t w = NominalCanvasSize;
  for (TqzSchemeObject* object : scheme_.DrawingOrder()) {
    if (auto* arrow = dynamic_cast<TqzArrow*>(object)) {
      for (TqzArrowPoint& p : arrow->Points.Points) {
        const TPt q = RotatePoint({p.X, p.Y}, angle, w);
        p.X = To32(q.X), p.Y = To32(q.Y);
      }
    } else if (auto* label = dynamic_cast<TqzTrendLabel*>(object)) {
      // Keeps its size; its centre goes where the turn takes it.
      const TRect r = NominalRect(label);
      const TPt c = RotatePoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2}, angle, w);
      label->Left = To32(c.X - r.Width() / 2);
      label->Top = To32(c.Y - r.Height() / 2);
    } else {
      SetNominalRect(object, RotateRect(NominalRect(object), angle, w));
    }
  }
  Changed();
  return true;
}

// Three passes keep the scheme's order within each one: silver arrows go under the other arrows,
// and arrows go under labels and images. The selected object comes last, so it is drawn on top.
// Hidden objects are left out, so they are neither painted nor hit.
std::vector<TqzSchemeObject*> TSchemeCanvas::PaintOrder() const {
  std::vector<TqzSchemeObject*> order;
  order.reserve(scheme_.DrawingOrder().size());
  const auto pass = [&](auto wanted) {
    for (TqzSchemeObject* o : scheme_.DrawingOrder())
      if (o != selected_ && View(o).Visible && wanted(o)) order.push_back(o);
  };
  const auto arrow = [](const TqzSchemeObject* o) { return o->TypeCode() == TSchemeObjectCode::Arrow; };
  pass([&](const TqzSchemeObject* o) { return arrow(o) && View(o).Colour == TTrajectoryColour::Silver; });
  pass([&](const TqzSchemeObject* o) { return arrow(o) && View(o).Colour != TTrajectoryColour::Silver; });
  pass([&](const TqzSchemeObject* o) { return !arrow(o); });
  if (selected_ && View(selected_).Visible) order.push_back(selected_);
  return order;
}

// An unselected arrow never hits here; its stroke is tested in ObjectAt. For the selected arrow,
// the eight handles win over points, and a point is hit in the 6 × 6 box around its arc centre or
// on its marker.
int TSchemeCanvas::HitTest(const TqzSchemeObject* object, TPt p) const {
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(object)) {
    if (object != selected_) return HitNone;
    const TArrowShape shape = ScreenShape(*arrow);
    const auto handles = HandleRects(shape.Bounds);
    for (size_t k = 0; k < handles.size(); ++k)
      if (handles[k].Contains(p)) return HitFirstHandle + static_cast<int>(k);
    for (const TCorner& c : shape.Corners) {
      const TRect around{c.Centre.X - 3, c.Centre.Y - 3, c.Centre.X + 3, c.Centre.Y + 3};
      if (around.Contains(p) || MarkerRect(c.Point).Contains(p)) return HitPoint;
    }
    return HitNone;
  }
  return ScreenRect(object).Contains(p) ? HitBody : HitNone;
}

// Walks the paint order backwards, so the topmost object under p wins.
TqzSchemeObject* TSchemeCanvas::ObjectAt(TPt p) const {
  const auto order = PaintOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TqzSchemeObject* o = *it;
    if (const auto* arrow = dynamic_cast<const TqzArrow*>(o)) {
      if (ArrowShapeContains(ScreenShape(*arrow), p) || HitTest(o, p) != HitNone) return o;
    } else if (HitTest(o, p) != HitNone) {
      return o;
    }
  }
  return nullptr;
}

// Example: at factor 0.5, a 3-pixel move becomes 6 nominal units.
TPt TSchemeCanvas::ToNominalDelta(TPt d) const {
  return {RoundHalfEven(static_cast<double>(d.X) / factor_), RoundHalfEven(static_cast<double>(d.Y) / factor_)};
}

// pressed_ is set only when an object was hit. before_ keeps the object as it was at the press,
// and MouseMove measures every move from it.
void TSchemeCanvas::MouseDown(TPt p) {
  Select(ObjectAt(p));
  pressed_ = selected_ != nullptr;
  pressAt_ = p;
  moved_ = {};
  dragHit_ = selected_ ? HitTest(selected_, p) : HitNone;
  before_ = selected_ ? selected_->Clone() : nullptr;
  if (TqzArrow* arrow = SelectedArrow(); arrow && dragHit_ == HitPoint) {
    const TArrowShape shape = ScreenShape(*arrow);
    // Uses the same boxes and corner order as HitTest, so the first corner under p becomes the
    // current point.
    for (size_t i = 0; i < shape.Corners.size(); ++i) {
      const TCorner& c = shape.Corners[i];
      const TRect around{c.Centre.X - 3, c.Centre.Y - 3, c.Centre.X + 3, c.Centre.Y + 3};
      if (around.Contains(p) || MarkerRect(c.Point).Contains(p)) {
        View(arrow).CurrentPoint = static_cast<int>(i);
        break;
      }
    }
    Repaint();
  }
}

// Nothing happens without a press on an object. dragging_ is set on the first move, which lets
// MouseUp tell a drag from a click.
void TSchemeCanvas::MouseMove(TPt p, bool radius) {
  if (!pressed_ || !selected_ || !before_) return;
  dragging_ = true;
  const TPt travel = ToNominalDelta({p.X - pressAt_.X, p.Y - pressAt_.Y});
  TqzArrow* arrow = SelectedArrow();
  if (dragHit_ == HitPoint && arrow) {
    const int i = View(arrow).CurrentPoint;
    const auto* was = dynamic_cast<const TqzArrow*>(before_.get());
    if (i < 0 || !was || i >= was->Points.Count()) return;
    TqzArrowPoint& point = arrow->Points.Points[static_cast<size_t>(i)];
    // Radius drag: R becomes the nominal distance from the point to the mouse, capped at the
    // 16-bit maximum.
    if (radius) {
      const TPt mouse{RoundHalfEven(static_cast<double>(p.X) / factor_), RoundHalfEven(static_cast<double>(p.Y) / factor_)};
      point.R = static_cast<int16_t>(std::min<int64_t>(RoundHalfEven(Distance({point.X, point.Y}, mouse)), INT16_MAX));
    } else {
      const TqzArrowPoint& from = was->Points.Points[static_cast<size_t>(i)];
      // Keeps the whole 6-unit marker inside the nominal canvas, so coordinates stay within 3 and
      // NominalCanvasSize − 3.
      const int64_t low = MarkerSize / 2, high = NominalCanvasSize - MarkerSize / 2;
      point.X = To32(std::clamp<int64_t>(from.X + travel.X, low, high));
      point.Y = To32(std::clamp<int64_t>(from.Y + travel.Y, low, high));
    }
  } else if (dragHit_ >= HitFirstHandle && dragHit_ <= HitLastHandle) {
    const TRect to = ResizeByHandle(NominalRect(before_.get()), dragHit_, travel.X, travel.Y, NominalClient());
    if (const auto* was = dynamic_cast<const TqzArrow*>(before_.get()); arrow && was) {
      // Mapped from the points as they were at the press, so shrinking and growing back
      // gives the same points.
      arrow->Points = was->Points;
      MapPoints(arrow->Points, PointBounds(was->Points), to);
    } else {
      SetNominalRect(selected_, to);
    }
  } else {
    // moved_ holds the travel already applied, so MoveBy gets only the new part. Example: a travel
    // of 5 after 3 moves by 2.
    const int64_t dx = travel.X - moved_.X, dy = travel.Y - moved_.Y;
    if (dx || dy) MoveBy(selected_, dx, dy);
    moved_ = travel;
  }
  Repaint();
}

// Only a real drag reports a change; a plain click leaves OnChange silent.
void TSchemeCanvas::MouseUp() {
  const bool changed = dragging_;
  pressed_ = dragging_ = false;
  before_.reset();
  if (changed) Changed();
}

bool TSchemeCanvas::KeyDown(TCanvasKey key, TKeyState state) {
  if (!selected_) return false;
  const bool arrowKey = key == TCanvasKey::Left || key == TCanvasKey::Right || key == TCanvasKey::Up ||
                        key == TCanvasKey::Down;
  const int64_t dx = key == TCanvasKey::Left ? -1 : key == TCanvasKey::Right ? 1 : 0;
  const int64_t dy = key == TCanvasKey::Up ? -1 : key == TCanvasKey::Down ? 1 : 0;
  TqzArrow* arrow = SelectedArrow();
  // Ctrl+Shift edits the current point of the selected arrow. Insert adds a point, arrow keys
  // nudge the point by one nominal unit, and plus and minus change its radius by one. Any other
  // key, or having no current point, is refused.
  if (arrow && state.Ctrl && state.Shift) {
    const int i = View(arrow).CurrentPoint;
    if (key == TCanvasKey::Insert) return InsertPoint();
    if (i < 0 || i >= arrow->Points.Count()) return false;
    TqzArrowPoint& p = arrow->Points.Points[static_cast<size_t>(i)];
    if (arrowKey) {
      p.X = To32(p.X + dx), p.Y = To32(p.Y + dy);
    } else if (key == TCanvasKey::Plus || key == TCanvasKey::Minus) {
      ChangeRadius(p, key == TCanvasKey::Plus ? 1 : -1);
    } else {
      return false;
    }
    Changed();
    return true;
  }
  // Shift resizes, Ctrl copies, and otherwise the object moves by one nominal unit. The first Ctrl
  // press makes a copy and sets dragging_, so repeats while the key is held move that copy, and
  // KeyUp reports the change instead of this method.
  if (arrowKey) {
    if (state.Shift) {
      ResizeBy(selected_, dx, dy);
    } else if (state.Ctrl && !dragging_) {
      MoveBy(InsertCopy(selected_), dx, dy);
    } else {
      MoveBy(selected_, dx, dy);
    }
    if (!dragging_) Changed();
    return true;
  }
  switch (key) {
    case TCanvasKey::Home: ToFront(selected_); return true;
    case TCanvasKey::End: ToBack(selected_); return true;
    case TCanvasKey::FlipVertical: return FlipVertically();
    case TCanvasKey::FlipHorizontal: return FlipHorizontally();
    case TCanvasKey::Reverse: return Reverse();
    default: return false;
  }
}

// Ends a keyboard drag only; while the mouse is held, MouseUp reports the change instead.
void TSchemeCanvas::KeyUp() {
  if (!dragging_ || pressed_) return;
  dragging_ = false;
  Changed();
}

bool TSchemeCanvas::InsertPoint() {
  TqzArrow* arrow = SelectedArrow();
  if (!arrow) return false;
  const int at = scheme::InsertPoint(arrow->Points, View(arrow).CurrentPoint);
  if (at < 0) return false;
  View(arrow).CurrentPoint = at;
  Changed();
  return true;
}

// When scheme::DeletePoint refuses (two points or fewer, or no current point), nothing changes and
// false is returned.
bool TSchemeCanvas::DeletePoint() {
  TqzArrow* arrow = SelectedArrow();
  if (!arrow) return false;
  const int next = scheme::DeletePoint(arrow->Points, View(arrow).CurrentPoint);
  if (next < 0) return false;
  View(arrow).CurrentPoint = next;
  Changed();
  return true;
}

bool TSchemeCanvas::Reverse() {
  TqzArrow* arrow = SelectedArrow();
  if (!arrow) return false;
  scheme::Reverse(arrow->Points);
  // Keeps the same physical point current: with five points, index 1 becomes 3.
  if (int& i = View(arrow).CurrentPoint; i >= 0) i = arrow->Points.Count() - 1 - i;
  Changed();
  return true;
}

bool TSchemeCanvas::FlipVertically() {
  TqzArrow* arrow = SelectedArrow();
  if (!arrow) return false;
  scheme::FlipVertically(arrow->Points);
  Changed();
  return true;
}

bool TSchemeCanvas::FlipHorizontally() {
  TqzArrow* arrow = SelectedArrow();
  if (!arrow) return false;
  scheme::FlipHorizontally(arrow->Points);
  Changed();
  return true;
}

}  // namespace zrx::scheme
