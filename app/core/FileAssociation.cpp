/*
 * Writes and checks the desktop entry and MIME defaults that make project files open with this
 * program. The entry text is built from the program path with Exec quoting, and
 * DesktopEntryProgram reads such a line back to the program it starts. desktopEntryIsCurrent
 * accepts the user's entry by exact text or the first system entry by its program. checkLater asks
 * xdg-mime asynchronously through the runner, while registerForUser runs it and waits, both
 * through the same ProcessRunner held by reference.
 */
#include "app/core/FileAssociation.h"

#include "app/core/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QSaveFile>

namespace zrx {
namespace {

const QString kXdgMime = QStringLiteral("xdg-mime");

}  // namespace

QStringList ProjectMimeTypes() {
  return {QStringLiteral("application/x-zrx-project"), QStringLiteral("application/x-zrx-snv-project")};
}

QString QuoteExecArgument(const QString& path) {
  // Inside the quotes ", `, $ and \ take a backslash; the entry's own string escaping then
  // doubles every backslash, and a literal % is written %%.
  QString quoted;
  for (QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  // The doubling comes after the escaping, so inserted backslashes double too: a path ending in $
  // becomes \$ and then \\$ in the file.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DesktopEntryText(const QString& programPath) {
  // %f is not a QString::arg placeholder, so it stays for the desktop to fill with the opened
  // file.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Конфигуратор дорожных контроллеров ZRX\n"
             "Comment=Настройка дорожных контроллеров и устройств светофорного объекта\n"
             "Exec=%1 %f\n"
             "Icon=zrx-configurator\n"
             "Terminal=false\n"
             "Categories=Utility;Engineering;\n"
             "MimeType=%2;\n")
      .arg(QuoteExecArgument(programPath), ProjectMimeTypes().join(QLatin1Char(';')));
}

FileAssociation::FileAssociation(ProcessRunner& runner, QString programPath, QString applicationsDir,
                                 QString mimeXmlPath, QStringList systemApplicationsDirs)
    : runner_(runner),
      program_(std::move(programPath)),
      applicationsDir_(std::move(applicationsDir)),
      mimeXml_(std::move(mimeXmlPath)),
      systemApplicationsDirs_(std::move(systemApplicationsDirs)) {}

QString DesktopEntryProgram(const QString& entryText) {
  for (const QString& line : entryText.split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("Exec="))) continue;
    // Undo QuoteExecArgument in reverse: the value's string escaping, "%%", then the quoting.
    QString exec = line.mid(5).trimmed();
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    exec.replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString program;
    if (exec.startsWith(QLatin1Char('"'))) {
      // Inside the quotes a backslash takes the next character literally, so \" does not end the
      // path; without a closing quote the rest of the line is taken.
      for (qsizetype i = 1; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
        if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size()) ++i;
        program += exec[i];
      }
    } else {
      // An unquoted Exec value names the program up to its first space.
      program = exec.section(QLatin1Char(' '), 0, 0);
    }
    // A bare name is looked up on the executable search path; canonicalFilePath yields empty for a
    // path that does not exist, so both cases give "".
    if (!QDir::isAbsolutePath(program)) program = QStandardPaths::findExecutable(program);
    return program.isEmpty() ? QString() : QFileInfo(program).canonicalFilePath();
  }
  // Only the first Exec line counts, since the loop returns on it; no Exec line gives "".
  return {};
}

QString FileAssociation::desktopFilePath() const {
  return QDir(applicationsDir_).filePath(QString::fromLatin1(kDesktopFileName));
}

bool FileAssociation::desktopEntryIsCurrent() const {
  QFile entry(desktopFilePath());
  // The user's entry counts only when it matches exactly the text registerForUser would write now,
  // so a moved program makes it stale.
  if (entry.open(QIODevice::ReadOnly) && QString::fromUtf8(entry.readAll()) == DesktopEntryText(program_)) return true;
  const QString us = QFileInfo(program_).canonicalFilePath();
  // A program path that cannot be resolved matches no installed entry.
  if (us.isEmpty()) return false;
  for (const QString& dir : systemApplicationsDirs_) {
    QFile installed(QDir(dir).filePath(QString::fromLatin1(kDesktopFileName)));
    // The first entry of that name hides the later ones from the desktop, so only it counts.
    if (installed.open(QIODevice::ReadOnly)) return DesktopEntryProgram(QString::fromUtf8(installed.readAll())) == us;
  }
  return false;
}

namespace {

// Asks for the default of each type in turn; stops at the first that is not this program.
void QueryDefaults(ProcessRunner& runner, QStringList types, QObject* context, std::function<void(bool)> done) {
  // Every type answered with this entry, or the list was empty from the start: report true.
  if (types.isEmpty()) return done(true);
  const QString type = types.takeFirst();
  runner.start(kXdgMime, {QStringLiteral("query"), QStringLiteral("default"), type}, context,
               [&runner, types, context, done](const ProcessResult& r) {
                 // A failed query or a different default ends the chain with false and leaves the
                 // remaining types unasked; the runner is captured by reference and must live
                 // until the last callback.
                 if (r.exitCode != 0 || r.output != QLatin1String(kDesktopFileName)) return done(false);
                 QueryDefaults(runner, types, context, done);
               });
}

}  // namespace

void FileAssociation::checkLater(QObject* context, std::function<void(State)> done) const {
  ProcessRunner& runner = runner_;
  // The entry files are read synchronously here, before any process starts.
  const bool entryCurrent = desktopEntryIsCurrent();
  runner.start(kXdgMime, {QStringLiteral("--version")}, context,
               [&runner, entryCurrent, context, done](const ProcessResult& r) {
                 // The version query only probes whether xdg-mime can start at all.
                 if (!r.started) return done(State::Unknown);
                 // With a stale entry the defaults are not queried.
                 if (!entryCurrent) return done(State::Incomplete);
                 QueryDefaults(runner, ProjectMimeTypes(), context,
                               [done](bool all) { done(all ? State::Complete : State::Incomplete); });
               });
}

QString FileAssociation::registerForUser() const {
  QDir().mkpath(applicationsDir_);
  QSaveFile entry(desktopFilePath());
  // QSaveFile replaces the entry only on commit, so a failed write leaves any previous entry in
  // place.
  if (!entry.open(QIODevice::WriteOnly) || entry.write(DesktopEntryText(program_).toUtf8()) < 0 || !entry.commit())
    return QStringLiteral("Не удалось записать %1: %2").arg(desktopFilePath(), entry.errorString());

  // A start or run error text wins; otherwise a non-zero exit code becomes a message, and success
  // gives an empty string.
  auto failed = [](const ProcessResult& r) {
    if (!r.errorText.isEmpty()) return r.errorText;
    return r.exitCode == 0 ? QString() : QStringLiteral("xdg-mime завершилась с кодом %1").arg(r.exitCode);
  };
  // The MIME definitions are installed only when the XML file exists; without it the defaults are
  // still set.
  if (QFile::exists(mimeXml_)) {
    const QString e = failed(runner_.run(kXdgMime, {QStringLiteral("install"), QStringLiteral("--mode"),
                                                    QStringLiteral("user"), mimeXml_}));
    if (!e.isEmpty()) return e;
  }
  // One call makes this entry the default for every project type at once.
  return failed(runner_.run(kXdgMime, QStringList{QStringLiteral("default"), QString::fromLatin1(kDesktopFileName)}
                                          << ProjectMimeTypes()));
}

}  // namespace zrx
