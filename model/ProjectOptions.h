#pragma once
// The 16-bit option word of a traffic-object project.

#include <cstdint>

namespace zrx {

enum TProjectOption : uint16_t {
  poSmartLights = 0x0001,
  poQuickStart = 0x0002,
  poQuickCall = 0x0004,
  poCalcTransitions = 0x0008,
  poSeasonTimeOff = 0x0010,
  poFilterOff = 0x0020,
  poKeepDispatchBit = 0x0040,
  poSpecialPhases = 0x0100,
  poLampHeating = 0x0200,
  poExtendedYearPlan = 0x0400,
  poAdaptive = 0x0800,
  poLedLight = 0x1000,
};

// A new project starts with only the seasonal time change switched off.
constexpr uint16_t DefaultProjectOptions = poSeasonTimeOff;

}  // namespace zrx
