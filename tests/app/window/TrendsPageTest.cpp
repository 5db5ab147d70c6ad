// The Направления page on shipped templates, offscreen: cells clicked, inline editors, the
// outputs menu, Plus and Minus, and the controllers tree following the bindings.

#include "app/core/ProcessRunner.h"
#include "app/core/ProjectSession.h"
#include "app/core/TrendGrid.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/MainWindow.h"
#include "app/ui/TrendsPage.h"
#include "model/Controller.h"
#include "model/ModelCatalogue.h"
#include "scheme/SchemeForm.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Every run returns a default-built ProcessResult, so no external program is started.
class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// dir holds the template copies; window is destroyed before the members its setup points to.
class TrendsPageTest : public testing::Test {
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

  // Copies the template into the temporary directory so saving never touches the shipped file,
  // then opens it unmodified on the directions page; the ASSERTs return only from open.
  void open(const char* name) {
    const QString source = QDir(QStringLiteral(ZRX_TEST_TEMPLATES_DIR)).filePath(QString::fromUtf8(name));
    const QString copy = dir.filePath(QString::fromUtf8(name));
    ASSERT_TRUE(QFile::copy(source, copy));
    ASSERT_TRUE(window->openFile(copy));
    ASSERT_FALSE(window->session().modified());
    window->showPage(pkTrends);
  }

  TProject& project() { return window->session().project(); }
  TrendsPage& page() { return *window->trendsPage(); }
  // Reads the grid model's display text, the same text the view shows.
  QString cell(int row, int column) { return page().view()->gridModel()->index(row, column).data().toString(); }

  TModelCatalogue catalogue;
  QTemporaryDir dir;
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

TEST_F(TrendsPageTest, NameEditStoresTypedTextAndLeavesAnUntouchedNumberUnstored) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  TTrend* t = project().TrendByIndex(0);
  // The name is emptied and the page refreshed so the cell falls back to its numbered name.
  t->SetName("");
  page().refresh();
  const int row = TTrendGrid::RowOfTrend(0);
  page().clickCell(row, tcName);
  auto* line = qobject_cast<QLineEdit*>(page().view()->inlineEditor());
  ASSERT_TRUE(line);
  // An empty name is offered as "1Т", with input capped at 40 characters.
  EXPECT_EQ(line->text(), QStringLiteral("1Т"));
  EXPECT_EQ(line->maxLength(), 40);
  // Return with the text untouched stores nothing: Name stays empty and the project unmodified.
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(t->Name(), "") << "an untouched numbered name stays unstored";
  EXPECT_FALSE(window->session().modified());

  page().clickCell(row, tcName);
  line = qobject_cast<QLineEdit*>(page().view()->inlineEditor());
  ASSERT_TRUE(line);
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("West"));
  // Escape closes the editor and still commits "West" to the trend and its cell.
  QTest::keyClick(line, Qt::Key_Escape);  // Escape stores as well
  EXPECT_EQ(page().view()->inlineEditor(), nullptr);
  EXPECT_EQ(t->Name(), "West");
  EXPECT_EQ(cell(row, tcName), QStringLiteral("West"));
  EXPECT_TRUE(window->session().modified());
}

// A trend chosen in the scheme editor is the selected row of the directions grid too.
TEST_F(TrendsPageTest, TrendChosenInTheSchemeIsSelectedHere) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  auto* scheme = window->findChild<TSchemeForm*>();
  ASSERT_TRUE(scheme);
  const int last = project().TrendCount() - 1;
  // The signal carries the trend index; the grid turns it into a row through RowOfTrend.
  emit scheme->trendSelected(last);
  EXPECT_EQ(page().selectedRow(), TTrendGrid::RowOfTrend(last));
  // An index one past the last trend leaves the selection and the project untouched.
  emit scheme->trendSelected(project().TrendCount());  // none such: the selection stays
  EXPECT_EQ(page().selectedRow(), TTrendGrid::RowOfTrend(last));
  EXPECT_FALSE(window->session().modified());
}

TEST_F(TrendsPageTest, MomentSpinWritesEveryChangeAtOnce) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  const int row = TTrendGrid::RowOfTrend(0);
  TTrend* t = project().TrendByIndex(0);
  // The first moment column edits tpGreenBlink through a spin box with a maximum of 255.
  page().clickCell(row, tcFirstMoment);  // green blinking, main set
  auto* spin = qobject_cast<QSpinBox*>(page().view()->inlineEditor());
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->maximum(), 255);
  EXPECT_EQ(spin->value(), t->GetTProm(tpGreenBlink));
  EXPECT_FALSE(window->session().modified()) << "opening changes nothing";
  const int before = t->GetTProm(tpGreenBlink);
  // Each value change is written at once, without Return, and the cell stays selected.
  spin->setValue(before + 2);
  EXPECT_EQ(t->GetTProm(tpGreenBlink), before + 2);
  EXPECT_TRUE(window->session().modified());
  EXPECT_EQ(page().selectedRow(), row);
  EXPECT_EQ(page().selectedColumn(), tcFirstMoment);
}

TEST_F(TrendsPageTest, OutputsMenuUnbindsAndTheTreeFollows) {
  open("Двухфазный перекресток.zrx");
  const int row = TTrendGrid::RowOfTrend(0);
  TTrend* t = project().TrendByIndex(0);
  TControllerOutput* green = t->Output(osGreen);
  ASSERT_TRUE(green);
  // Output slot columns start at tcFirstSlot and follow osGreen's order.
  page().clickCell(row, tcFirstSlot + int(osGreen));
  EXPECT_EQ(page().selectedColumn(), tcFirstSlot + int(osGreen));
  std::unique_ptr<QMenu> menu(page().outputsMenu(nullptr));
  // The first action is "[нет]", and the last is a submenu whose title starts with "1. ".
  ASSERT_GE(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("[нет]"));
  QMenu* first = menu->actions().back()->menu();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->title().startsWith(QStringLiteral("1. ")));
  // The bound output is disabled; choosing "[нет]" frees it.
  for (QAction* a : first->actions()) {
    if (a->text() == QString::fromStdString(project().OutputName(green))) {
      EXPECT_FALSE(a->isEnabled());
    }
  }
  // "[нет]" unbinds green, clears GreenControl, marks the project changed and empties the cell.
  menu->actions()[0]->trigger();
  EXPECT_EQ(t->Output(osGreen), nullptr);
  EXPECT_FALSE(t->GreenControl());
  EXPECT_TRUE(window->session().modified());
  EXPECT_EQ(cell(row, tcFirstSlot + int(osGreen)), QString());

  ControllersTree* tree = window->controllersPage()->tree();
  QTreeWidgetItem* node = tree->topLevelItem(0);
  // The tree's child at the freed output's index in the first controller shows empty text in
  // column 1.
  const int index = project().FirstController()->Outputs().IndexOf(green);
  EXPECT_EQ(node->child(index)->text(1), QString()) << "the freed output shows no direction";
}

TEST_F(TrendsPageTest, PlusAddsFromTheMenuAndMinusDeletesTheDirection) {
  open("Двухфазный перекресток.zrx");
  const int before = project().TrendCount();
  ASSERT_TRUE(page().canAdd());
  QAction* pedestrian = nullptr;
  // The add menu is searched by text; the added trend is expected to have Kind 1 and to be
  // selected.
  for (QAction* a : page().addMenu()->actions())
    if (a->text() == QStringLiteral("Пешеходное")) pedestrian = a;
  ASSERT_TRUE(pedestrian);
  pedestrian->trigger();
  EXPECT_EQ(project().TrendCount(), before + 1);
  EXPECT_EQ(project().TrendByIndex(before)->Kind(), 1);
  EXPECT_EQ(page().selectedRow(), TTrendGrid::RowOfTrend(before));
  EXPECT_TRUE(window->actions().actMinus->isEnabled());

  // Minus deletes the selected trend, and the selection moves to the new last row.
  window->actions().actMinus->trigger();
  EXPECT_EQ(project().TrendCount(), before);
  EXPECT_EQ(page().selectedRow(), TTrendGrid::RowOfTrend(before - 1)) << "moved up to the last row";

  // Row 0 is a header row: clicking it clears the selection and disables Minus.
  page().clickCell(0, tcName);  // a header row clears the selection
  EXPECT_EQ(page().selectedRow(), -1);
  EXPECT_FALSE(window->actions().actMinus->isEnabled());
}

TEST_F(TrendsPageTest, PlusWithoutAControllerRefuses) {
  // With no project opened, add() shows one message and adds no trend.
  window->showPage(pkTrends);
  page().add();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не выбрана модель контроллера!"));
  EXPECT_EQ(project().TrendCount(), 0);
}

TEST_F(TrendsPageTest, ChecksToggleOnlyWhereTheOutputMonitors) {
  open("Двухфазный перекресток.zrx");
  const int row = TTrendGrid::RowOfTrend(0);
  TTrend* t = project().TrendByIndex(0);
  // A separate TTrendGrid over the same project tells whether the cell is editable; the click
  // toggles RedControl and marks the project changed only then.
  const TTrendGrid grid(project(), false);
  const bool redEditable = grid.Editable(row, tcRedControl);
  const bool red = t->RedControl();
  page().clickCell(row, tcRedControl);
  EXPECT_EQ(t->RedControl(), redEditable ? !red : red);
  EXPECT_EQ(window->session().modified(), redEditable);
}

TEST_F(TrendsPageTest, HeaderRowsStayWhileManyDirectionsScroll) {
  open("Двухфазный перекресток.zrx");
  window->show();
  QApplication::processEvents();
  EXPECT_FALSE(page().view()->frozenShown()) << "everything fits";
  // 60 groups are added straight to the project, so refresh is needed before the grid shows them.
  for (int i = 0; i < 60; ++i) project().AddTrendGroup(12 + i % 2);
  page().refresh();
  QApplication::processEvents();
  ASSERT_TRUE(page().view()->frozenShown());
  auto* frozen = page().view()->findChild<QTableView*>(QStringLiteral("frozenRows"));
  ASSERT_TRUE(frozen);
  // The frozen header view is expected at 2 * 18 pixels high and still visible after scrolling to
  // the bottom.
  EXPECT_EQ(frozen->height(), 2 * 18);
  page().view()->verticalScrollBar()->setValue(page().view()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(frozen->isVisible());
  EXPECT_TRUE(window->grab().save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/trends_page_scrolled.png")));
}

TEST_F(TrendsPageTest, Screenshot) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  // Selects the second moment column of the second trend before the picture is taken.
  page().clickCell(TTrendGrid::RowOfTrend(1), tcFirstMoment + 1);
  window->show();
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/trends_page.png")));
}

}  // namespace
}  // namespace zrx
