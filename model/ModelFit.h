#pragma once
// Fitting a project to a controller model: what the project holds that the model cannot run
// (the numbered mismatch list shown to the user), the refusals before an image is built, and
// the automatic cut that removes the unsupported data in a fixed order. Plain functions, so
// the window and the command-line tool share them; the questions are the caller's.

#include <string>
#include <string_view>
#include <vector>

namespace zrx {

class TProject;
class TZRXModel;

// What the model check needs to know about adaptive control; tests answer it by hand.
class IAdaptiveFacts {
 public:
  virtual ~IAdaptiveFacts() = default;
  virtual bool HasDetectors() const = 0;
  // Some detector has a phase (the detectors are usable).
  virtual bool HasPhaseInUse() const = 0;
  // Detectors of the gap search with cycle keeping that will not work; empty: none.
  virtual std::string FirstWarning() const = 0;
  // ТВП2 requested without ТВП2 phases; empty: none.
  virtual std::string SecondWarning() const = 0;
  // Some detector's call algorithm targets ТВП1.
  virtual bool TargetsCall1() const = 0;
  virtual void RemoveDetectors() = 0;
  // Detectors targeting a call get no target.
  virtual void RetargetCalls() = 0;
};

// The facts of the project's own detector list.
class ProjectAdaptiveFacts : public IAdaptiveFacts {
 public:
  explicit ProjectAdaptiveFacts(TProject& project) : project_(project) {}
  bool HasDetectors() const override;
  bool HasPhaseInUse() const override;
  std::string FirstWarning() const override;
  std::string SecondWarning() const override;
  bool TargetsCall1() const override;
  void RemoveDetectors() override;
  void RetargetCalls() override;

 private:
  TProject& project_;
};

inline constexpr std::string_view SpecialPhasesUnusedMessage =
    "Указано использование спецфаз, однако нет ни одной спецфазы.\r\nОпция будет сброшена.";
inline constexpr std::string_view AdaptiveUnusableQuestion =
    "На вкладке адаптивного управления нет датчиков либо не задействована ни одна из фаз.\r\n"
    "Хотите продолжиить и полностью отключить адаптивное управление?";

// One step of the refusals made before an image is built, walked in order: a refusal stops
// the export; a question stops it on No and goes on on Yes.
struct TPreCheckStep {
  enum Kind { Refusal, Question } StepKind = Refusal;
  std::string Text;
  bool FocusDmq = false;             // the DMQ page is shown with its failed-blocks box focused
  bool SwitchesOffAdaptive = false;  // Yes switches adaptive control off once the check is over
};
std::vector<TPreCheckStep> ExportPreChecks(const TProject& project, const TZRXModel& model,
                                           const IAdaptiveFacts& adaptive);

// The numbered lines, each ending with "\r\n"; empty when the model runs the project as it is.
std::string ModelMismatches(const TProject& project, const TZRXModel& model, const IAdaptiveFacts& adaptive);
// "Параметры контроллера … не соответствуют …" with the list and the offer to cut.
std::string MismatchQuestion(const TZRXModel& model, const std::string& mismatches);
// Shown after the cut.
std::string FitDoneNotice(const TZRXModel& model);

// The automatic cut, in its fixed order; sets the project modified.
void FitProjectToModel(TProject& project, const TZRXModel& model, IAdaptiveFacts& adaptive, bool exportMode);

// Before an image (except for the lighting kind): special phases asked for but none exist.
// True when the option was cleared; the caller shows SpecialPhasesUnusedMessage.
bool ClearUnusedSpecialPhases(TProject& project);

}  // namespace zrx
