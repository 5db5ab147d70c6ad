/*
 * Holds one direction of movement's timing and monitoring state. Both moment sets live in the
 * trend. GetTPromOf falls back along the closing and opening sequences for states the kind lacks.
 * SetTPromOf keeps each sequence non-increasing and then calls TimingChanged, which asks the
 * owning group's project to recompute transitions. Outputs are not stored here: Output and
 * SetOutput go through the group, and the red and green control flags are cleared when their
 * slot's output is removed.
 */
#include "model/Trend.h"

#include <algorithm>

#include "model/Controller.h"
#include "model/Project.h"
#include "model/Text.h"
#include "model/TrendGroup.h"

namespace zrx {

// kind_ is declared before redControl_ and greenControl_, so the range check runs before their
// initialisers index TrendKinds[kind]; both flags start from the kind's row.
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
  // Fall-backs chain: when green blinking and yellow are both missing, green blinking reads the
  // advance-red moment.
  if (HasState(state) && state < TpromCount) return StoredTProm(alternative)[static_cast<size_t>(state)];
  // A missing green blinking takes the yellow moment, a missing yellow the advance-red
  // moment, a missing red-with-yellow the advance-green moment.
  if (state == tpGreenBlink || state == tpYellow || state == tpRedYellow) return GetTPromOf(state + 1, alternative);
  return 0;
}

void TTrend::SetTPromOf(int state, uint8_t value, bool alternative) {
  if (!HasState(state) || state >= TpromCount) return;
  auto& set = StoredTPromRef(alternative);
  if (set[static_cast<size_t>(state)] == value) return;
  // Within a closing (1 to 4) or opening (6 to 8) sequence the moments never grow from
  // one state to the next: earlier states move up to the new value, later ones down.
  int low = state, high = state;
  if (state >= tpGreenExt && state <= tpRedFwd) low = tpGreenExt, high = tpRedFwd;
  if (state >= tpRedExt && state <= tpGreenFwd) low = tpRedExt, high = tpGreenFwd;
  set[static_cast<size_t>(state)] = value;
  // Example: closing moments 10, 7, 4, 0 with yellow set to 8 give 10, 8, 8, 0. Each walk stops at
  // the first state already in order, and it also writes states the kind lacks.
  for (int s = state - 1; s >= low && set[static_cast<size_t>(s)] <= value; --s) set[static_cast<size_t>(s)] = value;
  for (int s = state + 1; s <= high && set[static_cast<size_t>(s)] >= value; ++s) set[static_cast<size_t>(s)] = value;
  TimingChanged();
}

bool TTrend::StateLasts(int state, bool alternative) const {
  if (!HasState(state)) return false;
  const auto v = [&](int s) { return GetTPromOf(s, alternative); };
  switch (state) {
    case tpGreenBlink:
      // A state lasts when its moment is above the next present state's: yellow 3 over advance red
      // 3 lasts no time. Advance states last when they are non-zero.
      if (HasState(tpYellow)) return v(tpGreenBlink) > v(tpYellow);
      if (HasState(tpRedFwd)) return v(tpGreenBlink) > v(tpRedFwd);
      return true;
    case tpYellow:
      return HasState(tpRedFwd) ? v(tpYellow) > v(tpRedFwd) : true;
    case tpRedFwd:
    case tpGreenFwd:
      return v(state) != 0;
    case tpRedYellow:
      return HasState(tpGreenFwd) ? v(tpRedYellow) > v(tpGreenFwd) : true;
    default:
      return true;
  }
}

// Only the main set is checked.
bool TTrend::HasClosingTProm() const {
  for (int s : {tpGreenBlink, tpYellow, tpRedFwd})
    if (HasState(s) && GetTProm(s) != 0) return true;
  return false;
}

bool TTrend::HasOpeningTProm() const {
  for (int s : {tpRedYellow, tpGreenFwd})
    if (HasState(s) && GetTProm(s) != 0) return true;
  return false;
}

void TTrend::SetStoredTProm(const TPromSet& values, bool alternative) {
  StoredTPromRef(alternative) = values;
  TimingChanged();
}

void TTrend::TimingChanged() {
  // A trend outside a group, or a group outside a project, changes nothing else.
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
