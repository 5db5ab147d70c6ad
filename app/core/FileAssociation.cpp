#include "app/core/FileAssociation.h"

#include "app/core/ProcessRunner.h"

#include <QDir>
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
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DesktopEntryText(const QString& programPath) {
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
                                 QString mimeXmlPath)
    : runner_(runner),
      program_(std::move(programPath)),
      applicationsDir_(std::move(applicationsDir)),
      mimeXml_(std::move(mimeXmlPath)) {}

QString FileAssociation::desktopFilePath() const {
  return QDir(applicationsDir_).filePath(QString::fromLatin1(kDesktopFileName));
}

bool FileAssociation::canCheck() { return runner_.run(kXdgMime, {QStringLiteral("--version")}).started; }

bool FileAssociation::isComplete() {
  QFile entry(desktopFilePath());
  if (!entry.open(QIODevice::ReadOnly) || QString::fromUtf8(entry.readAll()) != DesktopEntryText(program_))
    return false;
  for (const QString& type : ProjectMimeTypes()) {
    const ProcessResult r = runner_.run(kXdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    if (r.exitCode != 0 || r.output != QLatin1String(kDesktopFileName)) return false;
  }
  return true;
}

QString FileAssociation::registerForUser() {
  QDir().mkpath(applicationsDir_);
  QSaveFile entry(desktopFilePath());
  if (!entry.open(QIODevice::WriteOnly) || entry.write(DesktopEntryText(program_).toUtf8()) < 0 || !entry.commit())
    return QStringLiteral("Не удалось записать %1: %2").arg(desktopFilePath(), entry.errorString());

  auto failed = [](const ProcessResult& r) {
    if (!r.errorText.isEmpty()) return r.errorText;
    return r.exitCode == 0 ? QString() : QStringLiteral("xdg-mime завершилась с кодом %1").arg(r.exitCode);
  };
  if (QFile::exists(mimeXml_)) {
    const QString e = failed(runner_.run(kXdgMime, {QStringLiteral("install"), QStringLiteral("--mode"),
                                                    QStringLiteral("user"), mimeXml_}));
    if (!e.isEmpty()) return e;
  }
  return failed(runner_.run(kXdgMime, QStringList{QStringLiteral("default"), QString::fromLatin1(kDesktopFileName)}
                                          << ProjectMimeTypes()));
}

}  // namespace zrx
