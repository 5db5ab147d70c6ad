// Binding controller outputs to the lamp slots of directions.

#include <array>
#include <span>

#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// The composite model whose last outputs are numbered after all regular ones.
constexpr std::string_view CascadeWithExtraOutputs = "ZRX-3.6Н";

// Capabilities to look for, in order of preference, per slot.
std::span<const uint8_t> CapabilityPreference(int slot) {
  static constexpr std::array<uint8_t, 3> red{ocRedMonitor, ocPlain, ocGreenMonitor};
  static constexpr std::array<uint8_t, 3> green{ocGreenMonitor, ocPlain, ocRedMonitor};
  static constexpr std::array<uint8_t, 3> other{ocPlain, ocRedMonitor, ocGreenMonitor};
  if (slot == osRed) return red;
  if (slot == osGreen || slot == osLower) return green;
  return other;
}

}  // namespace

std::string TProject::OutputName(const TControllerOutput* output) const {
  if (!output) return {};
  const TController* controller = output->Controller();
  if (controllers_.Count() > 1 && controller && !controller->CascadeMode())
    return StrFormat("%d-%s", ControllerIndex(controller) + 1, output->Description().c_str());
  return output->Description();
}

TControllerOutput* TProject::FindFreeOutput(int slot) const {
  // In a cascade of the composite model the extra outputs at the end of each controller
  // are kept back until the regular green-capable outputs of all controllers are used.
  const TController* first = FirstController();
  const bool holdBackExtra =
      first && first->CascadeMode() && first->Model().BaseDescription() == CascadeWithExtraOutputs;
  int rest = 0;
  bool regularUsedUp = true;
  if (holdBackExtra) {
    const int n = static_cast<int>(first->Model().Outputs.size());
    const int per = n / 3;
    rest = n % 3;
    int boundGreen = 0;
    for (const TController* c : controllers_)
      for (const TControllerOutput* out : c->Outputs())
        if (out->Group() && out->Has(ocGreenMonitor)) ++boundGreen;
    regularUsedUp = boundGreen >= controllers_.Count() * per;
  }
  for (uint8_t capability : CapabilityPreference(slot)) {
    for (const TController* c : controllers_) {
      const int count = c->Outputs().Count();
      for (int i = 0; i < count; ++i) {
        TControllerOutput* out = c->Output(i);
        if (out->Group() || !out->Has(capability)) continue;
        if (holdBackExtra && !(i < count - rest || regularUsedUp)) continue;
        return out;
      }
    }
  }
  return nullptr;
}

void TProject::ApplyControlFlags(TTrend& trend, int slot, const TControllerOutput* output) {
  const TTrendKindInfo& kind = trend.KindInfo();
  if (slot == osRed) {
    trend.SetRedControl(output && kind.DefaultRedControl);
  } else if (slot == osGreen) {
    trend.SetGreenControl(output && kind.DefaultGreenControl);
  } else if (kind.GreenSlot == osLower) {
    // Tram trends take the kind's monitoring whichever lamp is bound (the image only
    // monitors green-slot outputs, so this never reaches the controller).
    trend.greenControl_ = kind.DefaultGreenControl;
  }
}

void TProject::BindOutput(int trendIndex, int slot, TControllerOutput* output) {
  if (TTrend* trend = TrendByIndex(trendIndex)) BindOutput(*trend, slot, output);
}

void TProject::BindOutput(TTrend& trend, int slot, TControllerOutput* output) {
  if (trend.Kind() == 12) {
    // A LED light has one output at a time.
    TTrendGroup* group = trend.Group();
    for (int s = 0; s < SlotCount; ++s) group->SetOutput(&trend, s, nullptr);
  }
  trend.SetOutput(slot, output);
  ApplyControlFlags(trend, slot, output);
}

void TProject::AutoBindOutputs(TTrendGroup& group) {
  for (TTrend* trend : group.Trends()) {
    for (int slot = 0; slot < SlotCount; ++slot) {
      if (!trend->KindInfo().BindsSlot(slot) || group.Output(slot)) continue;
      if (TControllerOutput* out = FindFreeOutput(slot)) {
        trend->SetOutput(slot, out);
        ApplyControlFlags(*trend, slot, out);
      }
    }
  }
}

void TProject::AutoBindAllOutputs() {
  for (TTrendGroup* group : trendGroups_) AutoBindOutputs(*group);
}

}  // namespace zrx
