/*
 * Drives three dialogs and the startup file-association check by finding child widgets by object
 * name, clicking them and reading back what they show or store. The window-level tests build a
 * MainWindow from a MainWindowSetup that points at a temporary folder, a FakeDialogs and a fake
 * ProcessRunner standing in for xdg-mime. FakeDialogs hands out canned answers and counts the
 * questions asked. AcceptingXdgMime answers every synchronous run at once, while SlowXdgMime
 * queues every asynchronous start until the test answers it. That lets the test look at the window
 * before and after the desktop replies.
 */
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
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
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

  // Clicking the fixed radio button enables the edit; the scheme side is switched the other way so
  // both directions of storeInto are covered.
  d.findChild<QRadioButton*>("rbFileFixed")->click();
  EXPECT_TRUE(fileDir->isEnabled());
  fileDir->setText("/data/projects");
  d.findChild<QRadioButton*>("rbSchemeFromLast")->click();
  // out starts as a copy of s, so any field storeInto leaves alone keeps its old value and can be
  // checked.
  AppSettings out = s;
  d.storeInto(out);
  EXPECT_FALSE(out.defLastFileDir);
  EXPECT_EQ(out.fileDir, "/data/projects");
  EXPECT_TRUE(out.defLastSchemeDir);
  EXPECT_EQ(out.schemeDir, "/srv/schemes");  // kept: the fixed path was not chosen
}

TEST(AboutDialog, ShowsTheBuildVersionAndUpdateLink) {
  AboutDialog d;
  // ZRX_TEST_VERSION is a string-literal macro, joined to the surrounding literal at compile time.
  EXPECT_EQ(d.findChild<QLabel*>("lblVersion")->text(), QStringLiteral("Версия " ZRX_TEST_VERSION));
  EXPECT_TRUE(d.findChild<QLabel*>("lblLinks")->text().contains("?ver=" ZRX_TEST_VERSION));
  EXPECT_EQ(d.windowTitle(), "О программе");
}

TEST(AssociationDialog, NamesBothExtensionsAndKeepsTheCheck) {
  AssociationDialog d(false);
  bool named = false;
  // Every label is scanned and one exact match is enough, so the test does not depend on which
  // label holds the question.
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
  // Canned reply that FakeDialogs returns when the window asks the association question.
  dialogs.association = {true, false};
  AcceptingXdgMime xdg;
  MainWindowSetup s;
  s.dialogs = &dialogs;
  s.runner = &xdg;
  s.applicationsDir = dir.filePath("applications");
  s.programFolder = dir.path();
  MainWindow w(std::move(s));
  w.show();
  // The desktop answers through the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.associationAsked > 0; }));
  // One more pass, so queued follow-up work runs before the number of questions is checked.
  QApplication::processEvents();
  EXPECT_EQ(dialogs.associationAsked, 1);
  EXPECT_TRUE(dialogs.lastCheckAtStart);
  EXPECT_FALSE(w.settings().checkAssociation);
  EXPECT_TRUE(QFile::exists(dir.filePath("applications/ZRX_3.desktop")));
  // The expected command line in the same program-first form that AcceptingXdgMime records.
  const QStringList setDefault{"xdg-mime", "default", "ZRX_3.desktop", "application/x-zrx-project",
                               "application/x-zrx-snv-project"};
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), setDefault), xdg.calls.end());
}

// xdg-mime that takes its time: every call waits until the test answers it.
class SlowXdgMime : public ProcessRunner {
 public:
  struct Call {
    QStringList arguments;
    // QPointer becomes null once the context object is destroyed, which answer checks before
    // calling back.
    QPointer<QObject> context;
    ProcessDone done;
  };
  std::deque<Call> pending;
  // Counts synchronous run calls; the tests expect zero, so the window must never block on
  // xdg-mime.
  int waitedFor = 0;

  ProcessResult run(const QString&, const QStringList&) override {
    ++waitedFor;
    return {true, 0, {}, {}};
  }
  void start(const QString&, const QStringList& arguments, QObject* context, ProcessDone done) override {
    // Only queued here; nothing happens until the test calls answer.
    pending.push_back({arguments, context, std::move(done)});
  }
  // Answers the oldest call; false when there is none.
  bool answer(const ProcessResult& r) {
    if (pending.empty()) return false;
    Call c = std::move(pending.front());
    pending.pop_front();
    // The callback is skipped when the context object is gone, but the call still counts as
    // answered and true is returned.
    if (c.context) c.done(r);
    return true;
  }
};

// The window is up and working while xdg-mime has not answered; the question (or none) follows
// its answer.
TEST(StartupAssociation, TheWindowDoesNotWaitForTheDesktop) {
  // Each row gives the reply to the version query and how many association questions must follow
  // it.
  struct Row {
    const char* name;
    ProcessResult version;
    int asked;
  };
  const Row rows[] = {
      {"xdg-mime present, no desktop entry yet", {true, 0, "xdg-mime 1.2", {}}, 1},
      {"no xdg-mime", {false, -1, {}, "Программа xdg-mime не найдена"}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh folder, fakes and window for every row, so no state passes between rows.
    QTemporaryDir dir;
    FakeDialogs dialogs;
    SlowXdgMime xdg;
    MainWindowSetup s;
    s.dialogs = &dialogs;
    s.runner = &xdg;
    s.applicationsDir = dir.filePath("applications");
    s.programFolder = dir.path();
    MainWindow w(std::move(s));
    w.show();
    // After one pass of the event loop, the queued version query should be the only thing that
    // happened.
    QApplication::processEvents();
    EXPECT_EQ(xdg.waitedFor, 0);
    ASSERT_EQ(xdg.pending.size(), 1u);
    EXPECT_EQ(xdg.pending.front().arguments, QStringList{"--version"});
    EXPECT_EQ(dialogs.associationAsked, 0);

    // answer runs the window's callback directly, so its effects can be checked on the next line.
    ASSERT_TRUE(xdg.answer(row.version));
    EXPECT_EQ(dialogs.associationAsked, row.asked);
    EXPECT_TRUE(xdg.pending.empty());
    EXPECT_EQ(xdg.waitedFor, 0);  // No to the question: nothing registered
  }
}

}  // namespace
}  // namespace zrx
