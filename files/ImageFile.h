#pragma once
// Configuration image files (".z0", ".z1", ".z2": the 0-based controller index follows ".z").
// A file holds the image rotated by 1024 bytes: the image starts at file offset 1024, a tail
// that does not fit before the file's capacity continues at offset 0, and the rest of the first
// 1024 bytes is filler that readers ignore.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrx {

inline constexpr size_t kImageFileRotation = 1024;

class EImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// File bytes for an image: min(image size + 1024, capacity) bytes. Throws EImageFileError when
// the image is larger than the capacity (it would be cut).
std::vector<uint8_t> RotateImage(std::span<const uint8_t> image, size_t capacity);
// The image back from file bytes (followed by the filler, which the image's own length
// fields tell apart).
std::vector<uint8_t> RestoreImage(std::span<const uint8_t> file);

// Writes the rotated image atomically; capacity is the model's memory size. Throws
// EImageFileError or EFileWriteError.
void SaveImageFile(const std::string& path, std::span<const uint8_t> image, size_t capacity);
// The bytes of a file; throws EImageFileError with the path and the reason.
std::vector<uint8_t> ReadImageFile(const std::string& path);

// ".z0" for the first controller, ".z1" for the second, ...
std::string ImageFileExtension(int controllerIndex);

// True when the bytes start with a plausible image header: a known header size, the
// signature "ZRX" or "ZRx" and a matching header checksum.
bool LooksLikeImage(std::span<const uint8_t> bytes);

// Bytes of an image file or of a plain image, as `zrx inspect` takes them: a plain image is
// kept, a rotated one restored. Returns an error text (empty on success).
struct TDecodedImage {
  std::vector<uint8_t> Image;
  bool Rotated = false;
};
std::string DecodeImageBytes(std::span<const uint8_t> bytes, TDecodedImage& out);

}  // namespace zrx
