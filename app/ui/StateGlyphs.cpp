/*
 * Paints small pictures into a given cell rectangle with QPainter: signal-state codes, a corner
 * mark, an anchor, check marks, output capabilities, slot lamps and signal-head pictures of trend
 * kinds. Most pictures sit centred in a square from Lamp and are built from three shapes: a filled
 * disc, a ring and a diagonally split disc. Each public painter saves the painter state and
 * restores it before returning, so the caller's pen, brush and render hints survive.
 * PaintGridPicture sends a picture number to the others by range.
 */
#include "app/ui/StateGlyphs.h"

#include "app/core/GridLook.h"
#include "model/TrendKinds.h"
#include "model/ZRXModel.h"
#include "model/ZRXTypes.h"

#include <QPainter>
#include <QPainterPath>

namespace zrx {

namespace {

const QColor kGreen(0x00, 0xB3, 0x59);
const QColor kYellow(0xEE, 0xCC, 0x11);
const QColor kRed(0xF5, 0x48, 0x34);
const QColor kDark(0x60, 0x60, 0x60);

QRect Lamp(const QRect& cell) {
  // The lamp is the cell's shorter side less 6 pixels, at least 6, centred: a 40 by 20 cell gives
  // a 14 pixel square.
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
  // The triangle above the diagonal from top right to bottom left takes the first colour and the
  // rest of the square the second, both clipped to the circle.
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
  // Restoring drops the clip before the outline is drawn around the whole disc.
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
      // Two discs of half the lamp's height are stacked and shifted right by a quarter so they sit
      // centred. An 18 pixel lamp gives 9 pixel discs at x+4, one at the top and one 9 pixels
      // lower.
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
    // Codes outside 0..8 draw nothing.
    default: break;
  }
  p.restore();
}

void PaintCorner(QPainter& p, const QRect& cell) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x00, 0x40, 0xFF));
  const QPoint tr = cell.topRight();
  // A filled triangle with 6 pixel legs in the cell's top-right corner.
  const QPoint pts[3] = {tr - QPoint(6, 0), tr, tr + QPoint(0, 6)};
  p.drawPolygon(pts, 3);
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
  // Qt arc angles are in sixteenths of a degree, so starting at 180 and sweeping 180 draws the
  // lower half of a flat ellipse that ends at the square's bottom.
  p.drawArc(QRect(r.left(), r.bottom() - s / 2, s, s / 2), 180 * 16, 180 * 16);
  p.restore();
}

namespace {

const QColor kLampColours[7] = {kRed, kYellow, kGreen, kGreen, kGreen, kGreen, QColor(0xF0, 0xF0, 0xF0)};

// A lamp of a slot: the turning lamps carry their arrow, the lower lamp a white bar.
void SlotLamp(QPainter& p, const QRect& r, int slot) {
  // Slots 0..2 are plain lamps in their colour. Slots from 3 up sit on a dark disc and get a line
  // picture, in green or, for slot 6, in white.
  Disc(p, r, slot < 3 ? kLampColours[slot] : QColor(0x30, 0x30, 0x30));
  if (slot < 3) return;
  p.setPen(QPen(slot == 6 ? QColor(Qt::white) : kGreen, 2));
  const QPoint c = r.center();
  const int h = r.width() / 3;
  switch (slot) {
    // Slots 3, 4 and 5 draw arrows pointing left, up and right, with shafts two thirds of the lamp
    // width; slot 6 falls to the plain bar.
    case 3:
      p.drawLine(c + QPoint(h, 0), c - QPoint(h, 0));
      p.drawLine(c - QPoint(h, 0), c + QPoint(-h / 2, -h / 2));
      p.drawLine(c - QPoint(h, 0), c + QPoint(-h / 2, h / 2));
      break;
    case 4:
      p.drawLine(c + QPoint(0, h), c - QPoint(0, h));
      p.drawLine(c - QPoint(0, h), c + QPoint(-h / 2, -h / 2));
      p.drawLine(c - QPoint(0, h), c + QPoint(h / 2, -h / 2));
      break;
    case 5:
      p.drawLine(c - QPoint(h, 0), c + QPoint(h, 0));
      p.drawLine(c + QPoint(h, 0), c + QPoint(h / 2, -h / 2));
      p.drawLine(c + QPoint(h, 0), c + QPoint(h / 2, h / 2));
      break;
    default: p.drawLine(c - QPoint(h, 0), c + QPoint(h, 0)); break;
  }
}

// A small signal head with the lamps the kind uses lit.
void KindHead(QPainter& p, const QRect& cell, int kind) {
  const TTrendKindInfo& info = TrendKindInfo(kind);
  // Three lamps fit the cell height: a 22 pixel cell gives 6 pixel lamps in a 10 by 20 body at the
  // top.
  const int d = std::max(4, (cell.height() - 4) / 3);
  const QRect body(cell.center().x() - d / 2 - 2, cell.top() + 1, d + 4, 3 * d + 2);
  p.setPen(QPen(kDark, 1));
  p.setBrush(QColor(0x40, 0x40, 0x40));
  p.drawRoundedRect(body, 2, 2);
  const int rows[3] = {0, 1, 2};
  for (int row : rows) {
    // Tram heads show their arrows in a row; others the three colours top down.
    const int slot = info.GreenSlot == osLower ? 3 + row : row;
    const bool lit = info.UsesSlot(slot);
    const QRect lamp(body.x() + 2, body.y() + 1 + row * d, d, d);
    p.setPen(Qt::NoPen);
    // Slots 3..5 all take the colour at index 2 of kLampColours; unused lamps stay grey.
    p.setBrush(lit ? kLampColours[std::min(slot, 2)] : QColor(0x70, 0x70, 0x70));
    p.drawEllipse(lamp.adjusted(0, 0, -1, -1));
  }
}

void Bell(QPainter& p, const QRect& r, const QColor& c) {
  p.setPen(QPen(c.darker(130), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r.adjusted(2, 2, -2, -2));
  p.drawLine(r.center() - QPoint(0, r.height() / 4), r.center() + QPoint(0, r.height() / 8));
}

}  // namespace

void PaintTick(QPainter& p, const QRect& cell, const QColor& colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const int s = std::min(cell.width(), cell.height()) - 6;
  const QRect r(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s);
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF pts[3] = {QPointF(r.left(), r.top() + s * 0.55), QPointF(r.left() + s * 0.38, r.bottom()),
                          QPointF(r.right(), r.top())};
  p.drawPolyline(pts, 3);
  p.restore();
}

void PaintCapability(QPainter& p, const QRect& cell, int caps) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const int d = std::max(6, std::min(cell.width(), cell.height()) - 6);
  // Only the red and green monitoring bits count; with neither, a smaller grey disc is drawn 2
  // pixels in on each side.
  const bool red = caps & ocRedMonitor, green = caps & ocGreenMonitor;
  const QRect r(cell.center().x() - d / 2, cell.center().y() - d / 2, d, d);
  if (red && green)
    Split(p, r, kRed, kGreen);
  else if (red)
    Disc(p, r, kRed);
  else if (green)
    Disc(p, r, kGreen);
  else
    Disc(p, r.adjusted(2, 2, -2, -2), QColor(0xB0, 0xB0, 0xB0));
  p.restore();
}

void PaintGridPicture(QPainter& p, const QRect& cell, int picture) {
  // A negative picture number means no picture.
  if (picture < 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRect r = Lamp(cell);
  if (picture >= gpCapabilityFirst && picture < gpCapabilityFirst + 16) {
    // PaintCapability saves the state itself, so this save is undone before handing over. The
    // offset becomes its set of capability bits.
    p.restore();
    PaintCapability(p, cell, picture - gpCapabilityFirst);
    return;
  }
  if (picture >= gpKindFirst && picture < gpKindFirst + TrendKindCount) {
    KindHead(p, cell, picture - gpKindFirst);
  } else if (picture >= gpSlotFirst && picture < gpSlotFirst + 7) {
    SlotLamp(p, r, picture - gpSlotFirst);
  } else {
    switch (picture) {
      case gpRedControl: Bell(p, r, kRed); break;
      case gpGreenControl: Bell(p, r, kGreen); break;
      case gpRedTick: PaintTick(p, cell, kRed); break;
      case gpGreenTick: PaintTick(p, cell, kGreen.darker(120)); break;
      case gpClosing: Split(p, r, kGreen, kRed); break;
      case gpOpening: Split(p, r, kRed, kGreen); break;
      // Numbers that match no range and no case draw nothing.
      default: break;
    }
  }
  p.restore();
}

}  // namespace zrx
