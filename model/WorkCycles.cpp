/*
 * Implements the work-cycle types: copying and appending cycle items, clearing a cycle, carrying
 * the start offset on Assign, and turning a cycle into its list index, its user number and its
 * caption. The two pseudo-cycles are members of TWorkCycles, not list entries, so every index
 * lookup gives -1 for them.
 */
#include "model/WorkCycles.h"

#include "model/StrFormat.h"

namespace zrx {

// Phase and duration are taken only from another TProgramPhase; a source of another item class
// leaves them as they were.
void TProgramPhase::CopyFrom(const TLinkedObjItem& source) {
  TLinkedObjItem::CopyFrom(source);
  if (const auto* other = dynamic_cast<const TProgramPhase*>(&source)) {
    phase_ = other->phase_;
    duration_ = other->duration_;
  }
}

TProgram::TProgram(std::string name) : TCycle(std::move(name), TLinkedItemClass::Of<TProgramPhase>()) {}

TProgramPhase* TProgram::Append(TPhase* phase, uint16_t duration) {
  auto* item = static_cast<TProgramPhase*>(InsertItem(Count() - 1, nullptr, nullptr));
  if (!item) return nullptr;
  item->SetPhase(phase);
  item->SetDuration(duration);
  return item;
}

void TProgram::ClearItems() {
  while (Count() > 0) DeleteItem(Count() - 1);
}

void TProgram::Assign(const TObject* source) {
  TCycle::Assign(source);
  if (const auto* other = dynamic_cast<const TProgram*>(source)) offset_ = other->offset_;
}

TWorkCycles::TWorkCycles()
    : yellowBlink_(std::string(YellowBlinkCycleName)), off_(std::string(OffCycleName)) {}

TProgram* TWorkCycles::CycleByIndex(int index) const {
  return index >= 0 && index < list_.Count() ? list_[index] : nullptr;
}

int TWorkCycles::CycleIndex(const TCycle* cycle) const {
  for (int i = 0; i < list_.Count(); ++i)
    if (list_[i] == cycle) return i;
  return -1;
}

// Example: the cycle at index 2 is #2 in the extended form (the reserve cycle is #0) and #3 in the
// ordinary form.
int TWorkCycles::CycleNumber(const TCycle* cycle, bool extended) const {
  const int index = CycleIndex(cycle);
  return index < 0 ? -1 : (extended ? index : index + 1);
}

std::string TWorkCycles::CycleCaption(const TCycle* cycle, bool extended) const {
  if (!cycle) return {};
  const int number = CycleNumber(cycle, extended);
  if (number < 0) return cycle->Name();
  return StrFormat("%s (#%d)", cycle->Name().c_str(), number);
}

bool TWorkCycles::HasEmptyUsedCycle() const {
  for (const TProgram* cycle : list_)
    if (cycle->Count() == 0 && cycle->RefCount() > 0) return true;
  return false;
}

}  // namespace zrx
