#pragma once
// How an export hands a configuration image to the programmer: how many 16-byte units go to
// the device, and which configuration model the image is for.

#include <cstdint>
#include <span>
#include <vector>

namespace zrx {

constexpr int kUnitSize = 16;
// The old fixed image buffer: imports refuse smaller caller buffers.
constexpr int kImageBufferSize = 8192;

struct TExportPlan {
  std::vector<uint8_t> image;  // the caller's image, whole
  int units = 0;               // 16-byte units to write
  int configModel = -1;        // byte 4 of a signed image, else -1
  int Bytes() const { return units * kUnitSize; }
};

// The units needed for the image, but never more than the limit; the image is kept whole,
// so a large image is never cut at the old buffer size and units past it are never invented.
TExportPlan PlanExport(std::span<const uint8_t> data, int limitUnits);

// Model of an image: byte 4 when bytes 1 and 2 start the configuration signature ("ZR").
int ConfigModelOf(std::span<const uint8_t> image);

}  // namespace zrx
