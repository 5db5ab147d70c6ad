/*
 * Paints a frame in two parts: every object in paint order except a selected one on top is kept as
 * pixels in layer_, and that top object is painted fresh over them each time. Paint splits off the
 * top object and asks LayerCurrent whether the kept pixels still match. It compares the canvas
 * side, the plan's cache key, the device pixel ratio, and a copy of each object with its
 * trajectory colour. DrawLayer runs only when something differs; it repaints the layer and records
 * what LayerCurrent will compare next.
 */
#include "scheme/render/SchemeFrame.h"

#include <cmath>

#include "scheme/render/SchemePainter.h"

namespace zrx::scheme {

bool TSchemeFrame::LayerCurrent(const std::vector<TqzSchemeObject*>& layer, const TSchemeCanvas& canvas,
                                qint64 planKey, qreal ratio) const {
  // A null layer, before the first draw, fails here. A changed object count also fails here, which
  // the per-index loop below relies on.
  if (layer_.isNull() || side_ != canvas.Side() || planKey_ != planKey || layer_.devicePixelRatio() != ratio ||
      kept_.size() != layer.size())
    return false;
  // Compared by value, not by who changed what: a missed notice can never leave a stale picture.
  for (size_t i = 0; i < layer.size(); ++i) {
    const TKept& k = kept_[i];
    // Pointer identity also checks order: two objects swapped in paint order fail here even if
    // their copies are equal. Colour comes from the canvas view, not the object, so it is compared
    // on its own.
    if (k.Object != layer[i] || k.Colour != canvas.View(layer[i]).Colour || !k.Copy->Equals(*layer[i])) return false;
  }
  return true;
}

void TSchemeFrame::DrawLayer(const std::vector<TqzSchemeObject*>& layer, const TSchemeCanvas& canvas,
                             const QImage& plan, qreal ratio) {
  // The side is rounded up so a fractional ratio never cuts off the last row: side 201 at ratio
  // 1.5 gives ceil(301.5) = 302 pixels.
  const int pixels = static_cast<int>(std::ceil(canvas.Side() * ratio));
  if (layer_.width() != pixels || layer_.height() != pixels)
    layer_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // The ratio is set on every draw, whether the image is new or reused, so painting uses logical
  // coordinates and LayerCurrent can compare it.
  layer_.setDevicePixelRatio(ratio);
  QPainter p(&layer_);
  const TSchemePainter painter(canvas);
  painter.PaintBackground(p, plan);
  for (const TqzSchemeObject* object : layer) painter.PaintObject(p, *object);
  kept_.clear();
  kept_.reserve(layer.size());
  // Each object is cloned so that a later in-place edit is caught by Equals; kept_ owns the
  // clones.
  for (const TqzSchemeObject* object : layer) kept_.push_back({object, object->Clone(), canvas.View(object).Colour});
  side_ = canvas.Side();
  planKey_ = plan.cacheKey();
  ++redraws_;
}

void TSchemeFrame::Paint(QPainter& p, const TSchemeCanvas& canvas, const QImage& plan) {
  std::vector<TqzSchemeObject*> layer = canvas.PaintOrder();
  const TqzSchemeObject* top = nullptr;
  // Only a selected object that is last in paint order is split off; one lower down stays inside
  // the kept layer.
  if (!layer.empty() && layer.back() == canvas.Selected()) {
    top = layer.back();
    layer.pop_back();
  }
  const qreal ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;
  if (!LayerCurrent(layer, canvas, plan.cacheKey(), ratio)) DrawLayer(layer, canvas, plan, ratio);
  p.drawImage(QPointF(0, 0), layer_);
  // Painted after the layer on every frame, so a drag that moves only this object never redraws
  // the layer.
  if (top) TSchemePainter(canvas).PaintObject(p, *top);
}

}  // namespace zrx::scheme
