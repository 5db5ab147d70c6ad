#pragma once
// TController: one controller of the project, an instance of a catalogue model, with one
// TControllerOutput per model output and one TControllerInput per call input.
// The catalogue entry is shared by every project and never changed here: what depends on
// the project (cascade names, renumbered outputs) is held by the controller and its outputs.

#include <cstdint>
#include <string>

#include "model/Object.h"
#include "model/SafeObjList.h"
#include "model/ZRXModel.h"

namespace zrx {

class TController;
class TProject;
class TTrendGroup;

class TControllerOutput : public TObject {
 public:
  TControllerOutput(TController* controller, const TZRXModelOutput* modelOutput);
  // Leaves every slot of every direction it is bound to.
  ~TControllerOutput() override;
  TControllerOutput(const TControllerOutput&) = delete;
  TControllerOutput& operator=(const TControllerOutput&) = delete;

  TController* Controller() const { return controller_; }
  // A direction the output is bound to (the last to take it while several hold it), none
  // exactly when no direction holds it.
  TTrendGroup* Group() const { return group_; }
  const TZRXModelOutput& ModelOutput() const { return *modelOutput_; }
  uint32_t Mask() const { return modelOutput_->Mask; }
  uint8_t Capabilities() const { return modelOutput_->Capabilities; }
  bool Has(uint8_t capability) const { return (modelOutput_->Capabilities & capability) != 0; }
  // Position among the controller's outputs (model order).
  int Index() const;

  // The shown description: the plug-in's text, renumbered while in a cascade.
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }
  void RestoreDescription();

 private:
  friend class TTrendGroup;

  TController* controller_;
  const TZRXModelOutput* modelOutput_;
  TTrendGroup* group_ = nullptr;
  std::string description_;
};

class TControllerInput : public TObject {
 public:
  TControllerInput(TController* controller, const TZRXModelInput* modelInput)
      : controller_(controller), modelInput_(modelInput) {}
  TController* Controller() const { return controller_; }
  const TZRXModelInput& ModelInput() const { return *modelInput_; }

 private:
  TController* controller_;
  const TZRXModelInput* modelInput_;
};

class TController : public TObject {
 public:
  // The model must outlive the controller (catalogue entries live as long as the program).
  explicit TController(const TZRXModel& model);
  ~TController() override;
  TController(const TController&) = delete;
  TController& operator=(const TController&) = delete;

  const TZRXModel& Model() const { return *model_; }
  const TSafeObjList<TControllerOutput>& Outputs() const { return outputs_; }
  TControllerOutput* Output(int index) const { return outputs_.Items(index); }
  const TSafeObjList<TControllerInput>& Inputs() const { return inputs_; }
  // The project holding the controller, none for a controller on its own.
  TProject* Project() const { return project_; }

  // Part of a cascade of several controllers of one family.
  bool CascadeMode() const { return cascadeMode_; }
  void SetCascadeMode(bool on) { cascadeMode_ = on; }
  // "Контроллер №1 (ведущий)" and the like in a cascade, else the model's display name.
  std::string Description() const { return description_.empty() ? Model().DisplayName() : description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // Back to the model's display name and the plug-in's output descriptions.
  void RestoreDescriptions();

 private:
  friend class TProject;

  const TZRXModel* model_;
  TSafeObjList<TControllerOutput> outputs_;
  TSafeObjList<TControllerInput> inputs_;
  TProject* project_ = nullptr;
  bool cascadeMode_ = false;
  std::string description_;
};

// Controllers of family 9 carry the settings block of the DMQ module.
inline bool IsKvqFamily(const TController& controller) { return controller.Model().Family == 9; }

}  // namespace zrx
