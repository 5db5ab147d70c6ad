/*
 * Stands between the user's file commands and the ProjectSession. To open, it checks and reads the
 * file, detects its kind and lets the matching reader from ProjectFormats fill a fresh project. To
 * save, it asks the kind's writer for bytes and writes them atomically. Failures are shown through
 * UserDialogs; the returned booleans only tell callers whether to go on. The last folder and the
 * recent list live in AppSettings, and recentChanged is emitted after each change to that list.
 * The dialog, recent-file and drop paths go through querySave before they replace the project.
 */
#include "app/core/ProjectFiles.h"

#include "app/core/AppSettings.h"
#include "app/core/FileDialogs.h"
#include "app/core/FileKind.h"
#include "app/core/ProjectFormats.h"
#include "app/core/ProjectSession.h"
#include "app/core/SaveQuestion.h"
#include "app/core/UserDialogs.h"
#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFiles, "zrx.app.files")

namespace zrx {
namespace {

QString NotFound(const QString& path) { return QStringLiteral("Файл не найден:\n%1").arg(path); }

bool SameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  // A path that does not exist has an empty canonical path, so an unsaved project (empty path)
  // never matches; links to the same file do match.
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

ProjectFiles::ProjectFiles(ProjectSession& session, const ProjectFormats& formats, UserDialogs& dialogs,
                           AppSettings& settings, QObject* parent)
    : QObject(parent), session_(session), formats_(formats), dialogs_(dialogs), settings_(settings) {}

void ProjectFiles::newProject(TDeviceKind kind) { session_.newProject(kind, settings_.allRedTime); }

bool ProjectFiles::openFile(const QString& path) {
  const QFileInfo info(path);
  // A missing path or a folder is refused before the session is touched.
  if (!info.isFile()) {
    dialogs_.error(NotFound(path));
    return false;
  }
  // The folder is remembered even when the open then fails.
  rememberFolder(path);
  QString reason;
  {
    // The read and the file-name and modified updates all happen inside one Bulk scope, which ends
    // before any message is shown.
    ProjectSession::Bulk bulk(session_);
    const auto [fileKind, readReason] = readInto(path, info.size());
    reason = readReason;
    if (reason.isEmpty()) {
      // Images get no file path, so a later save() goes through Save As instead of writing over
      // the image.
      session_.setFilePath(IsImageFile(fileKind) ? QString() : path);
      session_.setModified(false);
    } else {
      // A clean project of the file's kind, shown before the message is.
      newProject(DeviceKindForFile(fileKind, session_.kind()));
    }
  }
  if (!reason.isEmpty()) {
    dialogs_.error(QStringLiteral("Невозможно открыть файл \"%1\":\n%2").arg(path, reason));
    return false;
  }
  addRecent(path);
  return true;
}

std::pair<FileKind, QString> ProjectFiles::readInto(const QString& path, qint64 size) {
  QFile file(path);
  // Checked against the caller's size before opening, so an oversized file is never read.
  if (size > kMaxFileSize) return {FileKind::Unknown, QStringLiteral("файл слишком велик для проекта.")};
  if (!file.open(QIODevice::ReadOnly)) return {FileKind::Unknown, file.errorString()};
  const QByteArray bytes = file.readAll();

  const FileKind fileKind = DetectFileKind(path, bytes);
  qCInfo(lcFiles) << "opening" << path << "as" << FileKindName(fileKind);
  // Unknown files and controller images are refused before any reader is looked up, and the
  // session is left as it was.
  if (fileKind == FileKind::Unknown)
    return {fileKind, QStringLiteral("неверная сигнатура. Формат не поддерживается или файл повреждён.")};
  if (fileKind == FileKind::ControllerImage)
    return {fileKind, QStringLiteral("Невозможно восстановить проект из файла конфигурации контроллера.")};
  ProjectFormat* reader = formats_.reader(fileKind);
  if (!reader) return {fileKind, QString::fromUtf8(kNotSupportedYet)};

  // The reader fills a fresh project of the file's kind; the loading flag keeps the device
  // objects it fills from being replaced meanwhile.
  session_.setLoading(true);
  // The fresh project exists before the reader runs; on failure openFile makes another clean one.
  newProject(DeviceKindForFile(fileKind, session_.kind()));
  const QString reason = reader->load(bytes, fileKind, session_);
  session_.setLoading(false);
  return {fileKind, reason};
}

bool ProjectFiles::save() {
  if (session_.filePath().isEmpty()) return saveAs();
  return saveTo(session_.filePath());
}

bool ProjectFiles::saveAs() {
  // "Saved" here means only that the project has a file path.
  const bool saved = !session_.filePath().isEmpty();
  const auto rule =
      SaveAsFor({session_.kind(), saved, session_.projectName(), session_.deviceTitle()});
  if (!rule) {
    dialogs_.error(QStringLiteral("Неизвестная ошибка!"));
    return false;
  }
  FileRequest request;
  request.title = QString::fromUtf8(kSaveDialogTitle);
  request.filter = rule->filter;
  request.suffix = rule->suffix;
  // Starts in the current file's folder; a project that was never saved starts in the remembered
  // folder with the suggested name.
  request.directory = saved ? QFileInfo(session_.filePath()).absolutePath() : settings_.fileDir;
  request.fileName = saved ? session_.filePath() : rule->suggestedName;
  const QString chosen = dialogs_.saveFile(request);
  if (chosen.isEmpty()) return false;
  // The dialog asked about nothing: the name it returns may still get its extension, so the
  // question is about the file really written.
  const QString path = SaveAsTarget(chosen, session_.kind());
  // A No leaves everything as it was; the project's own file is replaced without asking.
  if (QFileInfo::exists(path) && !SameFile(path, session_.filePath()) &&
      !dialogs_.askYesNo(QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(path)))
    return false;
  return saveTo(path);
}

bool ProjectFiles::saveTo(const QString& path) {
  ProjectFormat* writer = formats_.writer(session_.kind());
  if (!writer) {
    dialogs_.warning(QString::fromUtf8(kNotSupportedYet));
    return false;
  }
  QString error;
  // An empty error means the writer produced the bytes.
  const QByteArray bytes = writer->save(session_, error);
  // Written beside the target (the file a link names) and renamed over it, so a failure
  // leaves the old file whole.
  if (error.isEmpty()) {
    try {
      WriteFileAtomically(QFile::encodeName(path).toStdString(),
                          std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    } catch (const EFileWriteError& e) {
      // A write failure is reported in the same message as a writer error.
      error = QString::fromStdString(e.Reason());
    }
  }
  if (!error.isEmpty()) {
    dialogs_.error(QStringLiteral("Невозможно сохранить файл \"%1\":\n%2").arg(path, error));
    return false;
  }
  qCInfo(lcFiles) << "saved" << path << bytes.size() << "bytes";
  // The path, the modified flag, the folder and the recent list change only after a successful
  // write.
  session_.setFilePath(path);
  session_.setModified(false);
  rememberFolder(path);
  addRecent(path);
  return true;
}

bool ProjectFiles::querySave() {
  const QString subject = SaveQuestionSubject(session_.kind(), session_.filePath(), session_.projectName(),
                                              session_.deviceTitle());
  // Answering Yes saves, which for a project with no file goes through Save As.
  return QuerySave(dialogs_, session_.modified(), subject, [this] { return save(); });
}

bool ProjectFiles::openWithDialog() {
  if (!querySave()) return false;
  FileRequest request;
  request.title = QString::fromUtf8(kOpenDialogTitle);
  request.filter = OpenDialogFilter();
  request.directory = settings_.fileDir;
  request.suffix = QStringLiteral("zrx");
  const QString path = dialogs_.openFile(request);
  // An empty path means the dialog was cancelled.
  return !path.isEmpty() && openFile(path);
}

bool ProjectFiles::openRecent(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    // A recent entry that has gone is dropped from the list, and the list's views are told, before
    // the error is shown.
    settings_.recent.remove(path);
    emit recentChanged();
    dialogs_.error(NotFound(path));
    return false;
  }
  return querySave() && openFile(path);
}

void ProjectFiles::openDropped(const QStringList& paths) {
  // Asked before each file; a false answer stops the remaining files, while a file that fails to
  // open does not.
  for (const QString& p : paths) {
    if (!querySave()) return;
    openFile(p);
  }
}

void ProjectFiles::rememberFolder(const QString& path) {
  // The folder changes only when the defLastFileDir setting is on.
  if (settings_.defLastFileDir) settings_.fileDir = QFileInfo(path).absolutePath();
}

void ProjectFiles::addRecent(const QString& path) {
  // Stored as an absolute path, so relative and absolute forms of one file make a single entry.
  settings_.recent.add(QFileInfo(path).absoluteFilePath());
  emit recentChanged();
}

}  // namespace zrx
