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
  if (!qt->load(QStringLiteral("qtbase_ru"), folder)) {
    qCWarning(lcTranslations) << "qtbase_ru not found in" << folder;
    delete qt;
    return false;
  }
  app.installTranslator(qt);
  return true;
}

void ApplyMenuLook(QApplication& app) {
  app.setStyleSheet(app.styleSheet() + QStringLiteral(
                                           "QMenu { background: #F0F0F0; border: 1px solid #A0A0A0; }"
                                           "QMenu::item { padding: 4px 24px 4px 20px; color: black; }"
                                           "QMenu::item:selected:enabled { background: #3078D8; color: white; }"
                                           "QMenu::item:disabled { color: #909090; }"
                                           "QMenu::item:checked { font-weight: bold; }"
                                           "QMenu::separator { height: 1px; background: #B0B0B0; margin: 3px 6px; }"));
}

}  // namespace zrx
