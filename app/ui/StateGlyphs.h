#pragma once
// Our own pictures of the signal-state display codes 0..8 and of the anchor that marks a cycle
// a day plan uses.

class QPainter;
class QRect;

namespace zrx {

void PaintStateGlyph(QPainter& painter, const QRect& cell, int code);
void PaintAnchor(QPainter& painter, const QRect& cell);

}  // namespace zrx
