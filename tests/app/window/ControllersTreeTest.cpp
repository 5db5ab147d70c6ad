// The controllers tree with the shipped plug-ins: bound directions and slots, expansion and
// focus as controllers come and go, and collapsing under the focus.

#include "app/core/ProcessRunner.h"
#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/MainWindow.h"
#include "model/Controller.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"
#include "tests/model/ModelFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Every run returns an empty result without starting anything.
class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// Builds a MainWindow from the plug-in catalogue in the test binary directory, with fake dialogs
// and the no-op runner. Load errors are collected but not checked. The window is declared last, so
// it is destroyed before the catalogue, dialogs and runner it points to.
class ControllersTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
    MainWindowSetup setup;
    setup.catalogue = &catalogue;
    setup.dialogs = &dialogs;
    setup.runner = &none;
    window = std::make_unique<MainWindow>(std::move(setup));
    window->resize(1200, 800);
  }
  ControllersTree& tree() { return *window->controllersPage()->tree(); }
  TProject& project() { return window->session().project(); }

  TModelCatalogue catalogue;
  QTemporaryDir dir;
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

TEST_F(ControllersTreeTest, OutputRowsNameTheirDirectionAndSlot) {
  const QString name = QStringLiteral("Двухфазный перекресток.zrx");
  // The template is opened from a copy in the temporary directory.
  ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(ZRX_TEST_TEMPLATES_DIR)).filePath(name), dir.filePath(name)));
  ASSERT_TRUE(window->openFile(dir.filePath(name)));
  QTreeWidgetItem* node = tree().topLevelItem(0);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->text(0), QStringLiteral("1"));
  EXPECT_TRUE(node->font(0).bold());
  const TTrend* first = project().TrendByIndex(0);
  const TControllerOutput* red = first->Output(osRed);
  ASSERT_TRUE(red);
  // A controller node's children follow its output order, so the red output's index picks its row.
  QTreeWidgetItem* row = node->child(project().FirstController()->Outputs().IndexOf(red));
  EXPECT_EQ(row->text(0), QString::fromStdString(project().OutputName(red)));
  // The red output's row names its direction "1 Транспортное" and its slot "к".
  EXPECT_EQ(row->text(1), QStringLiteral("1 Транспортное"));
  EXPECT_EQ(row->text(2), QStringLiteral("к"));
  EXPECT_FALSE(row->icon(0).isNull());
  EXPECT_FALSE(row->icon(1).isNull());
  EXPECT_FALSE(row->icon(2).isNull());

  // Collapsing the node under the focus moves the focus to the controller's row.
  node->setExpanded(true);
  tree().setCurrentItem(row);
  EXPECT_EQ(tree().selectedController(), 0);
  node->setExpanded(false);
  EXPECT_EQ(tree().currentItem(), node);

  // After showing the page, the picture is saved next to the tests.
  window->showPage(pkControllers);
  window->show();
  node->setExpanded(true);
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/controllers_page.png")));
}

// Two cascade-capable controllers are added through the session. Only the newer one is expanded,
// and it becomes the selected controller.
TEST(ControllersTreeAlone, ANewControllerOutsideACascadeIsTheOnlyExpandedNode) {
  // Cascade-capable, but no composite model: the shipped plug-ins have none such.
  const TZRXModel model = test::MakeModel({ocPlain, ocPlain, ocPlain}, 3, mfCascade);
  ProjectSession session;
  test::FakeDialogs dialogs;
  ControllersPage page(session, dialogs);
  ControllersTree& tree = *page.tree();
  session.addController(model, model);
  session.addController(model, model);
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
  EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
  EXPECT_EQ(tree.selectedController(), 1);

  // Deleting moves the focus to the next controller, else the previous one.
  tree.setCurrentItem(tree.topLevelItem(0)->child(0));
  // The focus sits on controller 0's output, so controller 0 goes. The remaining controller, now
  // index 0, takes the focus. Removing it too leaves nothing to remove.
  page.remove();
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.selectedController(), 0);
  page.remove();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_FALSE(page.canRemove());
}

}  // namespace
}  // namespace zrx
