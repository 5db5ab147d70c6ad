#include "app/core/ProjectSession.h"

#include <algorithm>

namespace zrx {

ProjectSession::ProjectSession(QObject* parent)
    : QObject(parent), projectName_(QString::fromUtf8(kDefaultProjectName)) {}

void ProjectSession::newProject(TDeviceKind kind, int allRedTime) {
  Bulk bulk(*this);
  const bool kindChange = kind != kind_;
  kind_ = kind;
  filePath_.clear();
  projectName_ = QString::fromUtf8(kDefaultProjectName);
  options_ = kNewProjectOptions;
  allRedTime_ = std::clamp(allRedTime, 1, 255);
  deviceTitle_.clear();
  newProjectMode_ = false;
  modified_ = false;
  emit projectReset();
  if (kindChange) emit kindChanged(kind_);
  emit optionsChanged(options_);
  emit allRedTimeChanged(allRedTime_);
  emit modifiedChanged(false);
  emit titleChanged();
  emit factsChanged();
}

void ProjectSession::setModified(bool on) {
  if (modified_ == on) return;
  modified_ = on;
  emit modifiedChanged(on);
  emit factsChanged();
}

void ProjectSession::setFilePath(const QString& path) {
  if (filePath_ == path) return;
  filePath_ = path;
  emit titleChanged();
}

void ProjectSession::setProjectName(const QString& name) {
  const QString cut = name.left(kMaxProjectNameLength);
  if (cut == projectName_) return;
  projectName_ = cut;
  emit titleChanged();
  setModified();
}

void ProjectSession::setOption(ProjectOption o, bool on) {
  const uint16_t next = on ? (options_ | o) : (options_ & ~o);
  if (next == options_) return;
  options_ = next;
  emit optionsChanged(options_);
  emit factsChanged();
  setModified();
}

void ProjectSession::dropOptions(uint16_t mask) {
  if (!(options_ & mask)) return;
  options_ &= ~mask;
  emit optionsChanged(options_);
  emit factsChanged();
}

void ProjectSession::setAllRedTime(int seconds) {
  seconds = std::clamp(seconds, 1, 255);
  if (seconds == allRedTime_) return;
  allRedTime_ = seconds;
  emit allRedTimeChanged(seconds);
  setModified();
}

void ProjectSession::setDeviceTitle(const QString& title) {
  if (title == deviceTitle_) return;
  deviceTitle_ = title;
  emit titleChanged();
}

ProjectFacts ProjectSession::facts() const {
  ProjectFacts f;
  f.kind = kind_;
  f.options = options_;
  f.modified = modified_;
  return f;
}

TitleInput ProjectSession::titleInput() const {
  TitleInput t;
  t.kind = kind_;
  t.projectName = projectName_;
  t.filePath = filePath_;
  t.deviceTitle = deviceTitle_;
  return t;
}

ProjectSession::Bulk::Bulk(ProjectSession& s) : s_(s) {
  if (s_.bulkDepth_++ == 0) emit s_.bulkStarted();
}

ProjectSession::Bulk::~Bulk() {
  if (--s_.bulkDepth_ == 0) emit s_.bulkFinished();
}

}  // namespace zrx
