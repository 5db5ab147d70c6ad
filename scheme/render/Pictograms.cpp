#include "scheme/render/Pictograms.h"

#include <QString>
#include <map>
#include <memory>

#include "model/SchemeObjects.h"

// Resources of a static library are registered by hand, and outside any namespace.
static void InitPictogramResources() { Q_INIT_RESOURCE(pictograms); }

namespace zrx::scheme {

QSvgRenderer* Pictogram(int index) {
  if (index < 0 || index >= TqzImage::PictureCount) return nullptr;
  static std::map<int, std::unique_ptr<QSvgRenderer>> loaded;
  auto& renderer = loaded[index];
  if (!renderer) {
    InitPictogramResources();
    renderer = std::make_unique<QSvgRenderer>(QStringLiteral(":/scheme/pictograms/SO%1.svg").arg(index + 1));
  }
  return renderer->isValid() ? renderer.get() : nullptr;
}

}  // namespace zrx::scheme
