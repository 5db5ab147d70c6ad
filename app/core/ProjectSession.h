#pragma once
// The open project as the main window sees it: device kind, file, unsaved changes, name and
// options. Editors change it through these setters and the window follows its signals.

#include "app/core/ControlRules.h"
#include "app/core/DeviceKind.h"
#include "app/core/ProjectOptions.h"
#include "app/core/WindowTitle.h"

#include <QObject>
#include <QString>

namespace zrx {

class ProjectSession : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxProjectNameLength = 256;

  explicit ProjectSession(QObject* parent = nullptr);

  TDeviceKind kind() const { return kind_; }
  const QString& filePath() const { return filePath_; }
  bool modified() const { return modified_; }
  const QString& projectName() const { return projectName_; }
  uint16_t options() const { return options_; }
  bool hasOption(ProjectOption o) const { return options_ & o; }
  int allRedTime() const { return allRedTime_; }
  const QString& deviceTitle() const { return deviceTitle_; }
  bool newProjectMode() const { return newProjectMode_; }
  bool loading() const { return loading_; }

  // A clean project of the kind; clears the file, the changes and new-project mode.
  void newProject(TDeviceKind kind, int allRedTime);

  void setModified(bool on = true);
  void setFilePath(const QString& path);
  // Longer names are cut to what the project file holds.
  void setProjectName(const QString& name);
  void setOption(ProjectOption o, bool on);
  // Options the project can no longer hold (their controller or kind went); not an edit.
  void dropOptions(uint16_t mask);
  void setAllRedTime(int seconds);
  void setDeviceTitle(const QString& title);
  void setNewProjectMode(bool on) { newProjectMode_ = on; }
  void setLoading(bool on) { loading_ = on; }

  ProjectFacts facts() const;
  TitleInput titleInput() const;

  // Bulk changes (new project, opening) raise a counter; the window freezes painting meanwhile
  // and refreshes its controls once when the counter drops back to zero.
  class Bulk {
   public:
    explicit Bulk(ProjectSession& s);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    ProjectSession& s_;
  };
  int bulkDepth() const { return bulkDepth_; }

 signals:
  void bulkStarted();
  void bulkFinished();
  void projectReset();  // a new project or a freshly opened one
  void kindChanged(zrx::TDeviceKind kind);
  void titleChanged();
  void modifiedChanged(bool modified);
  void optionsChanged(uint16_t options);
  void allRedTimeChanged(int seconds);
  // Something the control rules read has changed.
  void factsChanged();

 private:
  TDeviceKind kind_ = dkZRX;
  QString filePath_;
  bool modified_ = false;
  QString projectName_;
  uint16_t options_ = kNewProjectOptions;
  int allRedTime_ = 3;
  QString deviceTitle_;
  bool newProjectMode_ = false;
  bool loading_ = false;
  int bulkDepth_ = 0;
};

inline constexpr const char* kDefaultProjectName = "Новый перекресток";

}  // namespace zrx
