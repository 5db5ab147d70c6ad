#pragma once
// What the window paints on every frame. The selected object is always painted last, and a
// drag or a key changes only it, so everything under it (the plan and the other objects) is
// kept as pixels and redrawn only when what it shows has changed.

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "scheme/core/SchemeCanvas.h"

namespace zrx::scheme {

class TSchemeFrame {
 public:
  // The same pixels as TSchemePainter(canvas).Paint(p, plan).
  void Paint(QPainter& p, const TSchemeCanvas& canvas, const QImage& plan);
  // How many times the kept layer has been drawn.
  int LayerRedraws() const { return redraws_; }

 private:
  struct TKept {
    const TqzSchemeObject* Object = nullptr;
    std::unique_ptr<TqzSchemeObject> Copy;
    TTrajectoryColour Colour{};
  };
  bool LayerCurrent(const std::vector<TqzSchemeObject*>& layer, const TSchemeCanvas& canvas, qint64 planKey,
                    qreal ratio) const;
  void DrawLayer(const std::vector<TqzSchemeObject*>& layer, const TSchemeCanvas& canvas, const QImage& plan,
                 qreal ratio);

  QImage layer_;
  std::vector<TKept> kept_;
  qint64 planKey_ = 0;
  int side_ = -1;
  int redraws_ = 0;
};

}  // namespace zrx::scheme
