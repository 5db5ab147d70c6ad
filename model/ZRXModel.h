#pragma once
// One controller model of the catalogue, as described by its .cml plug-in.

#include <cstdint>
#include <string>
#include <vector>

namespace zrx {

// Capability flags of a model.
enum ModelFlag : uint32_t {
  mfLampHeating = 0x0001,
  mfYearPlan = 0x0002,
  mfCentreLink = 0x0004,
  mfCascade = 0x0008,
  mfSeasonTime = 0x0010,
  mfKeepDispatchBit = 0x0020,
  mfFilterOff = 0x0040,
  mfCalcTransitions = 0x0080,
  mfSpecialPhases = 0x0100,
  mfRelativeDayPlan = 0x0800,
  mfExtendedYearPlan = 0x2000,
  mfCallWithExtendedYearPlan = 0x4000,
  mfAdaptive = 0x8000,
};

// Output capability set (one byte).
enum OutputCapability : uint8_t {
  ocPlain = 1,
  ocGreenMonitor = 2,
  ocRedMonitor = 4,
  ocFourthOption = 8,
};

struct TZRXModelOutput {
  int Index = 0;
  std::string PluginDescription;  // as the plug-in gave it
  std::string Description;        // current text (renumbered in cascade mode)
  uint32_t Mask = 0;
  uint8_t Capabilities = ocPlain;

  bool Has(OutputCapability c) const { return (Capabilities & c) != 0; }
};

struct TZRXModelInput {
  int Index = 0;
};

class TZRXModel {
 public:
  uint8_t Revision = 0;
  uint8_t Family = 0;
  int32_t InternalID = 0;
  uint32_t Flags = 0;
  uint32_t MaxRAMSize = 0;
  std::string Description;  // UTF-8 (the plug-in's 1251 text converted)
  std::string FamilyName;
  std::vector<TZRXModelOutput> Outputs;
  std::vector<TZRXModelInput> Inputs;
  int32_t MaxWorkCyclesCount = 0;
  int32_t MaxDayplanItemsCount = 0;
  int32_t MaxYearplanItemsCount = 0;

  bool HasFlag(ModelFlag f) const { return (Flags & f) != 0; }
  bool IsKvqFamily() const { return Family == 9; }
  const std::string& BaseDescription() const { return Description; }
  // "ZRX-3.4Н" is shown as "ZRX-3.2Н" and "ZRX-3.6Н" as "ZRX-3.3Н".
  std::string DisplayName() const;
  // Capability set derived from a plug-in's output control options.
  static uint8_t CapabilitiesFromCtlOptions(uint32_t options);
};

}  // namespace zrx
