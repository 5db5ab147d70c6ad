/*
 * Turns an image into file bytes and back. RotateImage puts the image at offset 1024, wraps what
 * does not fit to the file start and fills the gap with bytes taken from the image. RestoreImage
 * undoes this by moving the first 1024 bytes to the end. DecodeImageBytes uses LooksLikeImage to
 * accept either a plain image or a rotated file, and tries the plain form first.
 */
#include "files/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "files/AtomicFile.h"
#include "files/ImageFormat.h"
#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// Filler: bytes picked from the image along a walk steered by the bytes it meets, the first one
// altered so the filler never starts like an image header.
void FillFromImage(std::span<const uint8_t> image, std::span<uint8_t> filler) {
  if (filler.empty()) return;
  if (image.empty()) {
    std::fill(filler.begin(), filler.end(), 0);
    return;
  }
  // The walk depends only on the image, so the same image always yields the same filler, and the
  // modulo keeps pos inside the image at every step.
  size_t pos = image[0] % image.size();
  for (size_t j = 0; j < filler.size(); ++j) {
    pos = (pos * 5 + image[pos] + j + 1) % image.size();
    filler[j] = image[pos];
  }
  filler[0] ^= 0xA5;
}

}  // namespace

std::vector<uint8_t> RotateImage(std::span<const uint8_t> image, size_t capacity) {
  if (image.size() > capacity)
    throw EImageFileError(StrFormat("Конфигурация (%zu байт) не помещается в файл на %zu байт.", image.size(), capacity));
  // Example: a 3000-byte image with capacity 3500 gives a 3500-byte file, with 2476 image bytes at
  // 1024…3499, the other 524 at 0…523 and filler at 524…1023.
  const size_t fileSize = std::min(image.size() + kImageFileRotation, capacity);
  std::vector<uint8_t> file(fileSize);
  // The part from offset 1024 on, then the tail from offset 0.
  const size_t head = fileSize > kImageFileRotation ? fileSize - kImageFileRotation : 0;
  const size_t fitted = std::min(head, image.size());
  // With a capacity of 1024 or less, head is 0, nothing is copied here, and the whole image goes
  // to the file start.
  std::copy_n(image.begin(), fitted, file.begin() + static_cast<long>(std::min(fileSize, kImageFileRotation)));
  const size_t tail = image.size() - fitted;
  std::copy(image.begin() + static_cast<long>(fitted), image.end(), file.begin());
  const size_t fillerEnd = std::min(fileSize, kImageFileRotation);
  if (fillerEnd > tail) FillFromImage(image, std::span<uint8_t>(file).subspan(tail, fillerEnd - tail));
  return file;
}

std::vector<uint8_t> RestoreImage(std::span<const uint8_t> file) {
  if (file.size() <= kImageFileRotation) return {file.begin(), file.end()};
  std::vector<uint8_t> image(file.begin() + kImageFileRotation, file.end());
  // For the 3500-byte file above, this gives the 3000 image bytes followed by the 500 filler
  // bytes.
  image.insert(image.end(), file.begin(), file.begin() + kImageFileRotation);
  return image;
}

void SaveImageFile(const std::string& path, std::span<const uint8_t> image, size_t capacity) {
  const std::vector<uint8_t> file = RotateImage(image, capacity);
  WriteFileAtomically(path, file);
}

std::vector<uint8_t> ReadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EImageFileError(StrFormat("Не удалось открыть файл «%s»: %s", path.c_str(), std::strerror(errno)));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EImageFileError(StrFormat("Ошибка чтения файла «%s».", path.c_str()));
  return bytes;
}

std::string ImageFileExtension(int controllerIndex) { return StrFormat(".z%d", controllerIndex); }

bool LooksLikeImage(std::span<const uint8_t> bytes) {
  if (bytes.size() < hdr::BaseSize) return false;
  const uint8_t h = bytes[hdr::Size];
  // The byte at hdr::Size is the header length h. It must be a size ImageHeaderLayoutOfSize knows
  // and must fit in the bytes before the signature is checked and the last two header bytes are
  // compared with ByteSum16 of the h − 2 before them.
  if (!ImageHeaderLayoutOfSize(h) || bytes.size() < h) return false;
  if (bytes[1] != 'Z' || bytes[2] != 'R' || (bytes[3] != 'X' && bytes[3] != 'x')) return false;
  ByteReader reader(bytes);
  return reader.U16At(h - 2) == ByteSum16(bytes.first(h - 2));
}

std::string DecodeImageBytes(std::span<const uint8_t> bytes, TDecodedImage& out) {
  out = {};
  if (LooksLikeImage(bytes)) {
    out.Image.assign(bytes.begin(), bytes.end());
    return {};
  }
  // Shorter input is not restored, because RestoreImage would return it unchanged and it has
  // already failed the check.
  if (bytes.size() > kImageFileRotation) {
    std::vector<uint8_t> restored = RestoreImage(bytes);
    if (LooksLikeImage(restored)) {
      out.Image = std::move(restored);
      out.Rotated = true;
      return {};
    }
  }
  return "Файл не является конфигурацией контроллера ZRX: не найден заголовок образа.";
}

}  // namespace zrx
