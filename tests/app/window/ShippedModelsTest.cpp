// The model menu over the plug-ins the program ships, loaded as the program loads them.

#include "app/core/ProcessRunner.h"
#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ModelMenu.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Every run returns a default-built ProcessResult, so nothing the window asks to run is ever
// started during the test.
class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// Depth-first search: each action's own text is checked before its submenu, so a matching action
// that also owns a submenu is returned itself; nullptr when nothing in any level matches.
QAction* Find(QMenu* menu, const QString& prefix) {
  for (QAction* a : menu->actions()) {
    if (a->text().startsWith(prefix)) return a;
    if (a->menu())
      if (QAction* inner = Find(a->menu(), prefix)) return inner;
  }
  return nullptr;
}

TEST(ShippedModels, CompositeModelMakesALeadingAndALedController) {
  std::vector<std::string> errors;
  // Load problems go into errors without emptying the catalogue, so a non-empty catalogue and an
  // empty error list are checked separately.
  const TModelCatalogue catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
  ASSERT_FALSE(catalogue.Empty());
  EXPECT_TRUE(errors.empty());
  test::FakeDialogs dialogs;
  NoProcesses none;
  MainWindowSetup setup;
  setup.catalogue = &catalogue;
  setup.dialogs = &dialogs;
  setup.runner = &none;
  // setup holds raw pointers to catalogue, dialogs and none; they are declared before w and so
  // outlive it.
  MainWindow w(std::move(setup));
  w.show();
  QApplication::processEvents();

  // The signal is emitted by hand, as opening the menu would emit it, before the entries are
  // searched.
  emit w.modelMenu()->aboutToShow();
  QAction* composite = Find(w.modelMenu(), "ZRX-3.4Н");
  ASSERT_TRUE(composite);
  EXPECT_EQ(composite->text(), "ZRX-3.4Н (48 вых.)");
  // One trigger is expected to add two controllers, select the second (index 1) and still leave
  // the project unmodified under the new-project title.
  composite->trigger();
  const auto& controllers = w.session().project().Controllers();
  ASSERT_EQ(controllers.Count(), 2);
  EXPECT_EQ(controllers[0]->Description(), "Контроллер №1 (ведущий)");
  EXPECT_EQ(controllers[1]->Description(), "Контроллер №2 (ведомый)");
  EXPECT_EQ(w.controllersPage()->tree()->topLevelItemCount(), 2);
  EXPECT_EQ(w.controllersPage()->tree()->selectedController(), 1);  // the one added last
  EXPECT_FALSE(w.session().modified());
  EXPECT_EQ(w.windowTitle(), "Новый перекресток - Конфигуратор ZRX");
}

}  // namespace
}  // namespace zrx
