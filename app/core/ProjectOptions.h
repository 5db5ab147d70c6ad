#pragma once
// The option word of a traffic-object project and the check boxes that show it.

#include <cstdint>
#include <span>

namespace zrx {

enum ProjectOption : uint16_t {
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

inline constexpr uint16_t kNewProjectOptions = poSeasonTimeOff;

struct OptionBox {
  ProjectOption option;
  const char* objectName;
  const char* caption;
  bool inDispatchGroup;  // the "АСУДД-WQX" group box
};

// The boxes of the Контроллеры page in their order there. The quick-call box lives on the
// pedestrian-call pages and is not listed.
std::span<const OptionBox> ControllerPageOptionBoxes();

}  // namespace zrx
