/*
 * Draws the scheme onto whatever QPainter it is given. TSchemePainter reads positions, colours and
 * selection from the TSchemeCanvas it holds by reference, so the canvas must outlive it.
 * PaintBackground lays down the panel, the plan and the bevel. PaintObject dispatches each object
 * by its dynamic type to the arrow, label, image or drag-outline routine. Arrows are flattened
 * into polylines and stroked twice: a grey shadow one pixel off, then the trajectory colour. The
 * free functions supply the label font, cache label text sizes for the canvas and decode the
 * stored plan through Qt.
 */
#include "scheme/render/SchemePainter.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainterPath>
#include <QPolygon>
#include <QSvgRenderer>
#include <QTransform>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "model/Cp1251.h"
#include "scheme/render/Pictograms.h"

namespace zrx::scheme {
namespace {

constexpr int LabelPixelSize = 11;

// Turns an exclusive-edged rectangle into a QRect, whose right and bottom are inclusive: Left 10,
// Right 20 gives x 10 to 19, a width of 10.
QRect Q(const TRect& r) {
  return QRect(QPoint(static_cast<int>(r.Left), static_cast<int>(r.Top)),
               QPoint(static_cast<int>(r.Right) - 1, static_cast<int>(r.Bottom) - 1));
}

// Any colour value not listed falls through to ButtonFace, just as ButtonFace itself does.
QColor TrajectoryColour(TTrajectoryColour c) {
  switch (c) {
    case TTrajectoryColour::Lime: return colours::Lime;
    case TTrajectoryColour::Silver: return colours::Silver;
    case TTrajectoryColour::ButtonFace: break;
  }
  return colours::ButtonFace;
}

// Builds the outline as true Bezier curves for the dashed drag outline. It starts at the first
// corner's point, and each later corner adds a line to its ArcStart. A corner with an arc then
// adds the cubic through CornerCurve's elements 1 to 3 from the current point.
QPainterPath ArrowPath(const TArrowShape& s, TPt offset) {
  QPainterPath path;
  const auto at = [&](TPt p) { return QPointF(static_cast<double>(p.X + offset.X), static_cast<double>(p.Y + offset.Y)); };
  const auto& c = s.Corners;
  // An empty shape gives an empty path, so its drag outline draws nothing.
  if (c.empty()) return path;
  path.moveTo(at(c[0].Point));
  for (size_t i = 0; i < c.size(); ++i) {
    if (i > 0) path.lineTo(at(c[i].ArcStart));
    if (c[i].HasArc()) {
      const auto curve = CornerCurve(c[i]);
      path.cubicTo(at(curve[1]), at(curve[2]), at(curve[3]));
    }
  }
  return path;
}

QPolygon HeadPolygonOf(const std::array<TPt, 4>& head, TPt offset) {
  QPolygon poly;
  // Head corners are truncated to int for the integer polygon fill.
  for (const TPt& p : head) poly << QPoint(static_cast<int>(p.X + offset.X), static_cast<int>(p.Y + offset.Y));
  return poly;
}

// The trajectory as one polyline, its corner curves in short chords.
QPolygonF ArrowPolyline(const TArrowShape& s, TPt offset) {
  QPolygonF line;
  const auto at = [&](TPt q) { return QPointF(static_cast<double>(q.X + offset.X), static_cast<double>(q.Y + offset.Y)); };
  // A corner without an arc adds its point. An arc adds nine samples at t = 0, 1/8, ... 1, so the
  // run into an arc is the chord from the previous point to the curve's first point.
  for (const TCorner& c : s.Corners) {
    if (!c.HasArc()) {
      line << at(c.Point);
      continue;
    }
    const auto k = CornerCurve(c);
    constexpr int chords = 8;
    for (int step = 0; step <= chords; ++step) {
      const double t = static_cast<double>(step) / chords, u = 1 - t;
      const auto mix = [&](int64_t TPt::*axis) {
        // Cubic Bezier in Bernstein form on the axis picked by the member pointer. At t = 0 it
        // gives k[0], at t = 1 k[3], and at t = 0.5 (k0 + 3·k1 + 3·k2 + k3) / 8.
        return u * u * u * static_cast<double>(k[0].*axis) + 3 * u * u * t * static_cast<double>(k[1].*axis) +
               3 * u * t * t * static_cast<double>(k[2].*axis) + t * t * t * static_cast<double>(k[3].*axis);
      };
      line << QPointF(mix(&TPt::X) + static_cast<double>(offset.X), mix(&TPt::Y) + static_cast<double>(offset.Y));
    }
  }
  return line;
}

void PaintArrowShape(QPainter& p, const TArrowShape& s, const QColor& colour, TPt offset) {
  // Separate square-capped segments, not one polyline: the rasterizer fills a wide solid line
  // directly, while a joined polyline goes through the general stroker at many times the cost.
  // At three pixels the caps' overlap closes every corner as a join would.
  const QPolygonF line = ArrowPolyline(s, offset);
  // Each thread keeps its own buffer, and clear() keeps its capacity, so painting frames does not
  // reallocate it.
  thread_local std::vector<QLineF> segments;
  segments.clear();
  // n points give n - 1 segments; a single point gives none, and only the heads are drawn.
  for (qsizetype i = 1; i < line.size(); ++i) segments.emplace_back(line[i - 1], line[i]);
  p.setPen(QPen(colour, ArrowPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  p.setBrush(Qt::NoBrush);
  p.drawLines(segments.data(), static_cast<int>(segments.size()));
  // Heads are filled with a one-pixel outline in the same colour. They are drawn after the body,
  // so they lie over the line's ends.
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  if (s.HasEndHead) p.drawPolygon(HeadPolygonOf(s.EndHead, offset));
  if (s.HasStartHead) p.drawPolygon(HeadPolygonOf(s.StartHead, offset));
}

}  // namespace

QFont LabelFont(double factor) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Rounded and kept at least 1: factor 1.5 gives lround(16.5) = 17 pixels, and a factor near 0
  // still gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(LabelPixelSize * factor))));
  return font;
}

TPt LabelTextSize(const std::string& cp1251) {
  // Asked for every label on every frame and pick: remembered per text.
  static std::map<std::string, TPt> known;
  if (auto it = known.find(cp1251); it != known.end()) return it->second;
  const QFontMetrics metrics(LabelFont(1.0));
  const QString text = QString::fromStdString(Cp1251ToUtf8(cp1251));
  // The width is the advance of the whole text and the height is the font's line height, not the
  // bounds of the ink.
  return known[cp1251] = {metrics.horizontalAdvance(text), metrics.height()};
}

// Canvases set up this way measure labels with the same font family PaintLabel draws with.
void UseLabelFont(TSchemeCanvas& canvas) { canvas.LabelTextSize = &LabelTextSize; }

// Kind only decides whether decoding is tried; Qt detects the real format from the bytes. Any
// other kind gives a null image, which PaintBackground shows as the no-scheme caption.
QImage DecodeBackground(const TSchemeBackground& background) {
  switch (background.Kind) {
    case TSchemeBackgroundKind::Bmp:
    case TSchemeBackgroundKind::Gif:
    case TSchemeBackgroundKind::Jpeg:
    case TSchemeBackgroundKind::Png:
      return QImage::fromData(background.Bytes.data(), static_cast<int>(background.Bytes.size()));
    default:
      return {};
  }
}

void TSchemePainter::PaintBackground(QPainter& p, const QImage& plan) const {
  const QRect client(0, 0, canvas_.Side(), canvas_.Side());
  // The panel colour goes down first, so it shows wherever the plan is transparent.
  p.fillRect(client, colours::Panel);
  if (!plan.isNull()) {
    // Smooth scaling, because the plan is stretched to the square whatever its own size or aspect.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(client, plan);
  } else {
    p.setPen(Qt::black);
    p.setFont(LabelFont(1.0));
    p.drawText(client, Qt::AlignCenter, QString::fromUtf8(NoSchemeCaption));
  }
  // The panel's bevel: light above and left, dark below and right.
  p.setPen(Qt::white);
  p.drawLine(client.topLeft(), client.topRight());
  p.drawLine(client.topLeft(), client.bottomLeft());
  p.setPen(colours::Shadow);
  p.drawLine(client.bottomLeft(), client.bottomRight());
  p.drawLine(client.topRight(), client.bottomRight());
}

void TSchemePainter::PaintObjects(QPainter& p) const {
  // Objects later in PaintOrder are drawn over earlier ones.
  for (const TqzSchemeObject* object : canvas_.PaintOrder()) PaintObject(p, *object);
}

void TSchemePainter::PaintObject(QPainter& p, const TqzSchemeObject& object) const {
  // Lines and boxes pixel-exact, as the plan's own pictures are; only pictograms are smoothed.
  p.setRenderHint(QPainter::Antialiasing, false);
  // The object counts as selected only by identity with the canvas's selected pointer.
  const bool isSelected = &object == canvas_.Selected();
  // While dragging, the selected object appears only as a dashed outline, without its shadow,
  // markers or handles. An object of any other type paints nothing.
  if (isSelected && canvas_.Dragging()) {
    PaintDragOutline(p, object);
  } else if (const auto* arrow = dynamic_cast<const TqzArrow*>(&object)) {
    PaintArrow(p, *arrow, isSelected);
  } else if (const auto* label = dynamic_cast<const TqzTrendLabel*>(&object)) {
    PaintLabel(p, *label, isSelected);
  } else if (const auto* image = dynamic_cast<const TqzImage*>(&object)) {
    PaintImage(p, *image);
  }
}

void TSchemePainter::PaintArrow(QPainter& p, const TqzArrow& arrow, bool selected) const {
  // The screen shape is computed once and used for the shadow, the body and the markers.
  const TArrowShape s = canvas_.ScreenShape(arrow);
  // The shadow goes first, one pixel down and right, and the body is painted over it.
  PaintArrowShape(p, s, colours::Shadow, {1, 1});
  PaintArrowShape(p, s, TrajectoryColour(canvas_.View(&arrow).Colour), {0, 0});
  if (!selected) return;
  // The current point is matched against corner indices; a value outside them makes no marker
  // blue.
  const int current = canvas_.View(&arrow).CurrentPoint;
  p.setPen(QPen(Qt::black, 1));
  for (size_t i = 0; i < s.Corners.size(); ++i) {
    p.setBrush(static_cast<int>(i) == current ? colours::CurrentPoint : QColor(Qt::white));
    p.drawEllipse(Q(MarkerRect(s.Corners[i].Point)));
  }
  // Handles are filled last, over the rest of the arrow.
  for (const TRect& h : HandleRects(s.Bounds)) p.fillRect(Q(h), Qt::black);
}

void TSchemePainter::PaintLabel(QPainter& p, const TqzTrendLabel& label, bool selected) const {
  const QRect box = Q(canvas_.ScreenRect(&label));
  // The shadow is two pixels down and right and drawn before the box, so the box covers all but
  // its edge.
  p.fillRect(box.translated(2, 2), colours::Shadow);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(colours::Tooltip);
  // With a one-pixel aliased pen, drawRect covers one pixel more in each direction, so shrinking
  // by 1 keeps the border inside box.
  p.drawRect(box.adjusted(0, 0, -1, -1));
  // The font scales with the canvas, while LabelTextSize measures at factor 1.
  p.setFont(LabelFont(canvas_.ScaleFactor()));
  p.drawText(box, Qt::AlignCenter, QString::fromStdString(Cp1251ToUtf8(label.Text)));
  if (selected) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // The selection mark is a dotted rectangle inset 2 pixels inside the border.
    p.drawRect(box.adjusted(2, 2, -3, -3));
  }
}

void TSchemePainter::PaintImage(QPainter& p, const TqzImage& image) const {
  QSvgRenderer* picture = Pictogram(image.Picture);
  // An unknown picture gives null, and nothing is drawn.
  if (!picture) return;
  // normalized() gives a box with swapped edges a positive width and height.
  const QRectF box = Q(canvas_.ScreenRect(&image)).normalized();
  // A NaN or infinite angle is drawn unturned.
  const double angle = std::isfinite(image.Angle) ? static_cast<double>(image.Angle) : 0.0;
  // save and restore keep the rotation and antialiasing from reaching the objects painted after
  // this one.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.translate(box.center());
  p.rotate(angle);  // clockwise on the screen
  // The picture turns about the box centre and fills the box's own width and height before
  // turning.
  p.translate(-box.width() / 2, -box.height() / 2);
  picture->render(&p, QRectF(0, 0, box.width(), box.height()));
  p.restore();
}

void TSchemePainter::PaintDragOutline(QPainter& p, const TqzSchemeObject& object) const {
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(&object)) {
    // An arrow's outline follows its curved path; any other object gets its screen rectangle.
    p.drawPath(ArrowPath(canvas_.ScreenShape(*arrow), {0, 0}));
    return;
  }
  p.drawRect(Q(canvas_.ScreenRect(&object)));
}

}  // namespace zrx::scheme
