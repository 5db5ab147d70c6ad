/*
 * Draws a cycle's time diagram. TimeLineView turns a project's trends and a program's steps into a
 * TTimeLine and row names, and hands them to TimeLineCanvas, which sizes itself to the whole
 * diagram inside the scroll area. The canvas paints only the part inside the exposed rectangle,
 * while render paints the full size into an image. Positions come from the TimeLine functions and
 * constants, and x maps a second to a pixel column.
 */
#include "app/ui/TimeLineView.h"

#include "model/Project.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPainter>

namespace zrx {

namespace {

QColor LookColour(TRunLook look) {
  switch (look) {
    case TRunLook::Green:
    case TRunLook::FlashingGreen: return QColor(0x00, 0xB3, 0x59);
    case TRunLook::Yellow:
    case TRunLook::FlashingYellow:
    case TRunLook::RedYellow: return QColor(0xEE, 0xEE, 0x11);
    case TRunLook::Red: return QColor(0xF5, 0x68, 0x54);
    case TRunLook::Nothing: break;
  }
  return Qt::white;
}

QFont DiagramFont(int points) {
  QFont f(QStringLiteral("Verdana"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSize(points);
  return f;
}

}  // namespace

TimeLineCanvas::TimeLineCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imgTimeLine"));
  // paint fills the clip white before drawing, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimeLineCanvas::show(const TTimeLine& line, const QStringList& names) {
  line_ = line;
  names_ = names;
  // Names are measured in the same 8 point font that paint uses for the row titles, so the title
  // column fits the widest one.
  const QFontMetrics metrics(DiagramFont(8));
  int widest = 0;
  for (const QString& name : names_) widest = std::max(widest, metrics.horizontalAdvance(name));
  titleWidth_ = TimeTitleWidth(widest);
  // A fixed size makes the scroll area, which does not resize its widget, scroll across the
  // diagram.
  setFixedSize(TimeLineWidth(line_.Seconds, titleWidth_), TimeLineHeight(int(line_.Runs.size())));
  update();
}

void TimeLineCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  paint(p, e->rect());
}

void TimeLineCanvas::paint(QPainter& p, const QRect& clip) const {
  p.fillRect(clip, Qt::white);
  const int rows = int(line_.Runs.size());
  const int axisX = x(0);
  const int right = x(line_.Seconds);
  const int bottom = kTimeRowsTop + rows * kTimeRowHeight;
  // Only the seconds inside the clip are drawn.
  const int first = std::max(0, (clip.left() - axisX) / kTimeScale - 1);
  const int last = std::min(line_.Seconds, (clip.right() - axisX) / kTimeScale + 1);

  p.setPen(Qt::black);
  p.setFont(DiagramFont(7));
  p.drawLine(std::max(axisX, clip.left()), kTimeAxisY, std::min(right, clip.right()), kTimeAxisY);
  for (int s = first; s <= last; ++s) {
    const int at = x(s);
    // Every tenth second gets a 17 pixel tick and its number, every fifth a 13 pixel tick, and the
    // rest a 10 pixel tick.
    const int len = s % 10 == 0 ? 17 : s % 5 == 0 ? 13 : 10;
    p.drawLine(at, kTimeAxisY, at, kTimeAxisY - len);
    if (s % 10 == 0) p.drawText(QRect(at + 2, kTimeAxisY - 18, 40, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::number(s));
  }

  for (int t = 0; t < rows; ++t) {
    const int y = kTimeRowsTop + t * kTimeRowHeight;
    const int barTop = y + (kTimeRowHeight - kTimeBarHeight) / 2;
    for (const TTimeRun& run : line_.Runs[size_t(t)]) {
      // Runs that end before the visible range, start after it or show nothing are skipped.
      if (run.Start > last || run.Start + run.Length < first || run.Look == TRunLook::Nothing) continue;
      const QRect bar(x(run.Start), barTop, run.Length * kTimeScale, kTimeBarHeight);
      if (run.Look == TRunLook::FlashingGreen || run.Look == TRunLook::FlashingYellow) {
        p.fillRect(bar, Qt::white);
        p.fillRect(bar, QBrush(LookColour(run.Look), Qt::DiagCrossPattern));
      } else {
        p.fillRect(bar, LookColour(run.Look));
      }
      if (run.Look == TRunLook::RedYellow) {
        QPolygon tri;
        // Red-yellow is a yellow bar with a red triangle at its start, as wide as the bar is high,
        // or as the whole bar when the bar is shorter.
        tri << bar.topLeft() << QPoint(bar.left() + std::min(bar.width(), kTimeBarHeight), bar.top()) << bar.bottomLeft();
        p.setPen(Qt::NoPen);
        p.setBrush(LookColour(TRunLook::Red));
        p.drawPolygon(tri);
      }
    }
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(kTimeLeft, y + kTimeRowHeight, right, y + kTimeRowHeight);
    p.setPen(Qt::black);
    p.setFont(DiagramFont(8));
    if (t < names_.size())
      p.drawText(QRect(kTimeLeft, y, titleWidth_, kTimeRowHeight), Qt::AlignCenter, names_[t]);
  }
  p.setPen(Qt::black);
  p.setBrush(Qt::NoBrush);
  for (int s : line_.Borders)
    if (s >= first && s <= last) p.drawLine(x(s), kTimeRowsTop, x(s), bottom);
  p.drawRect(QRect(kTimeLeft, kTimeRowsTop, right - kTimeLeft, bottom - kTimeRowsTop));
  p.drawLine(axisX, kTimeRowsTop, axisX, bottom);
}

QImage TimeLineCanvas::render() const {
  // Past kMaxCopyWidth a null image is returned instead of allocating one.
  if (width() > kMaxCopyWidth) return {};
  QImage image(size(), QImage::Format_RGB888);
  QPainter p(&image);
  paint(p, image.rect());
  return image;
}

TimeLineView::TimeLineView(QWidget* parent) : QScrollArea(parent), canvas_(new TimeLineCanvas) {
  setObjectName(QStringLiteral("sbTimeLine"));
  setWidget(canvas_);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Base);
}

void TimeLineView::showSteps(const TProject& project, const TCycleSteps& steps) {
  QStringList names;
  // Names follow the project's trend order, and the same count goes to BuildTimeLine, so row t and
  // name t belong together.
  for (int i = 0; i < project.TrendCount(); ++i) names << QString::fromStdString(project.TrendName(*project.TrendByIndex(i)));
  canvas_->show(BuildTimeLine(steps, project.TrendCount()), names);
  // The view's size hint follows the canvas height, so the layout is told to ask again.
  updateGeometry();
}

QSize TimeLineView::sizeHint() const {
  // A 200 pixel canvas, a 1 pixel frame and a 17 pixel scroll bar give 220, which is below the 320
  // cap.
  const int height = canvas_->height() + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
  return {QScrollArea::sizeHint().width(), std::min(height, 320)};
}

}  // namespace zrx
