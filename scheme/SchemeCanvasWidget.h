#pragma once
// TqzCRScheme: the scheme canvas on the screen. A square custom widget over TSchemeCanvas:
// it paints, scales (ScaleFactor = side / 198) and turns mouse and keys into canvas edits.

#include <QImage>
#include <QWidget>

#include "scheme/core/SchemeCanvas.h"
#include "scheme/render/SchemeFrame.h"

namespace zrx {

class TqzCRScheme : public QWidget {
  Q_OBJECT
 public:
  TqzCRScheme(TScheme& scheme, QWidget* parent = nullptr);

  scheme::TSchemeCanvas& Canvas() { return canvas_; }
  const scheme::TSchemeCanvas& Canvas() const { return canvas_; }
  double ScaleFactor() const { return canvas_.ScaleFactor(); }
  // The plan picture changed in the scheme.
  void BackgroundChanged();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return width; }

 signals:
  void selectionChanged();
  void changed();
  void reordered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void ScalePlan();

  scheme::TSchemeCanvas canvas_;
  QImage plan_;
  // The plan at the canvas's size, so a frame blits it instead of scaling it.
  QImage scaledPlan_;
  scheme::TSchemeFrame frame_;
};

}  // namespace zrx
