#pragma once
// TProject: one traffic-object project (one intersection) with everything it owns. The
// program keeps one for its whole life and resets it for every new or loaded project;
// nothing of a project lives in globals, so several may exist side by side.
//
// To add a part to the project (plans, cycles, module settings): hold it as a member,
// reset it in Clear(), and hook into the notifications below where it depends on
// directions.

#include <cstdint>
#include <functional>
#include <string>

#include "model/Adaptive.h"
#include "model/Controller.h"
#include "model/DMQSettings.h"
#include "model/LedLight.h"
#include "model/Directions.h"
#include "model/PhaseStg.h"
#include "model/Plans.h"
#include "model/ProjectOptions.h"
#include "model/SafeObjList.h"
#include "model/Scheme.h"
#include "model/TrendGroup.h"
#include "model/WorkCycles.h"
#include "model/ZRXTypes.h"

namespace zrx {

class TProject {
 public:
  static constexpr size_t MaxProjectNameLength = 256;
  static constexpr int MaxTrendGroups = 255;
  static constexpr int MaxControllers = 3;
  static constexpr uint8_t DefaultAllRedDuration = 3;
  static constexpr uint8_t DefaultSystemID = 1;

  TProject();
  ~TProject();
  TProject(const TProject&) = delete;
  TProject& operator=(const TProject&) = delete;

  // Starts a new, empty project: every list emptied, every value at its default.
  void Clear();

  // --- Project-wide values ---
  const std::string& ProjectName() const { return projectName_; }
  // Keeps at most MaxProjectNameLength characters.
  void SetProjectName(const std::string& name);
  uint16_t ProjectOptions() const { return options_; }
  // Options that shape the phases (quick transition to ТВП) rebuild them.
  void SetProjectOptions(uint16_t options);
  bool HasOption(TProjectOption option) const { return (options_ & option) != 0; }
  void SetOption(TProjectOption option, bool on);
  // Seconds of the all-red phase of the start-up sequence and of quick call entries.
  uint8_t AllRedDuration() const { return allRedDuration_; }
  void SetAllRedDuration(uint8_t seconds);
  // The object's number in the traffic-control centre.
  uint8_t SystemID() const { return systemID_; }
  void SetSystemID(uint8_t id) { systemID_ = id; }
  // Set by every editor action; cleared when the project is saved, loaded or begun.
  bool Modified() const { return modified_; }
  void SetModified(bool modified = true) { modified_ = modified; }

  // --- Directions ---
  const TSafeObjList<TTrendGroup>& TrendGroups() const { return trendGroups_; }
  // Creates a direction of the class owning trend kind `kind`, appends it, binds free
  // outputs to it (unless the loader binds them itself) and returns the index of its
  // first listed trend.
  int AddTrendGroup(int kind, bool bindOutputs = true);
  // Removes the whole direction of a listed trend (nothing for an index outside).
  void DeleteTrendGroup(int trendIndex);
  void DeleteTrendGroup(TTrendGroup* group);
  // 0-based position, -1 when not in this project; the direction number is this + 1.
  int GroupIndex(const TTrendGroup* group) const { return trendGroups_.IndexOf(group); }
  // Listed trends over all directions in order.
  int TrendCount() const;
  TTrend* TrendByIndex(int index) const;
  int TrendIndex(const TTrend* trend) const;
  // The trimmed name, or the direction number and kind suffix ("3П").
  std::string TrendName(const TTrend& trend) const;
  // The direction number and the suffix of its first trend.
  std::string GroupName(const TTrendGroup& group) const;
  // Some output of some controller is free and fewer than 255 directions exist (always
  // true without a controller).
  bool CanAddTrendGroup() const;

  // --- Outputs ---
  // Empty for none; "%d-%s" (controller number, description) when several controllers
  // are not a cascade; otherwise the output's description.
  std::string OutputName(const TControllerOutput* output) const;
  // Binds an output (or none) into a slot of a listed trend and sets its lamp monitoring.
  void BindOutput(int trendIndex, int slot, TControllerOutput* output);
  void BindOutput(TTrend& trend, int slot, TControllerOutput* output);
  // Fills every empty, automatically bound slot of a direction with a free output.
  void AutoBindOutputs(TTrendGroup& group);
  void AutoBindAllOutputs();
  // The free output preferred for a slot; none when no output suits.
  TControllerOutput* FindFreeOutput(int slot) const;

  // --- Controllers ---
  const TSafeObjList<TController>& Controllers() const { return controllers_; }
  TController* FirstController() const { return controllers_.First(); }
  int ControllerIndex(const TController* controller) const { return controllers_.IndexOf(controller); }
  // The first controller always; then only cascade-capable models of the first one's
  // family, up to three controllers.
  bool CanAddController(const TZRXModel& model) const;
  // Appends a controller of the model (the caller checks CanAddController; the loader
  // recreates what a file holds).
  TController* AddController(const TZRXModel& model);
  // Removes a controller; in a cascade the cascade is undone and the last controller goes.
  void DeleteController(int index);

  // --- Cascades of controllers ---
  // Composite models that stand for a cascade of their own.
  static bool IsCompositeModel(const TZRXModel& model);
  // The catalogue name of the controller to add after a composite model ("ZRX-3.2Н"
  // after "ZRX-3.4Н"); empty for other models.
  static std::string CascadeFollowUpName(const TZRXModel& model);
  // Names the controllers and renumbers their outputs across the cascade once two or more
  // controllers exist and the first is in cascade mode. `chosen` is the model the user
  // picked last (it widens the numbering step for "ZRX-3.4Н").
  void ApplyCascadeNames(const TZRXModel& chosen);
  // Every controller leaves cascade mode and gets its own names back.
  void UndoCascade();

  // --- Phases ---
  TPhaseStg& Phases() { return phaseStg_; }
  const TPhaseStg& Phases() const { return phaseStg_; }

  // --- Work cycles, plans, DMQ module settings ---
  TWorkCycles& WorkCycles() { return workCycles_; }
  const TWorkCycles& WorkCycles() const { return workCycles_; }
  TPlans& Plans() { return plans_; }
  const TPlans& Plans() const { return plans_; }
  // Settings of the first controller when it is of the KVQ family.
  TDMQSettings& DmqSettings() { return dmqSettings_; }
  const TDMQSettings& DmqSettings() const { return dmqSettings_; }

  // --- LED-light switches ---
  // Switches of the LED-light directions: an entry made with each such direction, gone with it.
  TLedLightList& LedLight() { return ledLight_; }
  const TLedLightList& LedLight() const { return ledLight_; }

  // --- Adaptive control: detectors and algorithm parameters ---
  TAdaptive& Adaptive() { return adaptive_; }
  const TAdaptive& Adaptive() const { return adaptive_; }

  // --- The scheme: plan picture and objects, one group per listed trend ---
  TScheme& Scheme() { return scheme_; }
  const TScheme& Scheme() const { return scheme_; }

  // --- Notifications ---
  // For views outside the model (scheme editor, item models).
  std::function<void(TTrendGroup&)> OnTrendGroupAdded;
  std::function<void(TTrendGroup&)> OnTrendGroupDeleting;
  // After the scheme's groups followed a change of the trend list.
  std::function<void()> OnSchemeGroupsChanged;
  // Called whenever a transitional moment, a phase state or a minimum time changed.
  void TransitionsChanged();

 private:
  void TrendGroupAdded(TTrendGroup& group);
  void TrendGroupDeleting(TTrendGroup& group);
  void ApplyControlFlags(TTrend& trend, int slot, const TControllerOutput* output);
  // The scheme's groups follow the listed trends; its labels take their trend's name.
  void FollowTrendsInScheme();

  // Destroyed in reverse order: phases (which refer to trends) first, then directions,
  // then controllers (an output's destructor looks for the directions it is bound to).
  TSafeObjList<TController> controllers_;
  TSafeObjList<TTrendGroup> trendGroups_;
  TPhaseStg phaseStg_{*this};

  std::string projectName_;
  uint16_t options_ = DefaultProjectOptions;
  uint8_t allRedDuration_ = DefaultAllRedDuration;
  uint8_t systemID_ = DefaultSystemID;
  bool modified_ = false;

  // Day-plan items point at cycles, so the plans come after them (and go first).
  TWorkCycles workCycles_;
  TPlans plans_{workCycles_};
  TDMQSettings dmqSettings_;
  TScheme scheme_;
  TLedLightList ledLight_;
  // Detectors point at phases: they go before the phases do.
  TAdaptive adaptive_{*this};
};

}  // namespace zrx
