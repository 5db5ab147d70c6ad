/*
 * Maps two model descriptions to the names shown for them and turns output control option bits
 * into a capability byte.
 */
#include "model/ZRXModel.h"

namespace zrx {

std::string TZRXModel::DisplayName() const {
  if (Description == "ZRX-3.4Н") return "ZRX-3.2Н";
  if (Description == "ZRX-3.6Н") return "ZRX-3.3Н";
  return Description;
}

uint8_t TZRXModel::CapabilitiesFromCtlOptions(uint32_t options) {
  uint8_t caps = 0;
  if (options & 0x2) caps |= ocGreenMonitor;
  if (options & 0x1) caps |= ocRedMonitor;
  if (options & 0x4) caps |= ocFourthOption;
  return caps ? caps : static_cast<uint8_t>(ocPlain);
}

}  // namespace zrx
