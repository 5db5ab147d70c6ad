/*
 * Wraps the traffic-object project in a Qt object that routes edits through setters and signals
 * each change so the window can follow. Most setters return early when the value is unchanged,
 * update the project, emit their own signal and then mark the project modified, which emits
 * modifiedChanged and factsChanged. Controller edits and loads go through controllersChanged, so
 * the controller list and the control rules refresh together. Bulk guards nest through a shared
 * depth counter, and only the outermost guard emits start and finish.
 */
#include "app/core/ProjectSession.h"

#include "app/core/ModelCheck.h"
#include "app/core/OptionSwitch.h"
#include "model/DMQSettings.h"
#include "model/ModelCatalogue.h"
#include "model/ModelFit.h"

#include <algorithm>

namespace zrx {

ProjectSession::ProjectSession(QObject* parent) : QObject(parent) {}

void ProjectSession::newProject(TDeviceKind kind, int allRedTime) {
  // The guard spans every emission below, so the window sees one bulkStarted before the reset
  // signals and one bulkFinished after them.
  Bulk bulk(*this);
  // This is compared before kind_ is overwritten, so kindChanged fires only on a real change of
  // kind.
  const bool kindChange = kind != kind_;
  kind_ = kind;
  project_.Clear();
  // Out-of-range times are pulled into 1..255 to fit the byte the project keeps; for example, 0
  // becomes 1 and 300 becomes 255.
  project_.SetAllRedDuration(uint8_t(std::clamp(allRedTime, 1, 255)));
  filePath_.clear();
  deviceTitle_.clear();
  newProjectMode_ = false;
  emit projectReset();
  if (kindChange) emit kindChanged(kind_);
  // The focus is -1 because the cleared project has no controller index to select.
  emit controllersListChanged(-1);
  emit optionsChanged(options());
  emit allRedTimeChanged(allRedTime);
  emit modifiedChanged(false);
  emit titleChanged();
  emit factsChanged();
}

void ProjectSession::setKindWhileLoading(TDeviceKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged(kind_);
  emit titleChanged();
  emit factsChanged();
}

void ProjectSession::setModified(bool on) {
  // The early return keeps modifiedChanged from firing again for each edit of a project that is
  // already modified.
  if (project_.Modified() == on) return;
  project_.SetModified(on);
  emit modifiedChanged(on);
  emit factsChanged();
}

void ProjectSession::setFilePath(const QString& path) {
  if (filePath_ == path) return;
  filePath_ = path;
  emit titleChanged();
}

void ProjectSession::setProjectName(const QString& name) {
  const std::string before = project_.ProjectName();
  // The check compares what the project kept rather than the input, so a name cut down to the same
  // stored value counts as no change.
  project_.SetProjectName(name.toStdString());
  if (project_.ProjectName() == before) return;
  emit titleChanged();
  setModified();
}

void ProjectSession::setOptions(uint16_t options) {
  // Unlike the public edits, this does not mark the project modified. dropOptions depends on that,
  // and addController and deleteController mark the change themselves.
  project_.SetProjectOptions(options);
  emit optionsChanged(options);
  emit factsChanged();
}

bool ProjectSession::switchOption(TProjectOption o, bool on, UserDialogs& dialogs) {
  const bool changed = SwitchOption(project_, kind_, o, on, dialogs);
  // Also after a refusal: the box the user clicked goes back to what the project holds.
  emit optionsChanged(options());
  // A refused or no-op switch leaves the facts and the modified flag untouched.
  if (!changed) return false;
  emit factsChanged();
  setModified();
  return true;
}

void ProjectSession::dropOptions(uint16_t mask) {
  // Only options that are actually set are cleared, so a mask that matches nothing emits no
  // signals; for example, options 0x0011 with mask 0x0010 leave 0x0001.
  if (options() & mask) setOptions(options() & ~mask);
}

void ProjectSession::setAllRedTime(int seconds) {
  // The time is clamped before the comparison, so a request for 0 is a no-op when the time is
  // already 1.
  seconds = std::clamp(seconds, 1, 255);
  if (seconds == allRedTime()) return;
  project_.SetAllRedDuration(uint8_t(seconds));
  emit allRedTimeChanged(seconds);
  setModified();
}

void ProjectSession::setDeviceTitle(const QString& title) {
  if (title == deviceTitle_) return;
  deviceTitle_ = title;
  emit titleChanged();
}

std::string ProjectSession::addController(const TZRXModel& model, const TZRXModel& chosen) {
  // Cascade mode follows whether the model is composite, and it is set before the cascade names
  // are applied below.
  TController* controller = project_.AddController(model);
  controller->SetCascadeMode(TProject::IsCompositeModel(model));
  // The first controller of the KVQ family brings the DMQ page its block size and one block.
  if (project_.Controllers().Count() == 1 && model.IsKvqFamily() && IsDmqModelId(model.InternalID))
    project_.DmqSettings().SetupForModel(DmqBlockSizeFor(model.InternalID));
  // A model without seasonal time change cannot have it switched off either.
  if (!HasSeasonTime(model) && hasOption(poSeasonTimeOff)) setOptions(options() & ~poSeasonTimeOff);
  project_.ApplyCascadeNames(chosen);
  project_.AutoBindAllOutputs();
  setModified();
  // The new controller is the one shown selected.
  controllersChanged(project_.Controllers().Count() - 1);
  // Only a composite first controller asks for a follow-up name; with two or more controllers this
  // returns empty.
  if (project_.Controllers().Count() == 1 && controller->CascadeMode()) return TProject::CascadeFollowUpName(model);
  return {};
}

bool ProjectSession::checkModel(const TZRXModel& model, bool exportMode, UserDialogs& dialogs) {
  // The adaptive facts and hooks live only for the check. Whenever the check calls projectCut, the
  // option boxes and control rules are refreshed.
  ProjectAdaptiveFacts adaptive(project_);
  ModelCheckHooks hooks;
  hooks.projectCut = [this] {
    emit optionsChanged(options());
    emit factsChanged();
  };
  return RunModelCheck(project_, model, exportMode, dialogs, adaptive, hooks);
}

void ProjectSession::deleteController(int index) {
  // Out-of-range indexes are ignored and emit no signals.
  if (index < 0 || index >= project_.Controllers().Count()) return;
  // This is read before the deletion, because the controller is gone afterwards.
  const bool hadSeasonTime = HasSeasonTime(project_.Controllers()[index]->Model());
  project_.DeleteController(index);
  // The last controller without seasonal time change is gone: back to a new project's setting.
  if (!hadSeasonTime && project_.Controllers().Count() == 0) setOptions(options() | poSeasonTimeOff);
  setModified();
  // Focus moves to the next controller, else the previous one.
  controllersChanged(index);
}

void ProjectSession::controllersChanged(int focus) {
  emit controllersListChanged(focus);
  emit factsChanged();
}

void ProjectSession::projectLoaded() {
  emit titleChanged();
  emit optionsChanged(options());
  emit allRedTimeChanged(allRedTime());
  // Focus 0 selects the first controller of the loaded project.
  controllersChanged(0);
}

// Everything is copied by value except firstModel, which points into the project, is valid only
// while that controller lives, and stays at its default when there is no controller.
ProjectFacts ProjectSession::facts() const {
  ProjectFacts f;
  f.kind = kind_;
  f.options = options();
  f.modified = modified();
  if (const TController* first = project_.FirstController()) {
    f.firstModel = &first->Model();
    f.firstInCascadeMode = first->CascadeMode();
  }
  f.controllerCount = project_.Controllers().Count();
  f.yearPlanEntries = project_.Plans().YearPlan().Count();
  f.specialPhases = project_.Phases().SpecialPhases().Count();
  f.call1Phases = CallPhaseCount(project_, plCall1);
  f.call2Phases = CallPhaseCount(project_, plCall2);
  f.adaptiveHasDetectors = project_.Adaptive().Count() > 0;
  return f;
}

TitleInput ProjectSession::titleInput() const {
  TitleInput t;
  t.kind = kind_;
  t.projectName = projectName();
  t.filePath = filePath_;
  t.deviceTitle = deviceTitle_;
  return t;
}

ProjectSession::Bulk::Bulk(ProjectSession& s) : s_(s) {
  // The post-increment means only the guard that finds the depth at zero emits, so nested guards
  // signal once.
  if (s_.bulkDepth_++ == 0) emit s_.bulkStarted();
}

ProjectSession::Bulk::~Bulk() {
  if (--s_.bulkDepth_ == 0) emit s_.bulkFinished();
}

}  // namespace zrx
