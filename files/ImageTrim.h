#pragma once
// An image read back from a controller arrives padded to the size the device reports; the
// image's own header tells where it really ends.

#include <cstdint>
#include <span>
#include <vector>

namespace zrx {

struct TTrimmedImage {
  std::vector<uint8_t> Bytes;
  int Revision = -1;      // header byte 4 when a header was found; picks the model
  bool HeaderFound = false;
  bool TrailerFound = false;  // a schedule block with a good sum follows the image
};

// Cuts a device dump to the image: the length at header offset 5, then either the trailing
// block at the next multiple of 16 (its sum checked) or a 0xFF filler. A dump without an
// image header, or whose length runs past the dump, is kept whole.
TTrimmedImage TrimDeviceImage(std::span<const uint8_t> dump);

}  // namespace zrx
