#pragma once
// The second toolbar: one button per page, which device kinds show it and on what condition.

#include "app/core/DeviceKind.h"
#include "app/core/PageKind.h"

#include <cstdint>
#include <span>

namespace zrx {

enum class ButtonRule : uint8_t {
  Always,
  YearPlan,
  Dmq,
  Adaptive,
  SpecialPhases,
  Call1,
  Call2,
  LedLight,
  SmartLights,
  MfxEthernet,
  MfxGprs,
  MfxTrafficObject,
  MfxMonitor,
  MfxSensors,
  EwqMeters,
};

struct PageButtonInfo {
  PageKind page;
  const char* objectName;
  const char* caption;
  uint32_t kinds;  // bit n set: shown for device kind n (when the rule holds)
  ButtonRule rule;
};

constexpr uint32_t KindBit(TDeviceKind k) { return 1u << k; }
inline constexpr uint32_t kControllerKinds = KindBit(dkZRX) | KindBit(dkZRXGroupB) | KindBit(dkZRXGroupC);
inline constexpr uint32_t kSoundKinds =
    KindBit(dkSNV) | KindBit(dkPZW) | KindBit(dkSNVM) | KindBit(dkTBQ) | KindBit(dkVX3);

std::span<const PageButtonInfo> PageButtons();

}  // namespace zrx
