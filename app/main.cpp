// ZRX_3: the configurator program.

#include "app/core/AppSettings.h"
#include "app/core/InstanceLock.h"
#include "app/core/SettingsLocation.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramVersion.h"
#include "app/ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSettings>
#include <exception>

Q_LOGGING_CATEGORY(lcMain, "zrx.app")

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Vormitek Ltd"));
  QApplication::setApplicationName(QStringLiteral("ZRX"));
  QApplication::setApplicationVersion(zrx::ProgramVersionText());
  zrx::InstallTranslations(app);
  zrx::ApplyMenuLook(app);

  // Held while the program runs; other copies may run beside it.
  zrx::InstanceLock lock(zrx::InstanceLock::defaultPath());
  if (!lock.held()) qCWarning(lcMain) << "instance lock:" << lock.error();

  try {
    const QString programFolder = QCoreApplication::applicationDirPath();
    zrx::MainWindowSetup setup;
    setup.programFolder = programFolder;
    setup.settingsFile = zrx::SettingsFilePath(programFolder);
    {
      QSettings ini(setup.settingsFile, QSettings::IniFormat);
      setup.settings = zrx::ReadAppSettings(ini, zrx::DefaultSchemeFolder(programFolder));
    }
    zrx::MainWindow window(std::move(setup));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) window.openFile(args.at(1));
    window.showInitial();
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Конфигуратор контроллеров ZRX"), QString::fromUtf8(e.what()));
    return 1;
  }
}
