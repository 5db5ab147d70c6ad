/*
 * Builds a controller's per-project outputs and inputs from its catalogue model, and keeps their
 * texts and direction bindings in step with it.
 */
#include "model/Controller.h"

#include "model/Project.h"
#include "model/TrendGroup.h"

namespace zrx {

TControllerOutput::TControllerOutput(TController* controller, const TZRXModelOutput* modelOutput)
    : controller_(controller), modelOutput_(modelOutput) {
  RestoreDescription();
}

TControllerOutput::~TControllerOutput() {
  // A project may bind the output in several directions while group_ names only the last, so with
  // a project every direction is asked to unbind; without one, only group_ can be reached.
  TProject* project = controller_ ? controller_->Project() : nullptr;
  if (project) {
    for (TTrendGroup* group : project->TrendGroups()) group->Unbind(this);
  } else if (group_) {
    group_->Unbind(this);
  }
}

int TControllerOutput::Index() const { return controller_ ? controller_->Outputs().IndexOf(this) : -1; }

void TControllerOutput::RestoreDescription() {
  // A loader that fills only the current text still gives outputs a name.
  description_ = modelOutput_->PluginDescription.empty() ? modelOutput_->Description : modelOutput_->PluginDescription;
}

TController::TController(const TZRXModel& model) : model_(&model) {
  // The outputs keep pointers into model.Outputs, so that vector must not grow or shrink while the
  // controller lives.
  for (const TZRXModelOutput& out : model.Outputs) outputs_.New<TControllerOutput>(this, &out);
  for (const TZRXModelInput& in : model.Inputs) inputs_.New<TControllerInput>(this, &in);
}

TController::~TController() {
  // Outputs go first, while the controller still answers their questions.
  outputs_.Clear();
}

void TController::RestoreDescriptions() {
  // An empty description makes Description() fall back to the model's display name.
  description_.clear();
  for (TControllerOutput* out : outputs_) out->RestoreDescription();
}

}  // namespace zrx
