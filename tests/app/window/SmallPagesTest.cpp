// The Светильник, Умные светофоры and DMQ pages with the shipped plug-ins, offscreen: built
// from scratch as a user would, clicked, and looked at.

#include "app/core/DmqGrid.h"
#include "app/core/ProcessRunner.h"
#include "app/core/ProjectSession.h"
#include "app/core/SmartGrid.h"
#include "app/ui/DmqPage.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/LedLightPage.h"
#include "app/ui/MainWindow.h"
#include "app/ui/SmartLightsPage.h"
#include "app/ui/TrendsPage.h"
#include "model/Controller.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QSpinBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Every run returns a default-built ProcessResult, so no external program is started.
class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// Members are destroyed in reverse order, so window goes before the catalogue, dialogs and runner
// whose addresses its setup holds.
class SmallPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // Load errors are not checked here; start fails instead when a model the test needs is absent.
    catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
    MainWindowSetup setup;
    setup.catalogue = &catalogue;
    setup.dialogs = &dialogs;
    setup.runner = &none;
    window = std::make_unique<MainWindow>(std::move(setup));
    // A fixed size gives the grid and the saved pictures the same dimensions on every run.
    window->resize(1200, 800);
  }

  // A fresh project of the device kind with one controller of the model.
  void start(TDeviceKind kind, int modelId) {
    // ASSERT_TRUE here returns only from start, not from the calling test.
    const TZRXModel* model = catalogue.FindByInternalID(modelId);
    ASSERT_TRUE(model);
    window->session().newProject(kind, 3);
    window->session().addController(*model, *model);
  }
  TProject& project() { return window->session().project(); }
  void addDirection(int tag) { window->trendsPage()->addDirection(tag); }
  // The page is shown before the window, and events are processed so the grab holds the laid-out
  // page; the picture goes to ../tests/ beside the test binary.
  void screenshot(PageKind kind, const char* file) {
    window->showPage(kind);
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/") + QString::fromUtf8(file)));
  }

  TModelCatalogue catalogue;
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

TEST_F(SmallPagesTest, LedLightSwitchesFollowTheirDirection) {
  start(dkZRXGroupB, 16);
  project().SetOption(poLedLight, true);
  // Three directions are added, yet only two LED-light entries are expected.
  addDirection(0);
  addDirection(70);
  addDirection(70);
  ASSERT_EQ(project().LedLight().Count(), 2);
  LedLightPage& page = *window->ledLightPage();
  window->showPage(pkLedLight);
  ASSERT_EQ(page.list()->topLevelItemCount(), 2);
  EXPECT_EQ(page.list()->topLevelItem(1)->text(0), QStringLiteral("3Св"));
  // Showing the page selects its first row without a click.
  EXPECT_EQ(page.list()->currentItem(), page.list()->topLevelItem(0)) << "activating selects the first row";

  page.selectRow(1);
  // Cleared so the next check proves the click alone marks the project changed.
  window->session().setModified(false);
  page.box(2)->click();  // "Работать в ТВП1"
  // Only the selected row's entry takes the switch.
  EXPECT_TRUE(project().LedLight()[1].InCall1);
  EXPECT_FALSE(project().LedLight()[0].InCall1);
  EXPECT_TRUE(window->session().modified());
  // Moving between rows reloads the boxes from each entry: unchecked on row 0, checked again on
  // row 1.
  page.selectRow(0);
  EXPECT_FALSE(page.box(2)->isChecked());
  page.selectRow(1);
  EXPECT_TRUE(page.box(2)->isChecked());
  screenshot(pkLedLight, "led_light_page.png");

  // Deleting the first LED-light direction keeps the second's switches.
  TrendsPage& trends = *window->trendsPage();
  window->showPage(pkTrends);
  // Selects the direction whose removal leaves one entry that still has InCall1, the switch set on
  // the second entry.
  trends.clickCell(2 + 1, 1);
  window->actions().actMinus->trigger();
  ASSERT_EQ(project().LedLight().Count(), 1);
  EXPECT_TRUE(project().LedLight()[0].InCall1);
  window->showPage(pkLedLight);
  EXPECT_EQ(page.list()->topLevelItemCount(), 1);
  EXPECT_TRUE(page.box(2)->isChecked());

  // The cell is clicked again before the trends page is shown, and Minus then removes the last
  // LED-light direction.
  trends.clickCell(2 + 1, 1);
  window->showPage(pkTrends);
  window->actions().actMinus->trigger();
  window->showPage(pkLedLight);
  EXPECT_EQ(page.list()->topLevelItemCount(), 0);
  // With an empty list the boxes are disabled.
  EXPECT_FALSE(page.box(0)->isEnabled()) << "no row, nothing to switch";
}

TEST_F(SmallPagesTest, SmartAddressesAreClickedOnTransportAndPedestrianRowsOnly) {
  start(dkZRX, 1);
  addDirection(0);
  addDirection(10);
  addDirection(30);
  SmartLightsPage& page = *window->smartLightsPage();
  window->showPage(pkSmartSO);
  // Cleared so the modified check below comes from the click alone.
  window->session().setModified(false);
  // First direction row, third address column: the click turns SmartEnabled on, and the same click
  // at the end turns it off.
  page.clickCell(kSmartGridHeaderRows, kSmartFirstAddressColumn + 2);
  EXPECT_TRUE(project().TrendByIndex(0)->SmartEnabled());
  EXPECT_TRUE(window->session().modified());
  // The same address column on the next two rows: only the second direction takes it, the third
  // stays unset.
  page.clickCell(kSmartGridHeaderRows + 1, kSmartFirstAddressColumn);
  page.clickCell(kSmartGridHeaderRows + 2, kSmartFirstAddressColumn);
  EXPECT_TRUE(project().TrendByIndex(1)->GetSmart(0));
  EXPECT_FALSE(project().TrendByIndex(2)->GetSmart(0));
  screenshot(pkSmartSO, "smart_lights_page.png");
  page.clickCell(kSmartGridHeaderRows, kSmartFirstAddressColumn + 2);
  EXPECT_FALSE(project().TrendByIndex(0)->SmartEnabled());
}

TEST_F(SmallPagesTest, DmqPageLaysOutByModelAndPlacesOutputs) {
  start(dkZRXGroupB, 16);
  addDirection(0);
  DmqPage& page = *window->dmqPage();
  window->showPage(pkDMQ);
  // With this model the geography and failed-blocks parts are shown, the time-zone step is 30, and
  // one block of 12 positions exists.
  EXPECT_TRUE(page.geography()->isVisibleTo(&page));
  EXPECT_TRUE(page.failedBlocks()->isVisibleTo(&page));
  EXPECT_EQ(page.timeZone()->singleStep(), 30);
  ASSERT_EQ(project().DmqSettings().BlockCount(), 1);
  EXPECT_EQ(project().DmqSettings().Block(0).Count(), 12);

  // Column 2 of the first data row focuses block 0, position 1.
  page.clickCell(kDmqGridHeaderRows, 2);
  EXPECT_EQ(page.focusedBlock(), 0);
  EXPECT_EQ(page.focusedPosition(), 1);
  // Menus the click opened are closed, and the output is chosen through chooseOutput directly.
  for (QMenu* m : page.findChildren<QMenu*>()) m->close();
  TControllerOutput* red = project().TrendByIndex(0)->Output(osRed);
  page.chooseOutput(red);
  EXPECT_EQ(project().DmqSettings().Block(0).Output(1), red);
  const QString text = page.view()->gridModel()->index(kDmqGridHeaderRows, 2).data().toString();
  // The cell shows the output's name followed by " (1Т)".
  EXPECT_EQ(text, QString::fromStdString(project().OutputName(red)) + QStringLiteral(" (1Т)"));

  // The menu is built with no parent and freed by unique_ptr.
  std::unique_ptr<QMenu> menu(page.outputsMenu(nullptr));
  QAction* brightness = menu->findChild<QAction*>(QStringLiteral("miBrightnessControl"));
  ASSERT_TRUE(brightness);
  EXPECT_TRUE(brightness->isVisible());
  EXPECT_EQ(brightness->text(), QStringLiteral("Отключить контроль яркости"));
  // The action marks position 1 of block 0 as dimmed.
  brightness->trigger();
  EXPECT_TRUE(project().DmqSettings().Block(0).IsDimmed(1));

  ASSERT_TRUE(window->actions().actPlus->isEnabled());
  // Plus adds a second block and focuses it; Minus then removes one, and with a single block left
  // Minus is disabled.
  window->actions().actPlus->trigger();
  EXPECT_EQ(project().DmqSettings().BlockCount(), 2);
  EXPECT_EQ(page.focusedBlock(), 1);
  EXPECT_TRUE(window->actions().actMinus->isEnabled());
  screenshot(pkDMQ, "dmq_page.png");
  window->actions().actMinus->trigger();
  EXPECT_EQ(project().DmqSettings().BlockCount(), 1);
  EXPECT_FALSE(window->actions().actMinus->isEnabled()) << "the last block stays";
}

// With this kind and model the geography and failed-blocks parts stay hidden.
TEST_F(SmallPagesTest, DmqPageOfTheFirstKvqShowsNoGeography) {
  start(dkZRX, 10);
  window->showPage(pkDMQ);
  DmqPage& page = *window->dmqPage();
  EXPECT_FALSE(page.geography()->isVisibleTo(&page));
  EXPECT_FALSE(page.failedBlocks()->isVisibleTo(&page));
  // The spin box writes its value into TimeZoneOffset at once.
  page.timeZone()->setValue(180);
  EXPECT_EQ(project().DmqSettings().TimeZoneOffset, 180);
}

}  // namespace
}  // namespace zrx
