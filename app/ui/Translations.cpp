/*
 * Sets the default locale to Russian and installs Qt's own qtbase_ru translation from Qt's
 * translations folder into the application.
 */
#include "app/ui/Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcTranslations, "zrx.app.translations")

namespace zrx {

bool InstallTranslations(QApplication& app) {
  // The program speaks Russian whatever the system locale says.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto* qt = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // On failure the translator is deleted and nothing is installed, but the default locale stays
  // Russian. On success the application, as its parent, owns it.
  if (!qt->load(QStringLiteral("qtbase_ru"), folder)) {
    qCWarning(lcTranslations) << "qtbase_ru not found in" << folder;
    delete qt;
    return false;
  }
  app.installTranslator(qt);
  return true;
}

}  // namespace zrx
