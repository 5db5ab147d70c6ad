#pragma once
// The time diagram under the pages: one bar row per direction, 7 pixels per second, painted on
// demand (an ordinary cycle can run to a hundred thousand pixels) inside a scroll area.

#include "app/core/TimeLine.h"

#include <QScrollArea>
#include <QStringList>

namespace zrx {

class TProject;

class TimeLineCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TimeLineCanvas(QWidget* parent = nullptr);

  void show(const TTimeLine& line, const QStringList& names);
  const TTimeLine& line() const { return line_; }
  int titleWidth() const { return titleWidth_; }
  // The whole diagram, or a null image when it is wider than a copy may be.
  QImage render() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void paint(QPainter& p, const QRect& clip) const;

  int x(int second) const { return TimeLineX(second, titleWidth_); }

  TTimeLine line_;
  QStringList names_;
  int titleWidth_ = kTimeTitleWidth;
};

class TimeLineView : public QScrollArea {
  Q_OBJECT

 public:
  explicit TimeLineView(QWidget* parent = nullptr);

  TimeLineCanvas* canvas() const { return canvas_; }
  // Draws the steps of a program over the project's listed directions.
  void showSteps(const TProject& project, const TCycleSteps& steps);
  // As tall as the diagram with its scroll bar, up to 320 pixels.
  QSize sizeHint() const override;

 private:
  TimeLineCanvas* canvas_;
};

}  // namespace zrx
