#include "model/PhaseList.h"

#include <algorithm>

#include "model/Errors.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Transitions.h"

namespace zrx {

TPhaseList::~TPhaseList() { phases_.Clear(); }

TPhase* TPhaseList::FindByNumber(int number) const {
  for (TPhase* p : phases_)
    if (p->Number() == number) return p;
  return nullptr;
}

TPhase* TPhaseList::InsertNew(int position, bool numbered) {
  position = std::clamp(position, 0, Count());
  auto created = std::make_unique<TPhase>(this);
  TPhase* phase = created.get();
  phases_.Insert(position, std::move(created));
  store_->FillStates(*phase);
  phase->SyncDurations(store_->WorkCycleCount());
  phase->SetNextPhase(store_->AllRedStartPhase());
  if (numbered) phase->SetNumber(static_cast<uint8_t>(store_->NewNumber()));
  return phase;
}

void TPhaseList::Changed() {
  store_->Changed();
  if (OnChanged) OnChanged(*this);
}

TPhase* TPhaseList::AddPhase(int position) {
  TPhase* phase = InsertNew(position, true);
  MainPhasesEdited();
  UpdateUnlessBatched();
  if (OnPhaseAdded) OnPhaseAdded(*this, *phase);
  Changed();
  return phase;
}

TPhase* TPhaseList::DuplicatePhase(TPhase* phase) {
  const int at = IndexOf(phase);
  if (at < 0) return nullptr;
  TPhase* copy = InsertNew(at + 1, false);
  copy->AssignFrom(*phase);
  copy->SetNumber(static_cast<uint8_t>(store_->NewNumber()));
  MainPhasesEdited();
  UpdateUnlessBatched();
  Changed();
  return copy;
}

void TPhaseList::DeletePhase(int index) {
  if (index < 0 || index >= Count()) return;
  phases_.Delete(index);  // it leaves every work cycle and every NextPhase as it goes
  MainPhasesEdited();
  UpdateUnlessBatched();
  Changed();
}

void TPhaseList::RemovePhase(TPhase* phase) { DeletePhase(IndexOf(phase)); }

void TPhaseList::MainPhasesEdited() {
  if (kind_ == plMain) store_->MainPhasesEdited();
}

void TPhaseList::Clear() {
  phases_.Clear();
  call_ = nullptr;
  ResyncAll();
}

void TPhaseList::SetCallEnabled(bool on) {
  if (on == Active()) return;
  TProject& project = store_->Project();
  if (on) {
    project.AddTrendGroup(8);
    call_ = project.TrendGroups().Last();
  } else {
    TTrendGroup* call = call_;
    call_ = nullptr;
    project.DeleteTrendGroup(call);
  }
  Changed();
}

int TPhaseList::ColumnCount(bool expanded) const {
  int n = 0;
  for (const TPhase* p : phases_) n += 1 + p->StepCount(expanded);
  return n;
}

int TPhaseList::ColumnOf(const TPhase* phase, bool expanded) const {
  int column = 0;
  for (const TPhase* p : phases_) {
    if (p == phase) return column;
    column += 1 + p->StepCount(expanded);
  }
  return -1;
}

TColumnPlace TPhaseList::LocateColumn(int column, bool expanded, int cycle) const {
  int at = 0, elapsed = 0;
  for (TPhase* p : phases_) {
    if (column == at) return {p, 0, elapsed};
    elapsed += p->PhaseType() == ptAllRedEntry && p->IsCallEntry() ? store_->Project().AllRedDuration()
                                                                    : p->Duration(cycle);
    ++at;
    const int steps = p->StepCount(expanded);
    for (int k = 1; k <= steps; ++k, ++at) {
      if (column == at) return {p, k, elapsed};
      elapsed += expanded ? p->StepLength(k - 1) : p->TransitionLength();
    }
  }
  throw EModelError(StrFormat("Incorrect Step number %d", column));
}

void TPhaseList::ResyncAll() {
  const int cycles = store_->WorkCycleCount();
  for (TPhase* p : phases_) {
    store_->FillStates(*p);
    p->SyncDurations(cycles);
  }
  UpdateUnlessBatched();
}

void TPhaseList::UpdateUnlessBatched() {
  // Loading adds hundreds of phases; each would otherwise recompute the whole list.
  if (store_->InBatch())
    store_->Changed();
  else
    Update();
}

void TPhaseList::Update() {
  for (TPhase* p : phases_) RecalcMoments(*p, *p->Following());
}

}  // namespace zrx
