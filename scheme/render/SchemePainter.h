#pragma once
// Painting the scheme on any QPainter: the widget, a QImage for the report pictures, an SVG
// generator or a PDF page. Colours and fonts are fixed, not taken from the desktop, so a
// picture looks the same everywhere.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>

#include "scheme/core/SchemeCanvas.h"

namespace zrx::scheme {

namespace colours {
inline const QColor Panel{0xF0, 0xF0, 0xF0};
inline const QColor ButtonFace{0xF0, 0xF0, 0xF0};
inline const QColor Tooltip{0xFF, 0xFF, 0xE1};
inline const QColor Shadow{0x80, 0x80, 0x80};
inline const QColor Lime{0x00, 0xFF, 0x00};
inline const QColor Silver{0xC0, 0xC0, 0xC0};
inline const QColor CurrentPoint{0x00, 0x00, 0xFF};
}  // namespace colours

inline constexpr char NoSchemeCaption[] = "[Нет схемы]";

// Labels: DejaVu Sans at a fixed pixel size times the scale.
QFont LabelFont(double factor);
// The text's size at nominal scale (what TSchemeCanvas::LabelTextSize wants).
TPt LabelTextSize(const std::string& cp1251);
// Installs LabelTextSize into a canvas.
void UseLabelFont(TSchemeCanvas& canvas);

// The plan picture as pixels: BMP, GIF, JPEG and PNG by Qt. Null when it cannot be shown.
QImage DecodeBackground(const TSchemeBackground& background);

class TSchemePainter {
 public:
  explicit TSchemePainter(const TSchemeCanvas& canvas) : canvas_(canvas) {}

  // The background layer: panel colour, the plan stretched over the client area (or the
  // caption when there is none) and the bevel frame.
  void PaintBackground(QPainter& p, const QImage& plan) const;
  // The visible objects in painting order; the selected one with its markers and handles.
  void PaintObjects(QPainter& p) const;
  void Paint(QPainter& p, const QImage& plan) const {
    PaintBackground(p, plan);
    PaintObjects(p);
  }
  // One object as it appears in PaintOrder (the selected one with its markers).
  void PaintObject(QPainter& p, const TqzSchemeObject& object) const;

 private:
  void PaintArrow(QPainter& p, const TqzArrow& arrow, bool selected) const;
  void PaintLabel(QPainter& p, const TqzTrendLabel& label, bool selected) const;
  void PaintImage(QPainter& p, const TqzImage& image) const;
  void PaintDragOutline(QPainter& p, const TqzSchemeObject& object) const;

  const TSchemeCanvas& canvas_;
};

}  // namespace zrx::scheme
