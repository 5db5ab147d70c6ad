/*
 * Computes the settings file path under the user's config folder, creating that folder, and the
 * default scheme folder beside the program.
 */
#include "app/core/SettingsLocation.h"

#include <QDir>
#include <QStandardPaths>

namespace zrx {

QString SettingsFilePath(const QString& programFolder) {
  QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Falls back to the program folder when Qt reports no writable config location.
  if (config.isEmpty()) config = programFolder;
  const QString folder = QDir(config).filePath(QStringLiteral("Vormitek Ltd/ZRX"));
  QDir().mkpath(folder);
  return QDir(folder).filePath(QStringLiteral("ZRX-3.ini"));
}

QString DefaultSchemeFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("Шаблоны перекрестков"));
}

}  // namespace zrx
