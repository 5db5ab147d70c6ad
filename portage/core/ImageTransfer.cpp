/*
 * Works out what an export sends to the programmer and which configuration model an image carries.
 * PlanExport keeps the whole image and counts the 16-byte units needed, capped at the caller's
 * limit, while ConfigModelOf reads the model byte of a signed image.
 */
#include "portage/core/ImageTransfer.h"

#include <algorithm>

namespace zrx {

int ConfigModelOf(std::span<const uint8_t> image) {
  // The size test makes sure byte 4 exists before it is read.
  if (image.size() > 5 && image[1] == 'Z' && image[2] == 'R') return image[4];
  return -1;
}

TExportPlan PlanExport(std::span<const uint8_t> data, int limitUnits) {
  TExportPlan plan;
  plan.image.assign(data.begin(), data.end());
  const auto needed = static_cast<int64_t>((data.size() + kUnitSize - 1) / kUnitSize);
  // Rounds the image up to whole units, then clamps to the limit, and a negative limit counts as
  // 0. For example, 8200 bytes need 513 units, and a limit of 512 gives 512.
  plan.units = static_cast<int>(std::clamp<int64_t>(needed, 0, std::max(limitUnits, 0)));
  plan.configModel = ConfigModelOf(data);
  return plan;
}

}  // namespace zrx
