/*
 * Keeps a signal direction's trends and output slots. Each output names one owning group in
 * group_. SetOutput and the destructor call Release, which passes that ownership to another
 * project group still holding the output, or clears it. CalcTProm maps a phase-state change and a
 * moment to the transitional state a trend shows.
 */
#include "model/TrendGroup.h"

#include <algorithm>

#include "model/Controller.h"
#include "model/Directions.h"
#include "model/Errors.h"
#include "model/Project.h"

namespace zrx {

TTrendGroup::~TTrendGroup() {
  // Outputs bound only here become free again.
  for (TControllerOutput*& out : outputs_) {
    // An output held in two slots is handed over at its first slot; at the second, its group_ no
    // longer names this group and Release returns at once.
    TControllerOutput* released = out;
    out = nullptr;
    Release(released, true);
  }
}

bool TTrendGroup::Holds(const TControllerOutput* output) const {
  return output && std::find(outputs_.begin(), outputs_.end(), output) != outputs_.end();
}

void TTrendGroup::Release(TControllerOutput* output, bool leaving) {
  if (!output || output->group_ != this) return;
  // One output may light lamps of two directions (a call direction's slot on another
  // direction's yellow): it is free only when no direction holds it any more.
  if (!leaving && Holds(output)) return;
  output->group_ = nullptr;
  if (!project_) return;
  // The first holder in the project's order wins.
  for (TTrendGroup* other : project_->TrendGroups())
    if (other != this && other->Holds(output)) {
      output->group_ = other;
      return;
    }
}

void TTrendGroup::CreateTrends() {
  const uint16_t mask = TrendMask();
  for (int kind = 0; kind < TrendKindCount; ++kind)
    if ((mask >> kind) & 1) trends_.New<TTrend>(this, static_cast<uint8_t>(kind));
}

const TDirectionKindInfo& TTrendGroup::KindInfo() const {
  return DirectionKinds[static_cast<size_t>(GetKindIndex())];
}

uint16_t TTrendGroup::TrendMask() const { return KindInfo().TrendMask; }
std::string TTrendGroup::GetName() const { return std::string(KindInfo().Name); }
int TTrendGroup::GetTag() const { return KindInfo().Tag; }

int TTrendGroup::NextState(int state) const {
  if (state < 0 || state >= PhaseStateCount) return state;
  const int next = KindInfo().NextState[static_cast<size_t>(state)];
  return next < 0 ? state : next;
}

TControllerOutput* TTrendGroup::Output(int slot) const {
  return slot >= 0 && slot < SlotCount ? outputs_[static_cast<size_t>(slot)] : nullptr;
}

void TTrendGroup::SetOutput(TTrend*, int slot, TControllerOutput* output) {
  if (slot < 0 || slot >= SlotCount) return;
  TControllerOutput*& held = outputs_[static_cast<size_t>(slot)];
  if (held == output) return;
  TControllerOutput* previous = held;
  held = output;
  if (output) output->group_ = this;
  // Releasing after the overwrite lets Release keep the previous output when another slot here
  // still holds it.
  Release(previous, false);
}

int TTrendGroup::SlotOf(const TControllerOutput* output) const {
  for (int slot = 0; slot < SlotCount; ++slot)
    if (output && outputs_[static_cast<size_t>(slot)] == output) return slot;
  throw EModelError("Incorrect output!");
}

int TTrendGroup::TrendCount() const {
  int n = 0;
  for (const TTrend* t : trends_)
    if (t->Listed()) ++n;
  return n;
}

TTrend* TTrendGroup::ListedTrend(int index) const {
  for (TTrend* t : trends_)
    if (t->Listed() && index-- == 0) return t;
  return nullptr;
}

void TTrendGroup::Unbind(const TControllerOutput* output) {
  if (!output) return;
  for (int slot = 0; slot < SlotCount; ++slot) {
    if (outputs_[static_cast<size_t>(slot)] != output) continue;
    // Through a trend that uses the slot, so that its lamp monitoring goes with the output.
    for (TTrend* t : trends_)
      if (t->UsesSlot(slot)) t->SetOutput(slot, nullptr);
    // This also clears the slot when no trend uses it, since a trend's SetOutput ignores slots its
    // kind does not use.
    SetOutput(nullptr, slot, nullptr);
  }
}

TTprom TTrendGroup::CalcTProm(const TTrend& trend, int moment, int current, int next) const {
  // The state shown inside the phase itself.
  static constexpr TTprom inside[PhaseStateCount] = {tpGreenExt, tpGreenBlink, tpRedExt,
                                                     tpYellow,   tpYellowBlink, tpStopped};
  if (current < 0 || current >= PhaseStateCount) throw EModelError("err");
  const TTprom shown = inside[current];
  // The inside state stays for the same state, for a moment of zero or less, or when there is no
  // change between green and non-green.
  if (current == next || moment <= 0 || IsGreenState(current) == IsGreenState(next)) return shown;
  TTprom answer = shown;
  const auto first = [&](std::initializer_list<TTprom> states) {
    for (TTprom s : states)
      if (trend.HasState(s) && trend.GetTProm(s) >= moment) return s;
    return shown;
  };
  // Scans from the latest state of the sequence in the main set: with green blinking 6, yellow 3
  // and advance red 0, moment 2 gives yellow, 5 gives green blinking and 7 gives the inside state.
  answer = IsGreenState(current) ? first({tpRedFwd, tpYellow, tpGreenBlink}) : first({tpGreenFwd, tpRedYellow});
  // Opening into a green-blinking phase shows green blinking where advance green would be.
  if ((next == psGreenBlink && answer == tpGreenFwd) || (current == psGreenBlink && answer == tpGreenExt))
    answer = tpGreenBlink;
  return answer;
}

}  // namespace zrx
