/*
 * Runs the model check for a project through the dialog interface. In export mode the pre-check
 * steps come first: a refusal step warns and ends the check, and a question step must be answered
 * Yes. Mismatches between the project and the model are then put to the user, and on Yes the
 * project is fitted to the model. Adaptive control is switched off only when an accepted step
 * asked for it and no mismatch remains. The special-phase check separately clears an unused
 * special-phases option after a warning.
 */
#include "app/core/ModelCheck.h"

#include "app/core/UserDialogs.h"
#include "model/ModelFit.h"
#include "model/Project.h"
#include "model/ZRXModel.h"

namespace zrx {

namespace {
// Turns model text into a QString; fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

bool RunModelCheck(TProject& project, const TZRXModel& model, bool exportMode, UserDialogs& dialogs,
                   IAdaptiveFacts& adaptive, const ModelCheckHooks& hooks) {
  bool switchOffAdaptive = false;
  if (exportMode) {
    for (const TPreCheckStep& step : ExportPreChecks(project, model, adaptive)) {
      if (step.StepKind == TPreCheckStep::Refusal) {
        dialogs.warning(Q(step.Text));
        if (step.FocusDmq && hooks.showDmqFailedBlocks) hooks.showDmqFailedBlocks();
        return false;
      }
      if (!dialogs.askYesNo(Q(step.Text))) return false;
      // The flags are ORed, so one accepted step that asks for it is enough.
      switchOffAdaptive = switchOffAdaptive || step.SwitchesOffAdaptive;
    }
  }
  const std::string mismatches = ModelMismatches(project, model, adaptive);
  if (mismatches.empty()) {
    // This applies only on the path with no mismatch; after a fit the collected flag is dropped.
    if (switchOffAdaptive) {
      project.SetOption(poAdaptive, false);
      adaptive.RemoveDetectors();
      project.SetModified();
    }
    return true;
  }
  if (!dialogs.askYesNo(Q(MismatchQuestion(model, mismatches)))) return false;
  FitProjectToModel(project, model, adaptive, exportMode);
  if (hooks.projectCut) hooks.projectCut();
  dialogs.warning(Q(FitDoneNotice(model)));
  // After a fit, export stops with false so the user can look at the result, while an ordinary
  // check lets the caller go on.
  return !exportMode;
}

void RunSpecialPhaseCheck(TProject& project, UserDialogs& dialogs) {
  // The warning comes only when the option is on and the special-phase list is empty.
  if (!project.HasOption(poSpecialPhases) || project.Phases().SpecialPhases().Count() > 0) return;
  dialogs.warning(Q(std::string(SpecialPhasesUnusedMessage)));
  ClearUnusedSpecialPhases(project);
}

}  // namespace zrx
