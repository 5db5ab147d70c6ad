#include "app/ui/StateGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace zrx {

namespace {

const QColor kGreen(0x00, 0xB3, 0x59);
const QColor kYellow(0xEE, 0xCC, 0x11);
const QColor kRed(0xF5, 0x48, 0x34);
const QColor kDark(0x60, 0x60, 0x60);

QRect Lamp(const QRect& cell) {
  const int d = std::max(6, std::min(cell.width(), cell.height()) - 6);
  return QRect(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d);
}

void Disc(QPainter& p, const QRect& r, const QColor& c) {
  p.setPen(QPen(c.darker(140), 1));
  p.setBrush(c);
  p.drawEllipse(r);
}

// A blinking lamp: a ring with a small centre.
void Ring(QPainter& p, const QRect& r, const QColor& c) {
  p.setPen(QPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

// Closing (green to red) and opening (red to green): the lamp split diagonally.
void Split(QPainter& p, const QRect& r, const QColor& first, const QColor& second) {
  QPainterPath upper;
  upper.moveTo(r.topLeft());
  upper.lineTo(r.topRight());
  upper.lineTo(r.bottomLeft());
  upper.closeSubpath();
  p.save();
  QPainterPath clip;
  clip.addEllipse(r);
  p.setClipPath(clip);
  p.fillRect(r, second);
  p.fillPath(upper, first);
  p.restore();
  p.setPen(QPen(kDark, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r);
}

}  // namespace

void PaintStateGlyph(QPainter& p, const QRect& cell, int code) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRect r = Lamp(cell);
  switch (code) {
    case 0: Disc(p, r, kGreen); break;
    case 1: Ring(p, r, kGreen); break;
    case 2: Disc(p, r, kYellow); break;
    case 3: Disc(p, r, kRed); break;
    case 4: {
      const int h = r.height() / 2;
      Disc(p, QRect(r.x() + h / 2, r.y(), h, h), kRed);
      Disc(p, QRect(r.x() + h / 2, r.y() + h, h, h), kYellow);
      break;
    }
    case 5: Split(p, r, kGreen, kRed); break;
    case 6: Split(p, r, kRed, kGreen); break;
    case 7:
      Disc(p, r, QColor(0xC8, 0xC8, 0xC8));
      p.setPen(QPen(kDark, 1.5));
      p.drawLine(r.topLeft() + QPoint(3, 3), r.bottomRight() - QPoint(3, 3));
      break;
    case 8: Ring(p, r, kYellow); break;
    default: break;
  }
  p.restore();
}

void PaintAnchor(QPainter& p, const QRect& cell) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const int s = cell.height() - 4;
  const QRect r(cell.right() - s - 2, cell.top() + 2, s, s);
  p.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.5));
  const int cx = r.center().x();
  p.drawEllipse(QPoint(cx, r.top() + 2), 2, 2);
  p.drawLine(cx, r.top() + 4, cx, r.bottom());
  p.drawLine(cx - 3, r.top() + 6, cx + 3, r.top() + 6);
  p.drawArc(QRect(r.left(), r.bottom() - s / 2, s, s / 2), 180 * 16, 180 * 16);
  p.restore();
}

}  // namespace zrx
