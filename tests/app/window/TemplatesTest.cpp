// Every shipped intersection template through the window: from the command line, from the
// recent list and dropped on the window, then saved back byte for byte.

#include "app/core/ProcessRunner.h"
#include "app/core/ProjectFiles.h"
#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/MainWindow.h"
#include "app/ui/RecentMenu.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TemplatesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
    ASSERT_FALSE(catalogue.Empty());
    // Copies, so that saving never touches the shipped files.
    const QDir source(QStringLiteral(ZRX_TEST_TEMPLATES_DIR));
    for (const QString& name : source.entryList({"*.zrx"}, QDir::Files, QDir::Name)) {
      const QString copy = dir.filePath(name);
      ASSERT_TRUE(QFile::copy(source.filePath(name), copy));
      templates << copy;
      originals.push_back(Contents(copy));
    }
    ASSERT_GE(templates.size(), 9);
    MainWindowSetup setup;
    setup.catalogue = &catalogue;
    setup.dialogs = &dialogs;
    setup.runner = &none;
    window = std::make_unique<MainWindow>(std::move(setup));
  }

  // Opened cleanly: no error, nothing unsaved, the file's name in the title.
  void expectOpened(const QString& path) {
    EXPECT_EQ(dialogs.count(MessageKind::Error), 0) << dialogs.lastText().toStdString();
    EXPECT_EQ(window->session().filePath(), path);
    EXPECT_FALSE(window->session().modified());
    EXPECT_TRUE(window->windowTitle().endsWith(" - " + path));
    EXPECT_TRUE(IsControllerKind(window->session().kind()));
    EXPECT_GT(window->controllersPage()->tree()->topLevelItemCount(), 0);
    EXPECT_EQ(window->controllersPage()->tree()->selectedController(), 0);
  }

  TModelCatalogue catalogue;
  QTemporaryDir dir;
  QStringList templates;
  std::vector<QByteArray> originals;
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

TEST_F(TemplatesTest, OpenedFromTheCommandLineAndSavedBackByteIdentical) {
  for (int i = 0; i < templates.size(); ++i) {
    SCOPED_TRACE(templates[i].toStdString());
    ASSERT_TRUE(window->openFile(templates[i]));
    expectOpened(templates[i]);
    QFile::remove(templates[i]);
    window->session().setModified();
    window->actions().actSave->trigger();
    EXPECT_FALSE(window->session().modified());
    EXPECT_EQ(Contents(templates[i]), originals[size_t(i)]);
  }
}

TEST_F(TemplatesTest, OpenedFromTheRecentList) {
  for (const QString& t : templates) ASSERT_TRUE(window->openFile(t));
  // The five newest are listed; each opens from there.
  const QStringList listed = window->settings().recent.paths();
  ASSERT_EQ(listed.size(), 5);
  for (const QString& path : listed) {
    SCOPED_TRACE(path.toStdString());
    QAction* entry = nullptr;
    for (QAction* a : window->recentMenu()->actions())
      if (a->data().toString() == path) entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    expectOpened(path);
    EXPECT_EQ(window->settings().recent.paths().front(), path);
  }
}

TEST_F(TemplatesTest, DroppedOnTheWindowOneAfterAnother) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& t : templates) urls << QUrl::fromLocalFile(t);
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  QApplication::processEvents();
  expectOpened(templates.back());
  EXPECT_EQ(window->settings().recent.paths().size(), 5);
  // Unchanged projects were dropped one after another without a question.
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TemplatesTest, ChangedProjectAsksBeforeTheNextOneOpens) {
  ASSERT_TRUE(window->openFile(templates[0]));
  window->session().setProjectName("Изменено");
  dialogs.answers = {Answer::Cancel};
  window->files().openRecent(templates[0]);
  EXPECT_EQ(window->session().projectName(), "Изменено");
  EXPECT_EQ(dialogs.lastText(), QStringLiteral("Сохранить изменения в проекте «%1»?")
                                    .arg(QFileInfo(templates[0]).fileName()));
  dialogs.answers = {Answer::No};
  window->files().openRecent(templates[0]);
  EXPECT_NE(window->session().projectName(), "Изменено");
  EXPECT_EQ(Contents(templates[0]), originals[0]);
}

TEST_F(TemplatesTest, DamagedFileLeavesACleanProject) {
  ASSERT_TRUE(window->openFile(templates[0]));
  const QString damaged = dir.filePath("damaged.zrx");
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(originals[0].left(originals[0].size() / 2));
  f.close();
  EXPECT_FALSE(window->openFile(damaged));
  ASSERT_EQ(dialogs.count(MessageKind::Error), 1);
  EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Невозможно открыть файл \"%1\":\n").arg(damaged)));
  EXPECT_TRUE(window->session().filePath().isEmpty());
  EXPECT_EQ(window->session().project().Controllers().Count(), 0);
  EXPECT_EQ(window->session().projectName(), "Новый перекресток");
  EXPECT_FALSE(window->settings().recent.paths().contains(damaged));
}

}  // namespace
}  // namespace zrx
