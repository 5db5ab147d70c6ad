/*
 * Adds a JFIF header to a JPEG that lacks one and copies all other input unchanged.
 */
#include "scheme/core/StorablePicture.h"

#include <algorithm>

namespace zrx::scheme {

std::vector<uint8_t> WithJfifHeader(std::span<const uint8_t> jpeg) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.end());
  static constexpr uint8_t jfif[] = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01,
                                     0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
  const bool isJpeg = jpeg.size() >= 3 && jpeg[0] == 0xFF && jpeg[1] == 0xD8 && jpeg[2] == 0xFF;
  // Only bytes 2–3 and 6–9 are compared. A JPEG of 3 to 9 bytes counts as lacking a header and
  // gets one.
  const bool hasJfif = jpeg.size() >= 10 && std::equal(jfif, jfif + 2, jpeg.begin() + 2) &&
                       std::equal(jfif + 4, jfif + 8, jpeg.begin() + 6);
  if (isJpeg && !hasJfif) out.insert(out.begin() + 2, std::begin(jfif), std::end(jfif));
  return out;
}

}  // namespace zrx::scheme
