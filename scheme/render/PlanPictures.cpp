/*
 * Turns picture bytes into a scheme background: BMP, GIF, EMF and WMF are kept as they are, JPEG
 * gets a JFIF header, and anything else Qt can decode becomes a BMP.
 */
#include "scheme/render/PlanPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTransform>

#include "files/SchemeBlocks.h"
#include "scheme/core/StorablePicture.h"
#include "scheme/render/SchemePainter.h"

namespace zrx::scheme {
namespace {

TSchemeBackground AsBmp(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  // A null image or a failed save gives an empty background.
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return {};
  return MakeSchemeBackground({out.begin(), out.end()});
}

}  // namespace

TSchemeBackground StorablePlan(const QByteArray& bytes) {
  const std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
  switch (RecogniseSchemeBackground(raw)) {
    case TSchemeBackgroundKind::Bmp:
    case TSchemeBackgroundKind::Gif:
    case TSchemeBackgroundKind::Emf:
    case TSchemeBackgroundKind::Wmf:
      return MakeSchemeBackground({raw.begin(), raw.end()});
    case TSchemeBackgroundKind::Jpeg:
      // A JPEG that Qt cannot decode is refused rather than stored.
      if (QImage::fromData(bytes).isNull()) return {};
      return MakeSchemeBackground(WithJfifHeader(raw));
    default:
      return AsBmp(QImage::fromData(bytes));
  }
}

TSchemeBackground RotatedPlan(const TSchemeBackground& plan, int angle) {
  const QImage image = DecodeBackground(plan);
  if (image.isNull()) return plan;
  // The rotated image is re-encoded as BMP; if decoding or encoding fails, the plan comes back
  // unchanged.
  TSchemeBackground turned = AsBmp(image.transformed(QTransform().rotate(angle)));
  return turned.Empty() ? plan : turned;
}

}  // namespace zrx::scheme
