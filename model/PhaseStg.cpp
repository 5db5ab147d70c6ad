/*
 * Keeps a project's five phase lists consistent. Changed recomputes the main list first, then
 * rebuilds the start-up sequence and each call list's entry and exit phases from the first and
 * last main phases, then updates the special and call lists. A shared counter (updateLock_) holds
 * this back: while it is above zero a request only sets pending_, and the EndUpdate that brings it
 * back to zero runs one deferred round. Phase numbers live in a bitset in which 13 to 15 stay
 * permanently set. NewNumber hands out the lowest free number, and FreeNumber never releases a
 * reserved one.
 */
#include "model/PhaseStg.h"

#include <unordered_set>

#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// No phase receives these numbers. RecalcUsedNumbers and NormalizeNumbers mark them used before
// anything else, FreeNumber refuses to clear them, and NumbersAreNormal jumps from 12 straight to
// 16.
constexpr int ReservedNumbers[] = {13, 14, 15};

}  // namespace

// The bitset starts with the reserved numbers plus any nonzero number already carried by a phase
// in the five lists.
TPhaseStg::TPhaseStg(TProject& project) : project_(project) { RecalcUsedNumbers(); }

TPhaseStg::~TPhaseStg() {
  // Set before clearing, so that Changed only records pending_ and PhaseDestroyed stops right
  // after its callback. It does no number freeing or list scanning while the lists are torn down.
  dying_ = true;
  for (TPhaseList* list : {&main_, &special_, &call1_, &call2_, &start_}) list->phases_.Clear();
}

TPhaseList* TPhaseStg::List(int kind) {
  switch (kind) {
    case plMain: return &main_;
    case plSpecial: return &special_;
    case plCall1: return &call1_;
    case plCall2: return &call2_;
    case plStart: return &start_;
    default: return nullptr;
  }
}

void TPhaseStg::Clear() {
  // The lock stops any Changed raised during clearing from recomputing half-emptied lists. Such a
  // request only sets pending_, which is dropped below because nothing is left to recompute.
  ++updateLock_;
  for (TPhaseList* list : {&main_, &special_, &call1_, &call2_, &start_}) {
    list->phases_.Clear();
    list->call_ = nullptr;
  }
  --updateLock_;
  pending_ = false;
  // Every list is empty now, so only the reserved numbers end up marked.
  RecalcUsedNumbers();
}

void TPhaseStg::Reset() {
  Clear();
  ++updateLock_;
  RebuildStartSequence();  // first, so that the new main phase can point at its all-red phase
  main_.InsertNew(0, true);
  --updateLock_;
  // One full recomputation now that the lock is back to its earlier level. If a caller holds a
  // batch, this only sets pending_.
  Changed();
}

// --- Consistency with directions ---

void TPhaseStg::FillStates(TPhase& phase) const {
  // Fast path: the entries already follow the project's trends one to one.
  int i = 0;
  // aligned turns false at the first mismatch or once the state list runs out. The count check
  // after the loop then rejects a state list longer than the trend list.
  bool aligned = true;
  for (const TTrendGroup* g : project_.TrendGroups())
    for (TTrend* t : g->Trends()) {
      if (!aligned) break;
      aligned = i < phase.states_.Count() && phase.states_[i]->Trend == t;
      ++i;
    }
  if (aligned && i == phase.states_.Count()) return;

  int trends = 0;
  for (const TTrendGroup* g : project_.TrendGroups()) trends += g->Trends().Count();
  // States whose trend has left the project are deleted. The loop runs backwards so that a
  // deletion does not shift indices still to be visited.
  if (phase.states_.Count() > 0) {
    std::unordered_set<const TTrend*> present;
    for (const TTrendGroup* g : project_.TrendGroups())
      for (const TTrend* t : g->Trends()) present.insert(t);
    for (int k = phase.states_.Count() - 1; k >= 0; --k)
      if (!present.count(phase.states_[k]->Trend)) phase.states_.Delete(k);
  }
  // The index is marked stale before re-adding. AddTrend is called for every current trend,
  // including those whose state survived the purge above.
  phase.indexValid_ = false;
  phase.states_.Reserve(trends);
  phase.index_.Reserve(static_cast<size_t>(trends));
  for (const TTrendGroup* g : project_.TrendGroups())
    for (TTrend* t : g->Trends()) phase.AddTrend(t);
}

void TPhaseStg::TrendGroupChanged(TTrendGroup& direction, bool added) {
  // On removal, a list whose call direction is this group drops it before the group's trend states
  // are removed from every phase.
  for (TPhaseList* list : {&main_, &special_, &call1_, &call2_, &start_}) {
    if (!added && list->call_ == &direction) list->call_ = nullptr;
    for (TPhase* phase : *list)
      for (TTrend* t : direction.Trends()) added ? phase->AddTrend(t) : phase->RemoveTrend(t);
  }
  Changed();
}

// --- Recomputation ---

void TPhaseStg::Changed() {
  // While locked or being destroyed, the store only remembers that a recomputation is owed.
  if (updateLock_ > 0 || dying_) {
    pending_ = true;
    return;
  }
  pending_ = false;
  ++updateLock_;  // nothing below may start another round
  // Main goes first because the boundary phases copy the first and last main phases. The special
  // and call lists are updated only after those boundaries are rebuilt.
  main_.Update();
  RebuildBoundaries();
  special_.Update();
  call1_.Update();
  call2_.Update();
  start_.ResyncAll();
  --updateLock_;
  // OnChanged runs after the lock is released, so edits made by the handler are not deferred into
  // pending_.
  if (OnChanged) OnChanged();
}

void TPhaseStg::EndUpdate() {
  // Both counters are decremented separately, each floored at zero. The pending round runs only
  // when the lock reaches exactly zero, so nested batches yield one Changed at the outermost
  // EndUpdate.
  if (batches_ > 0) --batches_;
  if (updateLock_ > 0 && --updateLock_ == 0 && pending_) Changed();
}

void TPhaseStg::RebuildBoundaries() {
  RebuildStartSequence();
  RebuildCallList(call1_);
  RebuildCallList(call2_);
}

// Every state becomes red, and the minimal time is set to the project's all-red duration.
// Durations are cleared and then resized to the current work-cycle count. Moments, step flags and
// the next phase are dropped.
void TPhaseStg::MakeAllRed(TPhase& phase) const {
  for (TPhaseTrendState* s : phase.states_) s->State = psRed;
  phase.tmin_ = project_.AllRedDuration();
  phase.durations_.Clear();
  phase.SyncDurations(WorkCycleCount());
  phase.moments_.Clear();
  phase.stepFlags_ = 0;
  phase.nextPhase_ = nullptr;
}

// The start-up sequence keeps its three phase objects, since new phases point at its
// all-red phase.
void TPhaseStg::RebuildStartSequence() {
  while (start_.Count() < 3) start_.InsertNew(start_.Count(), false);
  while (start_.Count() > 3) start_.phases_.Delete(start_.Count() - 1);
  // Fixed layout: index 0 copies the last main phase, index 1 is all red and index 2 copies the
  // first main phase. With no main phase, the copies at 0 and 2 are left untouched.
  TPhase& allRed = *start_[1];
  FillStates(allRed);
  allRed.phaseType_ = ptOrdinary;
  MakeAllRed(allRed);
  if (main_.Count() == 0) return;
  start_[0]->AssignFrom(*main_.Last());
  start_[2]->AssignFrom(*main_.First());
  // Start-up phases carry number 0, so PhaseByNumber never finds them and they hold no bit in the
  // number set.
  for (TPhase* p : start_) {
    p->number_ = 0;
    p->nextPhase_ = nullptr;
  }
}

void TPhaseStg::RebuildCallList(TPhaseList& list) {
  while (list.Count() < 2) list.InsertNew(list.Count(), false);
  if (main_.Count() == 0) return;
  TPhase& entry = *list.First();
  TPhase& exit = *list.Last();
  // With the quick-call option the entry becomes an all-red phase of type ptAllRedEntry; otherwise
  // it copies the last main phase. The exit always copies the first main phase.
  if (project_.HasOption(poQuickCall)) {
    FillStates(entry);
    MakeAllRed(entry);
    entry.phaseType_ = ptAllRedEntry;
  } else {
    entry.AssignFrom(*main_.Last());
  }
  exit.AssignFrom(*main_.First());
  for (TPhase* p : {&entry, &exit}) {
    if (p->number_ != 0) FreeNumber(p->number_);
    p->number_ = 0;
    p->nextPhase_ = nullptr;
  }
}

// Refreshes both call lists' boundaries and their transitions without a full Changed round.
void TPhaseStg::UpdateCallLists() {
  RebuildCallList(call1_);
  RebuildCallList(call2_);
  call1_.Update();
  call2_.Update();
}

void TPhaseStg::AttachCallDirections() {
  for (TTrendGroup* group : project_.TrendGroups()) {
    // Only call-kind groups that neither list holds yet are considered. Each goes to call1_ if it
    // has at least one inner phase and no call, otherwise to call2_ under the same test, otherwise
    // it stays unattached.
    if (group->GetKindIndex() != DirectionKindIndex<TCall>() || call1_.call_ == group || call2_.call_ == group) continue;
    if (call1_.Count() >= 3 && !call1_.call_)
      call1_.call_ = group;
    else if (call2_.Count() > 2 && !call2_.call_)
      call2_.call_ = group;
  }
}

// Null until the start-up sequence has been built.
TPhase* TPhaseStg::AllRedStartPhase() const { return start_.Count() > 1 ? start_[1] : nullptr; }

void TPhaseStg::PhaseDestroyed(TPhase* phase) {
  if (OnPhaseDestroyed) OnPhaseDestroyed(phase);
  if (dying_) return;
  // The number is freed only if no phase in the main, special or call lists still carries it.
  if (phase->number_ != 0 && PhaseByNumber(phase->number_) == nullptr) FreeNumber(phase->number_);
  // Every next-phase pointer to the dying phase is cleared in all five lists.
  for (TPhaseList* list : {&main_, &special_, &call1_, &call2_, &start_})
    for (TPhase* p : *list)
      if (p->nextPhase_ == phase) p->nextPhase_ = nullptr;
  // Cycle items may run it even while the cycles are in the ordinary form (the option
  // switched off without a conversion): none may be left pointing at a freed phase.
  if (cycles_.RemovePhase) cycles_.RemovePhase(*phase);
}

// --- Queries ---

TPhase* TPhaseStg::PhaseByNumber(int number) const {
  if (number == 0) return nullptr;
  // The start-up list is not searched, so its copies never answer for a number.
  for (const TPhaseList* list : {&main_, &special_, &call1_, &call2_})
    if (TPhase* p = list->FindByNumber(number)) return p;
  return nullptr;
}

TPhase* TPhaseStg::NextPhaseByNumber(int number) const {
  return number == 0 ? AllRedStartPhase() : PhaseByNumber(number);
}

int TPhaseStg::PhaseCount() const {
  // Call lists count only their inner phases. A list of 4 (entry, two inner, exit) adds 2, and
  // lists shorter than 3 add nothing.
  const auto inner = [](const TPhaseList& l) { return l.Count() >= 3 ? l.Count() - 2 : 0; };
  return main_.Count() + inner(call1_) + inner(call2_) + special_.Count();
}

// Cannot be deleted: phases without an owner, the last main phase, call entry and exit phases, and
// start-up phases.
bool TPhaseStg::CanDelete(const TPhase* phase) const {
  if (!phase || !phase->Owner()) return false;
  switch (phase->Owner()->ListKind()) {
    case plMain: return main_.Count() > 1;
    case plSpecial: return true;
    case plCall1:
    case plCall2: return !phase->IsBoundary();
    default: return false;
  }
}

std::string TPhaseStg::PhaseLabel(int number, bool transitional, bool callEditor) const {
  if (transitional) return ">>";
  if (callEditor) {
    const TPhase* p = PhaseByNumber(number);
    if (number != 0 && !p) return "[Нет]";
    if (p && p->Owner()->ListKind() == plCall1) return "ТВП1";
    if (p && p->Owner()->ListKind() == plCall2) return "ТВП2";
  }
  // Any other number of 1 or more gives Ф followed by the number, e.g. 7 → "Ф7". Zero or less
  // gives the start-up label.
  return number >= 1 ? StrFormat("Ф%d", number) : "КК";
}

// --- Numbers ---

int TPhaseStg::NewNumber() {
  // The lowest unmarked number from 1 to 31 is claimed, which skips 13 to 15. When all are taken,
  // 32 is returned without marking.
  for (int n = 1; n <= MaxPhaseNumber; ++n)
    if (!used_[static_cast<size_t>(n)]) {
      MarkNumber(n);
      return n;
    }
  return OverflowNumber;
}

void TPhaseStg::MarkNumber(int number) {
  // Numbers outside the bitset's 0 to 39 range are ignored.
  if (number >= 0 && number < static_cast<int>(used_.size())) used_.set(static_cast<size_t>(number));
}

void TPhaseStg::FreeNumber(int number) {
  for (int r : ReservedNumbers)
    if (number == r) return;
  if (number >= 0 && number < static_cast<int>(used_.size())) used_.reset(static_cast<size_t>(number));
}

bool TPhaseStg::NumberUsed(int number) const {
  return number >= 0 && number < static_cast<int>(used_.size()) && used_[static_cast<size_t>(number)];
}

void TPhaseStg::RecalcUsedNumbers() {
  // Rebuilt from scratch: the reserved numbers first, then every nonzero number found in the five
  // lists.
  used_.reset();
  for (int r : ReservedNumbers) used_.set(static_cast<size_t>(r));
  for (const TPhaseList* list : {&main_, &special_, &call1_, &call2_, &start_})
    for (const TPhase* p : *list)
      if (p->number_ != 0) MarkNumber(p->number_);
}

std::vector<TPhase*> TPhaseStg::NormalOrder() const {
  // Order: main phases, then the inner phases of call1_ and then call2_ (skipping entry and exit),
  // then special phases. Numbering and its check both walk this order.
  std::vector<TPhase*> order(main_.begin(), main_.end());
  for (const TPhaseList* call : {&call1_, &call2_})
    for (int i = 1; i + 1 < call->Count(); ++i) order.push_back(call->Phases(i));
  order.insert(order.end(), special_.begin(), special_.end());
  return order;
}

bool TPhaseStg::NumbersAreNormal() const {
  int expected = 0;
  for (const TPhase* p : NormalOrder()) {
    // expected runs 1 to 12, then jumps to 16 on reaching 13. From the 29th phase on, every phase
    // must carry 32. E.g. the 13th phase must have 16 and the 28th must have 31.
    if (++expected == ReservedNumbers[0]) expected = ReservedNumbers[2] + 1;
    if (p->number_ != (expected > MaxPhaseNumber ? OverflowNumber : expected)) return false;
  }
  return true;
}

void TPhaseStg::NormalizeNumbers() {
  // Every number is dropped, then NewNumber is handed out in normal order, so the result passes
  // NumbersAreNormal. The call boundaries are then recopied from the renumbered main phases.
  used_.reset();
  for (int r : ReservedNumbers) used_.set(static_cast<size_t>(r));
  for (TPhase* p : NormalOrder()) {
    p->number_ = static_cast<uint8_t>(NewNumber());
  }
  UpdateCallLists();
}

// --- Work cycles ---

void TPhaseStg::WorkCyclesChanged() {
  // Only the main and call lists are resynchronised with the cycle count.
  main_.ResyncAll();
  call1_.ResyncAll();
  call2_.ResyncAll();
}

void TPhaseStg::WorkCycleDeleted(int index) {
  // The duration at index is removed from each phase before the resync, so the durations of later
  // cycles shift down one place.
  for (TPhaseList* list : {&main_, &call1_, &call2_})
    for (TPhase* p : *list) p->DeleteDuration(index);
  WorkCyclesChanged();
}

void TPhaseStg::MainPhasesEdited() {
  if (cycles_.MainPhasesEdited) cycles_.MainPhasesEdited();
}

}  // namespace zrx
