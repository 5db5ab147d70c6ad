#pragma once
// The "BZX " container: a 16-byte head (magic, 1, total size, uncompressed size) followed by
// blocks, each an 8-byte head (compressed size, uncompressed size) and one bzip2 stream.
// Device images carry their XML name blobs and meter data in it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrx {

class EBZip2Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EBZCompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};
class EBZDecompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};

inline constexpr size_t kBZXHeadSize = 16;
inline constexpr size_t kBZXBlockHeadSize = 8;
inline constexpr char kBZXMagic[4] = {'B', 'Z', 'X', ' '};

// Compresses a whole source into a new container of exactly one block.
class TBZXCompressToStream {
 public:
  explicit TBZXCompressToStream(std::span<const uint8_t> source);

  // bzip2 block size in units of 100 000 bytes is Level + 1.
  int Level = 0;
  // Source bytes consumed so far.
  std::function<void(uint64_t)> OnProgress;

  // Throws EBZCompressionError("error %d") on any negative bzip2 result.
  void Compress();
  const std::vector<uint8_t>& Result() const { return container_; }
  std::vector<uint8_t> TakeResult() { return std::move(container_); }

 private:
  std::span<const uint8_t> source_;
  std::vector<uint8_t> container_;
};

// Unpacks every block of a container and appends the bytes to the destination.
class TBZXDecompressStream {
 public:
  // Reads and checks the 16-byte head; throws EBZDecompressionError when it is not a container.
  TBZXDecompressStream(std::span<const uint8_t> container, std::vector<uint8_t>& dest);

  // Total bytes written so far.
  std::function<void(uint64_t)> OnProgress;
  // Refuse to produce more than this, whatever the heads claim.
  uint64_t MaxOutput = 256u << 20;

  uint32_t UncompressedSize() const { return uncompressedSize_; }
  // Throws EBZDecompressionError; what was written before the failure stays in the destination.
  void Decompress();

 private:
  std::span<const uint8_t> container_;
  std::vector<uint8_t>& dest_;
  uint32_t uncompressedSize_ = 0;
};

// Convenience forms for loaders: empty text on success, otherwise the reason.
std::vector<uint8_t> BZXCompress(std::span<const uint8_t> source, int level = 0);
std::string BZXDecompress(std::span<const uint8_t> container, std::vector<uint8_t>& dest);

}  // namespace zrx
