/*
 * Finds the help file and hands it to the desktop's default viewer through QDesktopServices. A
 * missing file or a refused open is reported through UserDialogs.
 */
#include "app/ui/HelpViewer.h"

#include "app/core/UserDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcHelp, "zrx.app.help")

namespace zrx {

namespace {
const QString kHelpFile = QStringLiteral("ZRX-3.html");
}

QString HelpFilePath(const QString& programFolder) {
  const QDir dir(programFolder);
  const QString beside = dir.filePath(kHelpFile);
  // The copy beside the program wins. Otherwise the installed copy one level up under share/zrx is
  // used, normalised by cleanPath. If neither exists, the path beside the program comes back, so
  // the caller's error message names that path.
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = dir.filePath(QStringLiteral("../share/zrx/") + kHelpFile);
  return QFileInfo::exists(installed) ? QDir::cleanPath(installed) : beside;
}

void ShowHelp(const QString& programFolder, UserDialogs& dialogs) {
  const QString path = HelpFilePath(programFolder);
  if (!QFileInfo::exists(path)) {
    dialogs.error(QStringLiteral("Файл не найден:\n%1").arg(path));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    dialogs.error(QStringLiteral("Не удалось открыть справку:\n%1").arg(path));
  qCInfo(lcHelp) << "help opened" << path;
}

}  // namespace zrx
