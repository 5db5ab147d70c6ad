/*
 * Encodes a QImage to GIF bytes in memory and can write them to a file: Qt reduces the image to an
 * 8-bit palette, giflib writes through a callback that appends to a vector, and any failing step
 * yields an empty result.
 */
#include "scheme/render/GifWriter.h"

#include <gif_lib.h>

#include <fstream>

namespace zrx::scheme {
namespace {

// Returning the full length tells giflib that every byte was written.
int Append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

std::vector<unsigned char> EncodeGif(const QImage& source) {
  std::vector<unsigned char> bytes;
  if (source.isNull()) return bytes;
  const QImage image = source.convertToFormat(QImage::Format_RGB32)
                           .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
  int error = 0;
  // bytes is the user data that Append writes into, so it must stay alive until the file is
  // closed.
  GifFileType* gif = EGifOpen(&bytes, &Append, &error);
  if (!gif) return {};
  const QList<QRgb> table = image.colorTable();
  // giflib wants a power of two.
  int size = 2;
  while (size < table.size()) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  for (int i = 0; i < size; ++i) {
    const QRgb c = i < table.size() ? table[i] : 0;
    map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                      static_cast<GifByteType>(qBlue(c))};
  }
  bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(image.constScanLine(y)), image.width()) == GIF_OK;
  GifFreeMapObject(map);
  // Closing is done even after a failed step, and a failed close also empties the result.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  return ok ? bytes : std::vector<unsigned char>{};
}

bool WriteGif(const QImage& image, const std::string& fileName) {
  const std::vector<unsigned char> bytes = EncodeGif(image);
  if (bytes.empty()) return false;
  std::ofstream out(fileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace zrx::scheme
