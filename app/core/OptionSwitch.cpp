#include "app/core/OptionSwitch.h"

#include "app/core/UserDialogs.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "model/ZRXModel.h"

namespace zrx {
namespace {

// What a switch will do once every question has been answered Yes.
struct SwitchPlan {
  bool deleteSpecialPhases = false;
  bool makeTimesAbsolute = false;
  bool deleteCallPhases = false;
  bool clearDetectors = false;
  bool toExtended = false;
  bool toOrdinary = false;
  uint16_t set = 0;
  uint16_t clear = 0;
};

// Special phases go only with the user's consent when there are any. False: refused.
bool PlanDropSpecialPhases(const TProject& p, UserDialogs& dialogs, SwitchPlan& plan) {
  if (!p.HasOption(poSpecialPhases)) return true;
  if (p.Phases().SpecialPhases().Count() > 0) {
    if (!dialogs.askYesNo(QString::fromUtf8(kDeleteSpecialPhasesQuestion))) return false;
    plan.deleteSpecialPhases = true;
  }
  plan.clear |= poSpecialPhases;
  return true;
}

// Cycles the ordinary form cannot hold are lost on the way back; the user agrees first.
bool PlanLeaveExtended(const TProject& p, UserDialogs& dialogs, SwitchPlan& plan) {
  if (!p.HasOption(poExtendedYearPlan)) return true;
  if (!AllCyclesMatchMainPhases(p) && !dialogs.askYesNo(QString::fromUtf8(kLeaveExtendedYearPlanQuestion)))
    return false;
  plan.toOrdinary = true;
  return true;
}

// Detectors mean nothing without adaptive control; they go only with the user's consent.
bool PlanDropDetectors(const TProject& p, UserDialogs& dialogs, SwitchPlan& plan) {
  if (p.Adaptive().Count() > 0) {
    if (!dialogs.askYesNo(QString::fromUtf8(kDeleteDetectorsQuestion))) return false;
    plan.clearDetectors = true;
  }
  plan.clear |= poAdaptive;
  return true;
}

bool PlanEnterExtended(const TProject& p, UserDialogs& dialogs, SwitchPlan& plan) {
  if (p.HasOption(poExtendedYearPlan)) return true;
  if (const int relative = p.Plans().RelativeItemCount(); relative > 0) {
    if (!dialogs.askYesNo(QString::fromUtf8(kRelativeTimesQuestion).arg(relative))) return false;
    plan.makeTimesAbsolute = true;
  }
  const TController* first = p.FirstController();
  if (first && !first->Model().HasFlag(mfCallWithExtendedYearPlan) && CallPhaseCount(p, plCall1) > 0) {
    if (!dialogs.askYesNo(QString::fromUtf8(kDeleteCallPhasesQuestion))) return false;
    plan.deleteCallPhases = true;
  }
  plan.toExtended = true;
  return true;
}

void DeleteAllPhases(TPhaseList& list) {
  for (int i = list.Count() - 1; i >= 0; --i) list.DeletePhase(i);
}

// A call list keeps its entry and exit phases.
void DeleteInnerPhases(TPhaseStg& store, TPhaseList& list) {
  for (int i = list.Count() - 1; i >= 0; --i)
    if (store.CanDelete(list[i])) list.DeletePhase(i);
}

void Apply(TProject& p, const SwitchPlan& plan) {
  TPhaseStg& phases = p.Phases();
  // Phases leave the cycles while those are still in the form that lists them.
  if (plan.deleteSpecialPhases) DeleteAllPhases(phases.SpecialPhases());
  if (plan.deleteCallPhases) {
    DeleteInnerPhases(phases, phases.Call1Phases());
    DeleteInnerPhases(phases, phases.Call2Phases());
    phases.UpdateCallLists();
  }
  if (plan.toOrdinary) ToOrdinaryForm(p);
  if (plan.makeTimesAbsolute) p.Plans().MakeAllAbsolute();
  if (plan.toExtended) ToExtendedForm(p);
  if (plan.clearDetectors) p.Adaptive().Clear();
  p.SetProjectOptions(static_cast<uint16_t>((p.ProjectOptions() | plan.set) & ~plan.clear));
}

}  // namespace

int CallPhaseCount(const TProject& project, int callList) {
  const TPhaseList& list =
      callList == plCall2 ? project.Phases().Call2Phases() : project.Phases().Call1Phases();
  return list.Count() >= 3 ? list.Count() - 2 : 0;
}

bool SwitchOption(TProject& p, TDeviceKind kind, TProjectOption option, bool on, UserDialogs& dialogs) {
  if (p.HasOption(option) == on) return false;
  SwitchPlan plan;
  if (on) {
    // Special phases and the extended year plan are offered only with universal intervals.
    if ((option == poSpecialPhases || option == poExtendedYearPlan) && !p.HasOption(poCalcTransitions)) return false;
    if (option == poExtendedYearPlan) {
      if (!PlanEnterExtended(p, dialogs, plan)) return false;
    } else {
      plan.set |= option;
    }
    // Controllers of group B take special phases together with universal intervals.
    if (option == poCalcTransitions && kind == dkZRXGroupB) plan.set |= poSpecialPhases;
  } else {
    switch (option) {
      case poCalcTransitions:
        if (!PlanDropSpecialPhases(p, dialogs, plan) || !PlanLeaveExtended(p, dialogs, plan)) return false;
        plan.clear |= poCalcTransitions;
        break;
      case poSpecialPhases:
        if (!PlanDropSpecialPhases(p, dialogs, plan)) return false;
        break;
      case poExtendedYearPlan:
        if (!PlanLeaveExtended(p, dialogs, plan)) return false;
        break;
      case poAdaptive:
        if (!PlanDropDetectors(p, dialogs, plan)) return false;
        break;
      default:
        plan.clear |= option;
    }
  }
  Apply(p, plan);
  return true;
}

}  // namespace zrx
