#include "app/core/AppSettings.h"
#include "app/core/FileAssociation.h"
#include "app/core/ProcessRunner.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/AssociationDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SettingsDialog.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

using test::FakeDialogs;

TEST(SettingsDialog, FixedPathOnlyWhenChosen) {
  AppSettings s;
  s.defLastFileDir = true;
  s.fileDir = "/home/u/last";
  s.defLastSchemeDir = false;
  s.schemeDir = "/srv/schemes";
  FakeDialogs dialogs;
  SettingsDialog d(s, dialogs);
  auto* fileDir = d.findChild<QLineEdit*>("edtFileDir");
  auto* schemeDir = d.findChild<QLineEdit*>("edtSchemeDir");
  ASSERT_TRUE(fileDir && schemeDir);
  EXPECT_EQ(fileDir->text(), "");  // the stored folder is not the one that will be used
  EXPECT_FALSE(fileDir->isEnabled());
  EXPECT_EQ(schemeDir->text(), "/srv/schemes");
  EXPECT_TRUE(schemeDir->isEnabled());

  d.findChild<QRadioButton*>("rbFileFixed")->click();
  EXPECT_TRUE(fileDir->isEnabled());
  fileDir->setText("/data/projects");
  d.findChild<QRadioButton*>("rbSchemeFromLast")->click();
  AppSettings out = s;
  d.storeInto(out);
  EXPECT_FALSE(out.defLastFileDir);
  EXPECT_EQ(out.fileDir, "/data/projects");
  EXPECT_TRUE(out.defLastSchemeDir);
  EXPECT_EQ(out.schemeDir, "/srv/schemes");  // kept: the fixed path was not chosen
}

TEST(AboutDialog, ShowsTheBuildVersionAndUpdateLink) {
  AboutDialog d;
  EXPECT_EQ(d.findChild<QLabel*>("lblVersion")->text(), QStringLiteral("Версия " ZRX_TEST_VERSION));
  EXPECT_TRUE(d.findChild<QLabel*>("lblLinks")->text().contains("?ver=" ZRX_TEST_VERSION));
  EXPECT_EQ(d.windowTitle(), "О программе");
}

TEST(AssociationDialog, NamesBothExtensionsAndKeepsTheCheck) {
  AssociationDialog d(false);
  bool named = false;
  for (QLabel* l : d.findChildren<QLabel*>())
    named |= l->text() == "Ассоциировать программу с файлами проектов .ZRX и .SNV?";
  EXPECT_TRUE(named);
  EXPECT_FALSE(d.checkAtStart());
  d.findChild<QCheckBox*>()->click();
  EXPECT_TRUE(d.checkAtStart());
}

// xdg-mime that knows nothing yet and accepts every registration.
class AcceptingXdgMime : public ProcessRunner {
 public:
  std::vector<QStringList> calls;
  ProcessResult run(const QString& program, const QStringList& args) override {
    calls.push_back(QStringList{program} + args);
    return {true, 0, {}, {}};
  }
};

TEST(StartupAssociation, AskedOnceWhenIncompleteAndTheAnswerIsKept) {
  QTemporaryDir dir;
  FakeDialogs dialogs;
  dialogs.association = {true, false};
  AcceptingXdgMime xdg;
  MainWindowSetup s;
  s.dialogs = &dialogs;
  s.runner = &xdg;
  s.applicationsDir = dir.filePath("applications");
  s.programFolder = dir.path();
  MainWindow w(std::move(s));
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(dialogs.associationAsked, 1);
  EXPECT_TRUE(dialogs.lastCheckAtStart);
  EXPECT_FALSE(w.settings().checkAssociation);
  EXPECT_TRUE(QFile::exists(dir.filePath("applications/ZRX_3.desktop")));
  const QStringList setDefault{"xdg-mime", "default", "ZRX_3.desktop", "application/x-zrx-project",
                               "application/x-zrx-snv-project"};
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), setDefault), xdg.calls.end());
}

}  // namespace
}  // namespace zrx
