#include "scheme/render/SchemePainter.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QSvgRenderer>
#include <QTransform>
#include <cmath>
#include <map>
#include <memory>

#include "model/Cp1251.h"
#include "scheme/render/Pictograms.h"

namespace zrx::scheme {
namespace {

constexpr int LabelPixelSize = 11;

QPoint Q(TPt p) { return {static_cast<int>(p.X), static_cast<int>(p.Y)}; }
QRect Q(const TRect& r) {
  return QRect(QPoint(static_cast<int>(r.Left), static_cast<int>(r.Top)),
               QPoint(static_cast<int>(r.Right) - 1, static_cast<int>(r.Bottom) - 1));
}

QColor TrajectoryColour(TTrajectoryColour c) {
  switch (c) {
    case TTrajectoryColour::Lime: return colours::Lime;
    case TTrajectoryColour::Silver: return colours::Silver;
    case TTrajectoryColour::ButtonFace: break;
  }
  return colours::ButtonFace;
}

QPainterPath ArrowPath(const TArrowShape& s, TPt offset) {
  QPainterPath path;
  const auto at = [&](TPt p) { return QPointF(static_cast<double>(p.X + offset.X), static_cast<double>(p.Y + offset.Y)); };
  const auto& c = s.Corners;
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
  for (const TPt& p : head) poly << QPoint(static_cast<int>(p.X + offset.X), static_cast<int>(p.Y + offset.Y));
  return poly;
}

void PaintArrowShape(QPainter& p, const TArrowShape& s, const QColor& colour, TPt offset) {
  p.setPen(QPen(colour, ArrowPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(ArrowPath(s, offset));
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  if (s.HasEndHead) p.drawPolygon(HeadPolygonOf(s.EndHead, offset));
  if (s.HasStartHead) p.drawPolygon(HeadPolygonOf(s.StartHead, offset));
}

}  // namespace

QFont LabelFont(double factor) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(LabelPixelSize * factor))));
  return font;
}

TPt LabelTextSize(const std::string& cp1251) {
  const QFontMetrics metrics(LabelFont(1.0));
  const QString text = QString::fromStdString(Cp1251ToUtf8(cp1251));
  return {metrics.horizontalAdvance(text), metrics.height()};
}

void UseLabelFont(TSchemeCanvas& canvas) { canvas.LabelTextSize = &LabelTextSize; }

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
  p.fillRect(client, colours::Panel);
  if (!plan.isNull()) {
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
  p.setRenderHint(QPainter::Antialiasing, true);
  const TqzSchemeObject* selected = canvas_.Selected();
  for (const TqzSchemeObject* object : canvas_.PaintOrder()) {
    const bool isSelected = object == selected;
    if (isSelected && canvas_.Dragging()) {
      PaintDragOutline(p, *object);
    } else if (const auto* arrow = dynamic_cast<const TqzArrow*>(object)) {
      PaintArrow(p, *arrow, isSelected);
    } else if (const auto* label = dynamic_cast<const TqzTrendLabel*>(object)) {
      PaintLabel(p, *label, isSelected);
    } else if (const auto* image = dynamic_cast<const TqzImage*>(object)) {
      PaintImage(p, *image);
    }
  }
}

void TSchemePainter::PaintArrow(QPainter& p, const TqzArrow& arrow, bool selected) const {
  const TArrowShape s = canvas_.ScreenShape(arrow);
  PaintArrowShape(p, s, colours::Shadow, {1, 1});
  PaintArrowShape(p, s, TrajectoryColour(canvas_.View(&arrow).Colour), {0, 0});
  if (!selected) return;
  const int current = canvas_.View(&arrow).CurrentPoint;
  p.setPen(QPen(Qt::black, 1));
  for (size_t i = 0; i < s.Corners.size(); ++i) {
    p.setBrush(static_cast<int>(i) == current ? colours::CurrentPoint : QColor(Qt::white));
    p.drawEllipse(Q(MarkerRect(s.Corners[i].Point)));
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const TRect& h : HandleRects(s.Bounds)) p.fillRect(Q(h), Qt::black);
  p.setRenderHint(QPainter::Antialiasing, true);
}

void TSchemePainter::PaintLabel(QPainter& p, const TqzTrendLabel& label, bool selected) const {
  const QRect box = Q(canvas_.ScreenRect(&label));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(box.translated(2, 2), colours::Shadow);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(colours::Tooltip);
  p.drawRect(box.adjusted(0, 0, -1, -1));
  p.setFont(LabelFont(canvas_.ScaleFactor()));
  p.drawText(box, Qt::AlignCenter, QString::fromStdString(Cp1251ToUtf8(label.Text)));
  if (selected) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(2, 2, -3, -3));
  }
  p.setRenderHint(QPainter::Antialiasing, true);
}

void TSchemePainter::PaintImage(QPainter& p, const TqzImage& image) const {
  QSvgRenderer* picture = Pictogram(image.Picture);
  if (!picture) return;
  const QRectF box = Q(canvas_.ScreenRect(&image)).normalized();
  const double angle = std::isfinite(image.Angle) ? static_cast<double>(image.Angle) : 0.0;
  p.save();
  p.translate(box.center());
  p.rotate(angle);  // clockwise on the screen
  p.translate(-box.width() / 2, -box.height() / 2);
  picture->render(&p, QRectF(0, 0, box.width(), box.height()));
  p.restore();
}

void TSchemePainter::PaintDragOutline(QPainter& p, const TqzSchemeObject& object) const {
  p.setPen(QPen(Qt::black, 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(&object)) {
    p.drawPath(ArrowPath(canvas_.ScreenShape(*arrow), {0, 0}));
    return;
  }
  p.drawRect(Q(canvas_.ScreenRect(&object)));
}

}  // namespace zrx::scheme
