// One QApplication for the whole test binary, headless unless pictures are asked for, with
// settings kept in a scratch place.

#include "app/ui/Translations.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // Pictures for a look are taken on the display the caller chose (xvfb-run).
    if (qEnvironmentVariableIsEmpty("ZRX_SCREENSHOT_DIR")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath("data")));
    QStandardPaths::setTestModeEnabled(true);
    app_ = new QApplication(argc_, argv_);
    zrx::InstallTranslations(*app_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QTemporaryDir home_;
  int argc_ = 1;
  char name_[16] = "window_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const kQt = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
