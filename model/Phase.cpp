#include "model/Phase.h"

#include <algorithm>

#include "model/Errors.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Trend.h"
#include "model/TrendGroup.h"

namespace zrx {

TPhase::TPhase(TPhaseList* owner) : owner_(owner) {
  states_.SetAllowDuplicates(false);
  moments_.SetMin(1);
  moments_.SetMax(255);
  moments_.SetDuplicates(dupIgnore);
  moments_.SetSorted(true);
}

TPhase::~TPhase() {
  if (TPhaseStg* store = Store()) store->PhaseDestroyed(this);
}

TPhaseStg* TPhase::Store() const { return owner_ ? owner_->Store() : nullptr; }

void TPhase::Notify() {
  if (TPhaseStg* store = Store()) store->Changed();
}

void TPhase::SetNumber(uint8_t number) {
  TPhaseStg* store = Store();
  if (store && number_ != number && number_ != 0) store->FreeNumber(number_);
  number_ = number;
  if (store) store->MarkNumber(number);
}

void TPhase::SetPhaseType(uint8_t type) {
  if (type == phaseType_) return;
  phaseType_ = type;
  const uint8_t state = type == ptYellowBlink ? psYellowBlink : type == ptLampsOff ? psOff : psRed;
  for (TPhaseTrendState* s : states_) s->State = state;
  // Recomputes the list and re-evaluates the call lists.
  Notify();
}

// --- States ---

void TPhase::RebuildIndex() const {
  index_.Clear();
  index_.Reserve(static_cast<size_t>(states_.Count()));
  for (TPhaseTrendState* s : states_) index_.Put(s->Trend, s);
  indexValid_ = true;
}

TPhaseTrendState* TPhase::FindState(const TTrend* trend) const {
  if (!indexValid_) RebuildIndex();
  return index_.Find(trend);
}

uint8_t TPhase::GetState(const TTrend* trend) const {
  const TPhaseTrendState* s = FindState(trend);
  if (!s) throw EModelError("Trend not found in states of phase.");
  return s->State;
}

void TPhase::SetState(const TTrend* trend, uint8_t state) {
  TPhaseTrendState* s = FindState(trend);
  if (!s) throw EModelError("Trend not found in states of phase.");
  if (s->State == state) return;
  s->State = state;
  Notify();
}

bool TPhase::ToggleState(const TTrend* trend) {
  const uint8_t state = GetState(trend);
  const int next = trend->Group() ? trend->Group()->NextState(state) : state;
  if (next == state) return false;
  SetState(trend, static_cast<uint8_t>(next));
  return true;
}

void TPhase::AddTrend(TTrend* trend) {
  if (!trend || FindState(trend)) return;
  const uint8_t state = phaseType_ == ptYellowBlink ? psYellowBlink : phaseType_ == ptLampsOff ? psOff : psRed;
  TPhaseTrendState* added = states_.New<TPhaseTrendState>(trend, state);
  // Kept up to date here: rebuilding it on each of hundreds of additions made loading quadratic.
  index_.Put(trend, added);
}

void TPhase::RemoveTrend(const TTrend* trend) {
  if (TPhaseTrendState* s = FindState(trend)) {
    index_.Erase(trend);
    states_.Remove(s);
  }
}

// --- Durations ---

void TPhase::SetTmin(uint8_t value) {
  if (value == tmin_) return;
  tmin_ = value;
  for (int c = 0; c < durations_.Count(); ++c)
    if (durations_[c] < value) durations_.Put(c, value);
  Notify();
}

int TPhase::Duration(int cycle) const {
  return cycle >= 0 && cycle < durations_.Count() ? durations_[cycle] : tmin_;
}

void TPhase::SetDuration(int cycle, int value) {
  if (cycle < 0) return;
  if (cycle >= durations_.Count()) SyncDurations(cycle + 1);
  durations_.Put(cycle, std::max<int>(value, tmin_));
}

int TPhase::MinDuration() const {
  if (durations_.Count() == 0) return 255;
  return *std::min_element(durations_.Values().begin(), durations_.Values().end());
}

void TPhase::SyncDurations(int cycleCount) {
  while (durations_.Count() < cycleCount) durations_.Add(tmin_);
  while (durations_.Count() > std::max(cycleCount, 0)) durations_.Delete(durations_.Count() - 1);
}

void TPhase::DeleteDuration(int cycle) {
  if (cycle >= 0 && cycle < durations_.Count()) durations_.Delete(cycle);
}

// --- Transition ---

int TPhase::TransitionLength() const { return moments_.Count() ? moments_.Last() : 0; }

int TPhase::StepLength(int k) const {
  const int n = moments_.Count();
  if (k < 0 || k >= n) return 0;
  const int begins = moments_[n - 1 - k];
  return k == n - 1 ? begins : begins - moments_[n - 2 - k];
}

int TPhase::StepCount(bool expanded) const {
  if ((phaseType_ == ptAllRedEntry && IsCallEntry()) || IsCallExit()) return 0;
  if (expanded) return moments_.Count();
  return moments_.Count() > 0 ? 1 : 0;
}

// --- Place in its list ---

bool TPhase::IsCallPhase() const { return owner_ && owner_->IsCallList(); }

bool TPhase::IsCallEntry() const { return IsCallPhase() && owner_->First() == this; }

bool TPhase::IsCallExit() const { return IsCallPhase() && owner_->Count() > 1 && owner_->Last() == this; }

bool TPhase::IsBoundary() const { return IsCallEntry() || IsCallExit(); }

TPhase* TPhase::Neighbour() const {
  if (!owner_ || owner_->Count() < 2) return nullptr;
  const int i = owner_->IndexOf(this);
  return i == owner_->Count() - 1 ? owner_->Phases(i - 1) : owner_->Phases(i + 1);
}

TPhase* TPhase::PrecedingNeighbour() const {
  if (!owner_ || owner_->Count() < 2) return nullptr;
  const int i = owner_->IndexOf(this);
  return i == 0 ? owner_->Phases(1) : owner_->Phases(i - 1);
}

TPhase* TPhase::Following() const {
  if (!owner_ || owner_->Count() == 0) return nullptr;
  const int i = owner_->IndexOf(this);
  return owner_->Phases(i + 1 < owner_->Count() ? i + 1 : 0);
}

void TPhase::AssignFrom(const TPhase& source) {
  if (&source == this) return;
  phaseType_ = source.phaseType_;
  tmin_ = source.tmin_;
  nextPhase_ = source.nextPhase_;
  successorCode_ = source.successorCode_;
  stepFlags_ = source.stepFlags_;
  durations_.Assign(source.durations_);
  moments_.Assign(source.moments_);
  // Copies of main phases are made on every edit: reuse the entries when they line up.
  const int n = source.states_.Count();
  bool aligned = states_.Count() == n;
  for (int i = 0; aligned && i < n; ++i) aligned = states_[i]->Trend == source.states_[i]->Trend;
  if (aligned) {
    for (int i = 0; i < n; ++i) states_[i]->State = source.states_[i]->State;
    return;
  }
  states_.Clear();
  for (const TPhaseTrendState* s : source.states_) states_.New<TPhaseTrendState>(s->Trend, s->State);
  indexValid_ = false;
}

}  // namespace zrx
