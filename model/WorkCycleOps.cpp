/*
 * Edits and measures work cycles in two forms chosen by poExtendedYearPlan. In the ordinary form
 * cycles carry no items, and each main phase keeps a duration per cycle index. In the extended
 * form each cycle lists its phases, and cycle 0 is a reserve that starts at minimal times.
 * ToExtendedForm and ToOrdinaryForm move durations between phases and items, and RebuildReserve
 * and ApplyReserve keep the reserve in step with the phases' column 0.
 */
#include "model/WorkCycleOps.h"

#include <algorithm>

#include "model/Errors.h"
#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {

namespace {

bool Extended(const TProject& project) { return project.HasOption(poExtendedYearPlan); }

// One item per main phase, in order, with the given durations.
void FillWithMainPhases(TProgram& cycle, const TPhaseList& main, const std::vector<int>& durations) {
  cycle.ClearItems();
  // durations is read by position, so it needs an entry for each main phase.
  for (int i = 0; i < main.Count(); ++i) cycle.Append(main[i], static_cast<uint16_t>(durations[static_cast<size_t>(i)]));
}

std::vector<int> MainDurations(const TPhaseList& main, int cycle) {
  std::vector<int> d;
  for (const TPhase* p : main) d.push_back(cycle < 0 ? p->Tmin() : p->Duration(cycle));
  return d;
}

}  // namespace

// ---- Adding and deleting ----

TProgram* NewCycle(TProject& project) {
  TProgram* cycle = project.WorkCycles().List().New<TProgram>();
  project.Phases().WorkCyclesChanged();
  return cycle;
}

void DeleteCycle(TProject& project, int index) {
  TProgram* cycle = project.WorkCycles().CycleByIndex(index);
  if (!cycle) return;
  // Plans let go of the cycle before it is deleted, and the phase store hears the index last. An
  // index with no cycle does nothing.
  project.Plans().ReleaseCycle(cycle);
  project.WorkCycles().List().Delete(index);
  project.Phases().WorkCycleDeleted(index);
}

// ---- Items ----

TProgramPhase* InsertItemAt(TProgram& cycle, int position, TPhase* phase) {
  if (cycle.Count() >= MaxProgramPhases) return nullptr;
  // The position is clamped and passed less one: with 3 items, position 0 passes -1 and position
  // 10 passes 2.
  auto* item = static_cast<TProgramPhase*>(
      cycle.InsertItem(std::clamp(position, 0, cycle.Count()) - 1, nullptr, nullptr));
  if (!item) return nullptr;
  item->SetPhase(phase);
  // A call phase starts at its minimal time.
  if (phase && phase->IsCallPhase()) item->SetDuration(phase->Tmin());
  return item;
}

TProgramPhase* AddItem(TProgram& cycle, TPhase* phase) { return InsertItemAt(cycle, cycle.Count(), phase); }

int DurationOf(const TProgram& cycle, const TPhase* phase) {
  for (int i = 0; i < cycle.Count(); ++i)
    if (cycle.Item(i)->Phase() == phase) return cycle.Item(i)->Duration();
  // -1 marks an absent phase, so a duration of 0 can be told apart from it.
  return -1;
}

void RemovePhaseFromCycles(TWorkCycles& cycles, const TPhase& phase) {
  // Items are walked backwards so that a deletion does not shift an item not yet visited.
  for (TProgram* cycle : cycles)
    for (int i = cycle->Count() - 1; i >= 0; --i)
      if (cycle->Item(i)->Phase() == &phase) cycle->DeleteItem(i);
}

int MaxTminOf(const TWorkCycles& cycles, const TPhase* phase) {
  // Items of the phase with durations 20 and 15 give 15; a phase in no item gives 255.
  int limit = 255;
  for (const TProgram* cycle : cycles)
    for (int i = 0; i < cycle->Count(); ++i)
      if (cycle->Item(i)->Phase() == phase) limit = std::min<int>(limit, cycle->Item(i)->Duration());
  return limit;
}

bool PhaseOnlyInReserve(const TProject& project, const TPhase* phase) {
  if (!Extended(project)) return true;
  const TWorkCycles& cycles = project.WorkCycles();
  // Cycle 0, the reserve, is skipped; in the ordinary form the answer is always true.
  for (int c = 1; c < cycles.Count(); ++c)
    if (DurationOf(*cycles.CycleByIndex(c), phase) >= 0) return false;
  return true;
}

// ---- Lengths ----

int CycleLength(const TProgram& cycle, bool minimal) {
  int length = 0;
  // Starting from the last item's phase counts the wrap-around transition: A 20 and B 30, with A→B
  // 3 and B→A 4, give 4+20+3+30 = 57. If the last item has no phase, that transition is dropped.
  const TPhase* previous = cycle.Count() ? cycle.Item(cycle.Count() - 1)->Phase() : nullptr;
  for (int i = 0; i < cycle.Count(); ++i) {
    const TProgramPhase* item = cycle.Item(i);
    const TPhase* phase = item->Phase();
    if (!phase) continue;
    if (previous) length += TransitionLength(*previous, *phase);
    length += minimal ? phase->Tmin() : item->Duration();
    previous = phase;
  }
  return length;
}

std::string CycleTimeText(const TPhaseStg& store, int cycle) {
  int total = 0;
  // Each main phase adds its own TransitionLength to its duration or to its minimal time.
  for (const TPhase* p : store.MainPhases()) total += (cycle < 0 ? p->Tmin() : p->Duration(cycle)) + p->TransitionLength();
  return StrFormat("%d с", total);
}

std::unique_ptr<TProgram> MinimalCycle(const TProject& project, int cycle) {
  const TProgram* source = project.WorkCycles().CycleByIndex(cycle);
  // Without such a cycle, the result is named by MinimalCycleName and uses minimal times.
  auto result = std::make_unique<TProgram>(source ? source->Name() : std::string(MinimalCycleName));
  FillWithMainPhases(*result, project.Phases().MainPhases(), MainDurations(project.Phases().MainPhases(), source ? cycle : -1));
  return result;
}

std::unique_ptr<TProgram> CycleFromPhases(const TPhaseList& list, std::string name) {
  auto result = std::make_unique<TProgram>(std::move(name));
  for (TPhase* p : list) result->Append(p, p->Tmin());
  return result;
}

std::vector<TCycleEntry> CycleEntries(const TProgram& cycle) {
  std::vector<TCycleEntry> entries;
  for (int i = 0; i < cycle.Count(); ++i)
    if (const TPhase* p = cycle.Item(i)->Phase()) entries.push_back({p, cycle.Item(i)->Duration()});
  return entries;
}

std::vector<TCycleEntry> CycleEntries(const TProject& project, const TCycle* cycle) {
  const int index = project.WorkCycles().CycleIndex(cycle);
  if (index < 0) return {};
  if (Extended(project)) return CycleEntries(*project.WorkCycles().CycleByIndex(index));
  return MainPhasesCycle(project.Phases(), index);
}

// ---- Forms ----

bool MatchesMainPhases(const TProject& project, const TProgram& cycle) {
  const TPhaseList& main = project.Phases().MainPhases();
  if (cycle.Count() != main.Count()) return false;
  for (int i = 0; i < main.Count(); ++i)
    if (cycle.Item(i)->Phase() != main[i]) return false;
  return true;
}

bool ReserveIsValid(const TProject& project) {
  const TProgram* first = project.WorkCycles().CycleByIndex(0);
  return first && MatchesMainPhases(project, *first);
}

bool AllCyclesMatchMainPhases(const TProject& project) {
  for (const TProgram* cycle : project.WorkCycles())
    if (!MatchesMainPhases(project, *cycle)) return false;
  return true;
}

void ToExtendedForm(TProject& project) {
  const TPhaseList& main = project.Phases().MainPhases();
  TWorkCycles& cycles = project.WorkCycles();
  for (int c = 0; c < cycles.Count(); ++c) {
    TProgram& cycle = *cycles.CycleByIndex(c);
    cycle.SetOffset(0);
    // Durations are read before the per-phase shift below, while c still indexes the phase's old
    // columns.
    FillWithMainPhases(cycle, main, MainDurations(main, c));
  }
  auto reserve = std::make_unique<TProgram>(std::string(ReserveCycleName));
  FillWithMainPhases(*reserve, main, MainDurations(main, -1));
  // Every existing cycle moves up one index.
  cycles.List().Insert(0, std::move(reserve));
  project.SetOption(poExtendedYearPlan, true);
  project.Phases().WorkCyclesChanged();
  // Every phase's durations move up with their cycles and the reserve's (Tmin) go first, as a
  // reload would put them (RebuildReserve): a saved project reads back the same, and the way
  // back (which deletes an unused reserve's durations) returns every phase its own.
  TPhaseStg& phases = project.Phases();
  for (TPhaseList* list : {&phases.MainPhases(), &phases.Call1Phases(), &phases.Call2Phases()})
    for (TPhase* phase : *list) {
      // Walking downwards reads each column before it is overwritten: durations 30 and 40 of
      // cycles 0 and 1 become Tmin, 30 and 40.
      for (int c = cycles.Count() - 1; c > 0; --c) phase->SetDuration(c, phase->Duration(c - 1));
      phase->SetDuration(0, phase->Tmin());
    }
}

void ToOrdinaryForm(TProject& project) {
  TWorkCycles& cycles = project.WorkCycles();
  // A reserve that is still referenced stays, and then faces the same main-phase test as the other
  // cycles.
  if (const TProgram* first = cycles.CycleByIndex(0); first && first->RefCount() <= 0) DeleteCycle(project, 0);
  for (int c = cycles.Count() - 1; c >= 0; --c)
    if (!MatchesMainPhases(project, *cycles.CycleByIndex(c))) DeleteCycle(project, c);

  TPhaseList& main = project.Phases().MainPhases();
  main.ResyncAll();
  for (int i = 0; i < main.Count(); ++i) {
    TPhase& phase = *main[i];
    for (int c = 0; c < cycles.Count(); ++c) {
      // Every remaining cycle lists the main phases in order, so item i is phase i; a duration of
      // 0 becomes the minimal time.
      const int d = cycles.CycleByIndex(c)->Item(i)->Duration();
      phase.SetDuration(c, d == 0 ? phase.Tmin() : d);
    }
  }
  for (TProgram* cycle : cycles) {
    cycle->ClearItems();
    cycle->SetOffset(0);
  }
  project.SetOption(poExtendedYearPlan, false);
}

void RebuildReserve(TProject& project) {
  TProgram* first = project.WorkCycles().CycleByIndex(0);
  if (!first) return;
  TPhaseList& main = project.Phases().MainPhases();
  std::vector<int> durations;
  for (TPhase* p : main) {
    // A main phase absent from the reserve takes its minimal time; the rebuilt items read
    // Duration(0) back from the phases.
    const int d = DurationOf(*first, p);
    const int value = d < 0 ? p->Tmin() : d;
    p->SetDuration(0, value);
    durations.push_back(p->Duration(0));
  }
  FillWithMainPhases(*first, main, durations);
}

void ApplyReserve(TProject& project) {
  if (!ReserveIsValid(project)) throw EModelError(std::string(InvalidReserveMessage));
  const TProgram& reserve = *project.WorkCycles().CycleByIndex(0);
  for (int i = 0; i < reserve.Count(); ++i) {
    TPhase* phase = reserve.Item(i)->Phase();
    // Phases without durations are first sized to the cycle count, so that column 0 can be set.
    if (phase->Durations().Count() == 0) phase->SyncDurations(project.WorkCycles().Count());
    phase->SetDuration(0, reserve.Item(i)->Duration());
  }
}

std::string CheckCyclesForImage(const TProject& project) {
  // An empty string means the cycles pass; the check for an empty used cycle applies only to the
  // extended form.
  if (Extended(project) && project.WorkCycles().HasEmptyUsedCycle()) return std::string(EmptyUsedCycleMessage);
  if (!project.Plans().DayPlansUseWorkCycles()) return std::string(OnlyOffCycleMessage);
  return {};
}

}  // namespace zrx
