/*
 * Turns project state into the answers, ranges and menus of the phase and cycle editors, and
 * writes menu choices back into the phase store. Most rules read the first controller's model and
 * the extended-year-plan option, so one project can give different ranges, cycle limits and menu
 * contents. The successor and program menus share the phase order of NamedPhases. Successor tags
 * are phase numbers, while program tags index the caller's vector, so a tag must be resolved by
 * the function paired with the builder that made it.
 */
#include "app/core/PhaseRules.h"

#include <algorithm>

#include "model/Controller.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {

// Example: a range of 1..255 with a stored 0 becomes 0..255, so the spin shows the value instead
// of clamping it.
TSpinRange Widened(TSpinRange range, int value) {
  return {std::min(range.Min, value), std::max(range.Max, value)};
}

int MinTmin(const TProject& project) {
  const TController* first = project.FirstController();
  // A project without a first controller falls back to 1.
  return first && first->Model().InternalID == ZeroTminModelID ? 0 : 1;
}

TSpinRange TminRange(const TProject& project, const TPhase& phase, TGridKind kind) {
  // Special phases stop at 254 and others at 255. Under the extended year plan MaxTminOf over the
  // work cycles replaces either figure, while the floor is MinTmin in both cases.
  int max = kind == TGridKind::Special ? 254 : 255;
  if (project.HasOption(poExtendedYearPlan)) max = MaxTminOf(project.WorkCycles(), &phase);
  return {MinTmin(project), max};
}

std::string PhaseAddRefusal(const TProject& project, bool hasController) {
  // The missing-controller test comes first. Once some phase holds OverflowNumber, no free number
  // is taken to be left.
  if (!hasController) return std::string(NoControllerText);
  if (project.Phases().PhaseByNumber(TPhaseStg::OverflowNumber)) return std::string(PhaseNumbersExhaustedText);
  return {};
}

std::string PhaseDeleteRefusal(const TProject& project, const TPhase& phase) {
  const std::string caption = project.Phases().PhaseLabel(phase.Number(), false);
  // The cycle test runs before the detector test, so a phase refused by both gets only the cycle
  // message; the caption fills the %s of the chosen text.
  if (!PhaseOnlyInReserve(project, &phase)) return StrFormat(std::string(PhaseInCycleText).c_str(), caption.c_str());
  if (!project.Adaptive().PhaseMayBeDeleted(&phase))
    return StrFormat(std::string(PhaseOnDetectorsText).c_str(), caption.c_str());
  return {};
}

int MaxCycles(const TProject& project) {
  // Without the extended plan the limit is MaxOrdinaryCycles. With it, the model's
  // MaxWorkCyclesCount is used when positive, else DefaultMaxWorkCycles, and the result is still
  // capped: a model value of 300 gives 255.
  if (!project.HasOption(poExtendedYearPlan)) return MaxOrdinaryCycles;
  const TController* first = project.FirstController();
  const int allowed = first && first->Model().MaxWorkCyclesCount > 0 ? first->Model().MaxWorkCyclesCount
                                                                     : DefaultMaxWorkCycles;
  return std::min(allowed, MaxOrdinaryCycles);
}

bool CanAddCycle(const TProject& project) { return project.WorkCycles().Count() < MaxCycles(project); }

bool CanDeleteCycle(const TProject& project, const TCycle* cycle) {
  const int index = project.WorkCycles().CycleIndex(cycle);
  // A cycle missing from the project's list is never deletable. Under the extended plan index 0 is
  // kept, and otherwise the cycle may go only while nothing references it.
  if (index < 0) return false;
  if (project.HasOption(poExtendedYearPlan) && index == 0) return false;
  return cycle->RefCount() <= 0;
}

bool CanAddProgramPhase(const TProgram& cycle) { return cycle.Count() < MaxProgramPhases; }

// ---- Menus ----

std::vector<TMenuEntry> PhaseNumberMenu(const TPhaseStg& store, const TPhase& phase, bool certified) {
  // Without certified the menu holds only the two mask entries.
  std::vector<TMenuEntry> menu;
  if (certified) {
    for (int n = 1; n <= TPhaseStg::MaxPhaseNumber; ++n) {
      // Numbers 13 to 15 are left out of the list.
      if (n >= 13 && n <= 15) continue;
      TMenuEntry e{StrFormat("Ф%d", n), n};
      e.Checked = phase.Number() == n;
      const TPhase* holder = store.PhaseByNumber(n);
      // A number held by another phase is disabled; the phase's own number stays enabled and is
      // checked.
      e.Enabled = !holder || holder == &phase;
      // A separator opens the block from 16 up.
      e.SeparatorBefore = n == 16;
      menu.push_back(e);
    }
  }
  // The yellow-blink entry is checked when the phase already has that type, and has a separator
  // above it only when number entries precede it.
  TMenuEntry yellow{"Маска ЖМ", MaskYellowBlinkTag, phase.PhaseType() == ptYellowBlink, true, certified};
  TMenuEntry off{"Маска ОС", MaskOffTag, phase.PhaseType() == ptLampsOff};
  menu.push_back(yellow);
  menu.push_back(off);
  return menu;
}

// Example: renumbering to 20 in a store of 15 phases where 20 is the only number from 16 up gives
// true, since high is 1; a second phase at 17 makes it false. A store with fewer than 13 phases
// warns on every move to 16 or above.
bool HighNumberWarningDue(const TPhaseStg& store, int number) {
  if (number < 16) return false;
  int high = 0;
  for (int n = 16; n <= TPhaseStg::MaxPhaseNumber; ++n)
    if (store.PhaseByNumber(n)) ++high;
  return store.PhaseCount() < 13 || high == 1;
}

bool ApplyPhaseNumberChoice(TPhaseStg& store, TPhase& phase, int tag) {
  // Choosing the mask the phase already has returns it to ptOrdinary, so each mask entry toggles.
  // Mask choices never renumber and never warn.
  if (tag == MaskYellowBlinkTag || tag == MaskOffTag) {
    const uint8_t mask = tag == MaskYellowBlinkTag ? ptYellowBlink : ptLampsOff;
    phase.SetPhaseType(phase.PhaseType() == mask ? uint8_t(ptOrdinary) : mask);
    return false;
  }
  // Out-of-range tags and the current number change nothing.
  if (tag < 1 || tag > TPhaseStg::MaxPhaseNumber || phase.Number() == tag) return false;
  phase.SetNumber(uint8_t(tag));
  // The used-number record is rebuilt before Changed fires, so the warning test below sees the new
  // numbering.
  store.RecalcUsedNumbers();
  store.Changed();
  return HighNumberWarningDue(store, tag);
}

namespace {

bool CallPhasesOffered(const TProject& project) {
  // Without the extended plan call phases are always offered; with it, only when a first
  // controller exists and its model has mfCallWithExtendedYearPlan.
  if (!project.HasOption(poExtendedYearPlan)) return true;
  const TController* first = project.FirstController();
  return first && first->Model().HasFlag(mfCallWithExtendedYearPlan);
}

// Every phase a cycle or a successor may name, with its caption, in menu order.
std::vector<std::pair<TPhase*, std::string>> NamedPhases(const TProject& project) {
  const TPhaseStg& s = project.Phases();
  std::vector<std::pair<TPhase*, std::string>> out;
  for (TPhase* p : s.MainPhases()) out.push_back({p, StrFormat("Ф%d", p->Number())});
  if (CallPhasesOffered(project)) {
    for (const TPhaseList* list : {&s.Call1Phases(), &s.Call2Phases()}) {
      const char* suffix = list == &s.Call1Phases() ? " (ТВП1)" : " (ТВП2)";
      // Phases marked IsBoundary are skipped.
      for (TPhase* p : *list)
        if (!p->IsBoundary()) out.push_back({p, StrFormat("Ф%d%s", p->Number(), suffix)});
    }
  }
  for (TPhase* p : s.SpecialPhases()) out.push_back({p, StrFormat("Ф%d (спецфаза)", p->Number())});
  return out;
}

}  // namespace

std::vector<TMenuEntry> SuccessorMenu(const TProject& project, const TPhase& phase) {
  const TPhase* current = phase.NextPhase();
  // The all-red entry is checked when the successor code is 0 and the next phase is missing or
  // numbered 0; in that case no phase entry is checked.
  const bool toAllRed = !phase.SuccessorCode() && (!current || current->Number() == 0);
  std::vector<TMenuEntry> menu{{"КК", 0, toAllRed}};
  bool first = true;
  for (const auto& [p, text] : NamedPhases(project)) {
    // An entry carrying the edited phase's number is disabled, and only the first phase entry gets
    // the separator under КК.
    TMenuEntry e{text, p->Number(), !toAllRed && current == p, p->Number() != phase.Number(), first};
    first = false;
    menu.push_back(e);
  }
  return menu;
}

void ApplySuccessor(TProject& project, TPhase& phase, int tag) {
  TPhaseStg& s = project.Phases();
  // Tag 0 resolves to the all-red start phase and other tags by number. An unresolved tag, or the
  // phase itself, leaves the successor as it was.
  TPhase* next = tag == 0 ? s.AllRedStartPhase() : s.PhaseByNumber(tag);
  if (next && next != &phase) phase.SetNextPhase(next);
}

std::vector<TMenuEntry> ProgramPhaseMenu(const TProject& project, std::vector<TPhase*>& phases) {
  // The vector is cleared and refilled in step with the menu, so entry i has tag i and phases[i]
  // is its phase.
  phases.clear();
  std::vector<TMenuEntry> menu;
  for (const auto& [p, text] : NamedPhases(project)) {
    menu.push_back({text, int(phases.size())});
    phases.push_back(p);
  }
  return menu;
}

}  // namespace zrx
