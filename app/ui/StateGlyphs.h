#pragma once
// Our own pictures of the signal-state display codes 0..8 and of the anchor that marks a cycle
// a day plan uses.

class QColor;
class QPainter;
class QRect;

namespace zrx {

void PaintStateGlyph(QPainter& painter, const QRect& cell, int code);
void PaintAnchor(QPainter& painter, const QRect& cell);
void PaintCorner(QPainter& painter, const QRect& cell);
// The grids' other pictures (TGridPicture): slot lamps, check marks, transition and kind
// pictures.
void PaintGridPicture(QPainter& painter, const QRect& cell, int picture);
// A check mark in the colour, drawn by us.
void PaintTick(QPainter& painter, const QRect& cell, const QColor& colour);
// The capability picture of an output (tree and menus): red and green monitoring, red only,
// green only, plain.
void PaintCapability(QPainter& painter, const QRect& cell, int capabilities);

}  // namespace zrx
