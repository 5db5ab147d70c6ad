#pragma once
// Opening and saving projects: recognising the file, picking its reader or writer, the
// dialogs, the recent list and the question before unsaved changes are dropped.

#include "app/core/DeviceKind.h"
#include "app/core/FileKind.h"

#include <QObject>
#include <QStringList>
#include <utility>

namespace zrx {

class ProjectFormats;
class ProjectSession;
class UserDialogs;
struct AppSettings;

class ProjectFiles : public QObject {
  Q_OBJECT

 public:
  // Larger files are no project of ours; refusing them keeps a stray pick from eating memory.
  static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

  ProjectFiles(ProjectSession& session, const ProjectFormats& formats, UserDialogs& dialogs,
               AppSettings& settings, QObject* parent = nullptr);

  // A clean project of the kind, with the all-red time from the settings.
  void newProject(TDeviceKind kind);
  // Opens without asking about unsaved changes (the callers ask first). After a failure the
  // window holds a clean project of the file's kind and no file name.
  bool openFile(const QString& path);

  bool save();    // to the current file, or Save As when there is none
  // Asks before replacing an existing file other than the project's own: the file really
  // written, which for a traffic-controller project may have ".zrx" appended to the name typed.
  bool saveAs();
  // True when the caller may drop the project: nothing unsaved, saved now, or the user said No.
  bool querySave();

  bool openWithDialog();
  bool openRecent(const QString& path);
  // Each file after its own question; Cancel stops the rest.
  void openDropped(const QStringList& paths);

 signals:
  void recentChanged();

 private:
  bool saveTo(const QString& path);
  // Reads and recognises the file and lets its reader fill the project. Returns the file's
  // kind and the reason it could not be opened (empty on success).
  std::pair<FileKind, QString> readInto(const QString& path, qint64 size);
  void rememberFolder(const QString& path);
  void addRecent(const QString& path);

  ProjectSession& session_;
  const ProjectFormats& formats_;
  UserDialogs& dialogs_;
  AppSettings& settings_;
};

}  // namespace zrx
