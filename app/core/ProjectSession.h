#pragma once
// The open project as the main window sees it: the device kind, the file, and the
// traffic-object project itself. Editors change the project through the session (or tell it
// when they changed the model directly), and the window follows its signals.

#include "app/core/ControlRules.h"
#include "app/core/DeviceKind.h"
#include "app/core/WindowTitle.h"
#include "model/Project.h"

#include <QObject>
#include <QString>
#include <string>

namespace zrx {

class UserDialogs;

class ProjectSession : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxProjectNameLength = int(TProject::MaxProjectNameLength);

  explicit ProjectSession(QObject* parent = nullptr);

  TProject& project() { return project_; }
  const TProject& project() const { return project_; }

  TDeviceKind kind() const { return kind_; }
  const QString& filePath() const { return filePath_; }
  bool modified() const { return project_.Modified(); }
  QString projectName() const { return QString::fromStdString(project_.ProjectName()); }
  uint16_t options() const { return project_.ProjectOptions(); }
  bool hasOption(TProjectOption o) const { return project_.HasOption(o); }
  int allRedTime() const { return project_.AllRedDuration(); }
  const QString& deviceTitle() const { return deviceTitle_; }
  bool newProjectMode() const { return newProjectMode_; }
  bool loading() const { return loading_; }

  // A clean project of the kind; clears the file, the changes and new-project mode.
  void newProject(TDeviceKind kind, int allRedTime);
  // A reader met controllers that belong to another controller kind (12 or 13).
  void setKindWhileLoading(TDeviceKind kind);

  void setModified(bool on = true);
  void setFilePath(const QString& path);
  // Longer names are cut to what the project file holds.
  void setProjectName(const QString& name);
  // The option with the data it drags along (cycles converted, phases removed), after the
  // user's consent where data would go. Returns whether the project changed.
  bool switchOption(TProjectOption o, bool on, UserDialogs& dialogs);
  // Options the project can no longer hold (their controller or kind went); not an edit.
  void dropOptions(uint16_t mask);
  void setAllRedTime(int seconds);
  void setDeviceTitle(const QString& title);
  void setNewProjectMode(bool on) { newProjectMode_ = on; }
  void setLoading(bool on) { loading_ = on; }

  // Adds a controller of the model (the caller checked that it may join). In a composite
  // model's cascade, `chosen` is the model the user picked. Returns the catalogue name of the
  // controller that completes a composite model, empty when none is needed.
  std::string addController(const TZRXModel& model, const TZRXModel& chosen);
  void deleteController(int index);
  // An editor changed the controllers or directions in the model directly; `focus` is the
  // controller to show selected.
  void controllersChanged(int focus);
  // A reader filled the project: everything shown of it is shown afresh.
  void projectLoaded();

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
  void controllersListChanged(int focus);
  // Something the control rules read has changed.
  void factsChanged();

 private:
  void setOptions(uint16_t options);

  TProject project_;
  TDeviceKind kind_ = dkZRX;
  QString filePath_;
  QString deviceTitle_;
  bool newProjectMode_ = false;
  bool loading_ = false;
  int bulkDepth_ = 0;
};

}  // namespace zrx
