#include "model/Trend.h"

#include <algorithm>

#include "model/Controller.h"
#include "model/Project.h"
#include "model/Text.h"
#include "model/TrendGroup.h"

namespace zrx {

TTrend::TTrend(TTrendGroup* group, uint8_t kind)
    : group_(group),
      kind_((TrendKindInfo(kind), kind)),  // refuses kinds outside the table
      redControl_(TrendKinds[kind].DefaultRedControl),
      greenControl_(TrendKinds[kind].DefaultGreenControl) {}

TControllerOutput* TTrend::Output(int slot) const { return group_ ? group_->Output(slot) : nullptr; }

void TTrend::SetOutput(int slot, TControllerOutput* output) {
  if (!group_ || !UsesSlot(slot) || group_->Output(slot) == output) return;
  group_->SetOutput(this, slot, output);
  if (!output) {
    if (slot == osRed) redControl_ = false;
    if (slot == osGreen) greenControl_ = false;
  }
}

void TTrend::SetRedControl(bool on) {
  const TControllerOutput* out = Output(osRed);
  redControl_ = on && out && out->Has(ocRedMonitor);
}

void TTrend::SetGreenControl(bool on) {
  const TControllerOutput* out = Output(GreenSlot());
  greenControl_ = on && out && out->Has(ocGreenMonitor);
}

uint8_t TTrend::GetTPromOf(int state, bool alternative) const {
  if (state < 0 || state >= TpromCount) return 0;
  return StoredTProm(alternative)[static_cast<size_t>(state)];
}

void TTrend::SetTPromOf(int state, uint8_t value, bool alternative) {
  if (state < 0 || state >= TpromCount) return;
  auto& set = StoredTPromRef(alternative);
  if (set[static_cast<size_t>(state)] == value) return;
  set[static_cast<size_t>(state)] = value;
  TimingChanged();
}

void TTrend::TimingChanged() {
  if (group_ && group_->Project()) group_->Project()->TransitionsChanged();
}

bool TTrend::GetSmart(int slot) const {
  return slot >= 0 && slot < SlotCount && smartSlots_[static_cast<size_t>(slot)];
}

void TTrend::SetSmart(int slot, bool on) {
  if (slot >= 0 && slot < SlotCount) smartSlots_[static_cast<size_t>(slot)] = on;
}

int TTrend::SmartCount() const { return static_cast<int>(std::count(smartSlots_.begin(), smartSlots_.end(), true)); }

void TTrend::SetName(const std::string& name) { name_ = Utf8Left(name, MaxNameLength); }

}  // namespace zrx
