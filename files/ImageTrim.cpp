/*
 * Trims a controller dump to the image it holds. After a minimal header check, bytes 5–6 give the
 * image length (little-endian). A trailing block at the next 16-byte boundary is kept when its
 * last byte equals the 8-bit sum of the bytes before it; otherwise 0xFF filler follows the image.
 * A dump that fails the checks is returned whole.
 */
#include "files/ImageTrim.h"

#include <algorithm>

namespace zrx {

namespace {
constexpr size_t kHeaderSize = 36;
constexpr uint8_t kSignatureFirst = 'Z';
constexpr size_t kTrailerRecord = 8;
// A trailing block holds its 8-byte record and at least its sum byte.
constexpr size_t kSmallestTrailer = kTrailerRecord + 1;
}  // namespace

TTrimmedImage TrimDeviceImage(std::span<const uint8_t> dump) {
  TTrimmedImage out;
  out.Bytes.assign(dump.begin(), dump.end());
  const size_t size = dump.size();
  if (size < kHeaderSize || dump[0] < kHeaderSize || dump[1] != kSignatureFirst) return out;
  const size_t length = static_cast<size_t>(dump[5] | (dump[6] << 8));
  if (length > size) return out;
  out.HeaderFound = true;
  out.Revision = dump[4];
  size_t end = length;
  // Example: a length of 100 gives padding 12 and a block at 112, while a length of 96 is already
  // aligned and gives padding 0.
  const size_t padding = length % 16 ? 16 - length % 16 : 0;
  const size_t block = length + padding;
  if (block + kTrailerRecord < size) {
    const size_t n = static_cast<size_t>(dump[block] | (dump[block + 1] << 8));
    if (n >= kSmallestTrailer && block + n <= size) {
      uint8_t sum = 0;
      for (size_t i = block; i < block + n - 1; ++i) sum = static_cast<uint8_t>(sum + dump[i]);
      if (sum == dump[block + n - 1]) {
        end = block + n;
        out.TrailerFound = true;
      }
    }
  }
  // Without a trailer, the padding plus 16 bytes are overwritten with 0xFF, but only when the dump
  // reaches that far; otherwise the cut falls right after the image.
  if (!out.TrailerFound) {
    const size_t filler = padding + 16;
    if (length + filler <= size) {
      std::fill_n(out.Bytes.begin() + static_cast<long>(length), filler, uint8_t{0xFF});
      end = length + filler;
    }
  }
  out.Bytes.resize(end);
  return out;
}

}  // namespace zrx
