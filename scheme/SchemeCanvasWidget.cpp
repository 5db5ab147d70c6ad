/*
 * Puts a TSchemeCanvas on the screen and translates Qt events into canvas calls. The constructor
 * routes the canvas callbacks to repaints and to the widget's three signals. A resize sets the
 * canvas side to the smaller window dimension and rescales the cached plan picture.
 * BackgroundChanged decodes the plan once from the scheme; ScalePlan then keeps a copy at the
 * current side, so painting only fills the panel colour and hands the canvas and that copy to the
 * frame. Mouse positions become integer canvas points, and keys become TCanvasKey values that the
 * canvas may accept or decline.
 */
#include "scheme/SchemeCanvasWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "scheme/render/SchemePainter.h"

namespace zrx {
namespace {

using scheme::TCanvasKey;

// Truncates the fractional event position to whole pixels.
scheme::TPt At(const QMouseEvent* e) { return {e->position().toPoint().x(), e->position().toPoint().y()}; }

// The number pad acts like the keys printed on it, whatever Num Lock says.
std::optional<TCanvasKey> CanvasKey(const QKeyEvent* e) {
  // Only number-pad keys carry this modifier, so the top-row digits 4, 6, 8 and so on fall through
  // to nullopt below.
  const bool pad = e->modifiers() & Qt::KeypadModifier;
  switch (e->key()) {
    case Qt::Key_Left: return TCanvasKey::Left;
    case Qt::Key_Right: return TCanvasKey::Right;
    case Qt::Key_Up: return TCanvasKey::Up;
    case Qt::Key_Down: return TCanvasKey::Down;
    case Qt::Key_Plus: return TCanvasKey::Plus;
    case Qt::Key_Minus: return TCanvasKey::Minus;
    case Qt::Key_Clear: return TCanvasKey::Reverse;  // pad 5 without Num Lock
    default: break;
  }
  if (!pad) return std::nullopt;
  switch (e->key()) {
    case Qt::Key_4: return TCanvasKey::Left;
    case Qt::Key_6: return TCanvasKey::Right;
    case Qt::Key_8: return TCanvasKey::Up;
    case Qt::Key_2: return TCanvasKey::Down;
    // With Num Lock off the pad sends Home, End, Insert, PageUp and PageDown instead of digits.
    // Both forms map to the same canvas key.
    case Qt::Key_7: case Qt::Key_Home: return TCanvasKey::Home;
    case Qt::Key_1: case Qt::Key_End: return TCanvasKey::End;
    case Qt::Key_0: case Qt::Key_Insert: return TCanvasKey::Insert;
    case Qt::Key_3: case Qt::Key_PageDown: return TCanvasKey::FlipVertical;
    case Qt::Key_9: case Qt::Key_PageUp: return TCanvasKey::FlipHorizontal;
    case Qt::Key_5: return TCanvasKey::Reverse;
    default: return std::nullopt;
  }
}

// Move, and any shape not listed, gets the four-way size cursor.
Qt::CursorShape CursorFor(scheme::TCursorShape shape) {
  switch (shape) {
    case scheme::TCursorShape::Cross: return Qt::CrossCursor;
    case scheme::TCursorShape::DiagonalDown: return Qt::SizeFDiagCursor;
    case scheme::TCursorShape::Vertical: return Qt::SizeVerCursor;
    case scheme::TCursorShape::DiagonalUp: return Qt::SizeBDiagCursor;
    case scheme::TCursorShape::Horizontal: return Qt::SizeHorCursor;
    case scheme::TCursorShape::Move: break;
  }
  return Qt::SizeAllCursor;
}

}  // namespace

TqzCRScheme::TqzCRScheme(TScheme& scheme, QWidget* parent) : QWidget(parent), canvas_(scheme) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Together with heightForWidth this keeps the widget square.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  scheme::UseLabelFont(canvas_);
  // The callbacks capture this. canvas_ is a member, so it cannot call them after the widget is
  // gone.
  canvas_.OnRepaint = [this] { update(); };
  canvas_.OnSelect = [this] { emit selectionChanged(); };
  canvas_.OnChange = [this] { emit changed(); };
  canvas_.OnReOrder = [this] { emit reordered(); };
  // Decodes any plan already stored in the scheme, so the first paint shows it.
  BackgroundChanged();
}

void TqzCRScheme::BackgroundChanged() {
  plan_ = scheme::DecodeBackground(canvas_.Scheme().Background());
  ScalePlan();
  update();
}

void TqzCRScheme::ScalePlan() {
  const int side = canvas_.Side();
  // A null plan yields a null scaled image. Otherwise the plan is stretched to side × side,
  // ignoring its own aspect ratio.
  scaledPlan_ = plan_.isNull() ? QImage() : plan_.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize TqzCRScheme::sizeHint() const { return {scheme::NominalCanvasSize, scheme::NominalCanvasSize}; }
QSize TqzCRScheme::minimumSizeHint() const { return sizeHint(); }

void TqzCRScheme::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), scheme::colours::Panel);
  frame_.Paint(p, canvas_, scaledPlan_);
}

void TqzCRScheme::resizeEvent(QResizeEvent*) {
  // A 500×400 widget gives side 400. The plan is rescaled to match, so paint never scales.
  canvas_.SetSide(std::min(width(), height()));
  ScalePlan();
}

void TqzCRScheme::mousePressEvent(QMouseEvent* e) {
  // Other buttons go to QWidget, which leaves the right button to the owner's context menu.
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  // Takes focus so that the following arrow and pad keys reach keyPressEvent.
  setFocus(Qt::MouseFocusReason);
  canvas_.MouseDown(At(e));
}

void TqzCRScheme::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() & Qt::LeftButton) {
    // Ctrl as well as Alt, since window managers often take Alt + drag.
    canvas_.MouseMove(At(e), e->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    return;
  }
  // Without a held button this only sets the cursor: it shows the handle under the mouse when
  // something is selected, else the arrow.
  setCursor(canvas_.Selected() ? CursorFor(scheme::CursorForHit(canvas_.HoverHit(At(e)))) : Qt::ArrowCursor);
}

void TqzCRScheme::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) canvas_.MouseUp();
}

void TqzCRScheme::keyPressEvent(QKeyEvent* e) {
  const auto key = CanvasKey(e);
  const scheme::TKeyState state{(e->modifiers() & Qt::ShiftModifier) != 0, (e->modifiers() & Qt::ControlModifier) != 0};
  // Keys the canvas does not map or declines go to QWidget, so window shortcuts and focus
  // navigation still work.
  if (key && canvas_.KeyDown(*key, state)) return;
  QWidget::keyPressEvent(e);
}

void TqzCRScheme::keyReleaseEvent(QKeyEvent* e) {
  // Auto-repeat sends release events while Control is still held; only the real release reaches
  // the canvas.
  if (!e->isAutoRepeat() && e->key() == Qt::Key_Control) canvas_.KeyUp();
  QWidget::keyReleaseEvent(e);
}

}  // namespace zrx
