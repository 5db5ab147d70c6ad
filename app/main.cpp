// ZRX_3: the configurator program.

#include "app/core/AppSettings.h"
#include "app/core/InstanceLock.h"
#include "app/ui/AppLook.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Translations.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QSettings>
#include <exception>

// Logging category for start-up messages, filtered under the name zrx.app.
Q_LOGGING_CATEGORY(lcMain, "zrx.app")

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Vormitek Ltd"));
  QApplication::setApplicationName(QStringLiteral("ZRX"));
  QApplication::setApplicationVersion(QString::fromStdString(zrx::ProgramVersionText()));
  // Translations and look are installed before any window is built.
  zrx::InstallTranslations(app);
  zrx::ApplyLook(app);

  // Held while the program runs; other copies may run beside it.
  zrx::InstanceLock lock(zrx::InstanceLock::defaultPath());
  // A lock that cannot be held only logs a warning; start-up goes on.
  if (!lock.held()) qCWarning(lcMain) << "instance lock:" << lock.error();

  try {
    // The catalogue outlives the window: controllers point into it.
    std::vector<std::string> pluginErrors;
    // Plugin load errors are collected rather than thrown and handed to the window as start-up
    // errors.
    const zrx::TModelCatalogue catalogue = zrx::LoadModelCatalogue(zrx::AppFolder(), pluginErrors);

    zrx::MainWindowSetup setup;
    setup.programFolder = QString::fromStdString(zrx::AppFolder());
    setup.settingsFile = QString::fromStdString(zrx::SettingsFileName());
    {
      // The settings object lives only in this block, so it is released once the settings are
      // read.
      QSettings ini(setup.settingsFile, QSettings::IniFormat);
      setup.settings = zrx::ReadAppSettings(ini, QString::fromStdString(zrx::TemplatesFolder()));
    }
    setup.catalogue = &catalogue;
    for (const std::string& e : pluginErrors) setup.startupErrors << QString::fromStdString(e);

    // setup is moved into the window and must not be used after this.
    zrx::MainWindow window(std::move(setup));
    const QStringList args = QCoreApplication::arguments();
    // Only the first command-line argument is opened; any further arguments are ignored, and the
    // file is opened before the window is first shown.
    if (args.size() > 1) window.openFile(args.at(1));
    window.showInitial();
    return app.exec();
  } catch (const std::exception& e) {
    // Any std::exception from loading or from the event loop ends the program with this box and
    // exit code 1.
    QMessageBox::critical(nullptr, QStringLiteral("Конфигуратор контроллеров ZRX"), QString::fromUtf8(e.what()));
    return 1;
  }
}
