// The phase, call, special and cycle pages and the time line on shipped templates, offscreen.

#include "app/core/ProcessRunner.h"
#include "tests/app/TwoPhaseCycle.h"
#include "app/core/ProjectFiles.h"
#include "app/core/ProjectSession.h"
#include "app/ui/CycleGridPage.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PageContainer.h"
#include "app/ui/PageEditor.h"
#include "app/ui/PhaseEditors.h"
#include "app/ui/PhaseGridPage.h"
#include "app/ui/ProgramTreeModel.h"
#include "app/ui/ProgramsFrame.h"
#include "app/ui/TimeLineView.h"
#include "model/Adaptive.h"
#include "model/ModelCatalogue.h"
#include "model/Plans.h"
#include "model/WorkCycleOps.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Every run call returns a default-constructed ProcessResult and starts nothing, whatever program
// and arguments are passed.
class NoProcesses : public ProcessRunner {
 public:
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// Each test gets a new MainWindow built from the catalogue, the fake dialogs and the runner. Setup
// stores their addresses, and window is declared last, so it is destroyed before the members it
// points to.
class PhaseEditorsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // The catalogue is read from the test binary folder and kept in the fixture, since setup only
    // takes its address.
    catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
    MainWindowSetup setup;
    setup.catalogue = &catalogue;
    setup.dialogs = &dialogs;
    setup.runner = &none;
    window = std::make_unique<MainWindow>(std::move(setup));
    // A fixed size before any page is shown, so the grids, the time line and the screenshots are
    // laid out the same way in every test.
    window->resize(1200, 800);
  }

  // The template is copied into the temporary folder and the copy is opened, so edits never reach
  // the shipped file. QFile::copy refuses an existing target, so one test can open each template
  // name only once. The ASSERTs end only this helper, not the calling test. The last one makes
  // every test start from an unmodified session, which its later modified() checks rely on.
  void open(const char* name) {
    const QString source = QDir(QStringLiteral(ZRX_TEST_TEMPLATES_DIR)).filePath(QString::fromUtf8(name));
    const QString copy = dir.filePath(QString::fromUtf8(name));
    ASSERT_TRUE(QFile::copy(source, copy));
    ASSERT_TRUE(window->openFile(copy));
    ASSERT_FALSE(window->session().modified());
  }

  TProject& project() { return window->session().project(); }
  PhaseEditors& editors() { return *window->phaseEditors(); }
  // The page is shown before its grid is returned, so the clicks and actions of a test act on the
  // page the window displays.
  PhaseGridPage& page(PageKind kind) {
    window->showPage(kind);
    return *editors().phases(kind);
  }
  // The column is computed from a fresh TPhaseGrid of the page's kind with both flags false,
  // rather than asked of the page's own view.
  int columnOf(PhaseGridPage& p, const TPhase* phase) {
    return TPhaseGrid(project(), p.kind(), false, false).ColumnOf(phase);
  }
  // A picture of the window for a look, beside the test binary.
  void screenshot(PageKind kind, const char* file) {
    // The page is shown and events are processed before the grab, so the picture holds the
    // finished layout. The file lands in a tests folder one level above the binary folder.
    window->showPage(kind);
    window->show();
    QApplication::processEvents();
    window->grab().save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/") + QString::fromUtf8(file));
  }

  TModelCatalogue catalogue;
  // Holds the copies that open() makes and is removed with the fixture.
  QTemporaryDir dir;
  // Receives the window's messages; tests read them back from shown and lastText().
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

// In the phase grid, row 2 of a phase column holds the first direction's state and row 1 holds the
// phase's Tmin. Both edits act on the model at once, without a separate commit.
TEST_F(PhaseEditorsTest, ToggleAndTminEditLive) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  PhaseGridPage& p = page(pkPhases);
  TPhase* f1 = project().Phases().MainPhases().First();
  const TTrend* west = project().TrendByIndex(0);
  const int column = columnOf(p, f1);
  const int before = f1->GetState(west);
  // One click toggles the state rather than opening an editor, and it also selects the phase; with
  // a phase selected, Minus is enabled.
  p.clickCell(2, column);
  EXPECT_NE(f1->GetState(west), before);
  EXPECT_TRUE(window->session().modified());
  EXPECT_EQ(p.selectedPhase(), f1);
  EXPECT_TRUE(window->actions().actMinus->isEnabled());

  p.clickCell(2, column);  // back again
  // Measured after the second click has restored the state, so the Tmin edit below is the only
  // change and must lengthen the line by exactly 5 s.
  const int shown = editors().timeLine()->canvas()->line().Seconds;
  p.clickCell(1, column);
  // A click on the Tmin row opens a spin box as the view's inline editor, starting at the stored
  // value.
  auto* spin = qobject_cast<QSpinBox*>(p.view()->inlineEditor());
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->value(), f1->Tmin());
  // setValue alone applies the value: the time line and the grid model's text both show the new
  // Tmin while the editor is still open.
  spin->setValue(f1->Tmin() + 5);
  EXPECT_EQ(editors().timeLine()->canvas()->line().Seconds, shown + 5) << "the time line follows the edit";
  EXPECT_EQ(p.view()->gridModel()->index(1, column).data().toString(), QString::number(f1->Tmin()));
}

// The editor must take the stored 0 as it is: its minimum is 0, the phase keeps Tmin 0, and the
// session stays unmodified.
TEST_F(PhaseEditorsTest, OpeningASpinNeverChangesAStoredValue) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  PhaseGridPage& p = page(pkPhases);
  TPhase* f2 = project().Phases().MainPhases()[1];
  f2->SetTmin(0);  // as stored by a model whose phases may last 0 s
  // The flag is cleared after the direct SetTmin, so the final check sees only what opening the
  // editor does.
  window->session().setModified(false);
  p.clickCell(1, columnOf(p, f2));
  auto* spin = qobject_cast<QSpinBox*>(p.view()->inlineEditor());
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->minimum(), 0);
  EXPECT_EQ(spin->value(), 0);
  EXPECT_EQ(f2->Tmin(), 0);
  EXPECT_FALSE(window->session().modified());
}

// Index 0 and the last phase of a call list are not counted as its own, and each pass removes the
// first own phase, call2[1]. With 4 phases the loop runs for own 2 and 1, leaving 3 and then 2
// phases. After that the call is inactive and its direction is gone.
TEST_F(PhaseEditorsTest, DeletingTheLastOwnCallPhaseRemovesTheCall) {
  open("ТВП1 и ТВП2 с быстрым переходом.zrx");
  PhaseGridPage& p = page(pkCall2);
  TPhaseList& call2 = project().Phases().Call2Phases();
  ASSERT_TRUE(call2.Active());
  const int directions = project().TrendGroups().Count();
  for (int own = call2.Count() - 2; own > 0; --own) {
    p.clickCell(0, columnOf(p, call2[1]));
    ASSERT_EQ(p.selectedPhase(), call2[1]);
    ASSERT_TRUE(p.canRemove());
    // Through the editor: the window's facts do not count call phases yet, so its page rule
    // may leave the ТВП2 page after the first deletion.
    p.remove();
    // On failure the last dialog text is printed, showing any message that refused the removal.
    ASSERT_EQ(call2.Count(), own == 1 ? 2 : own + 1) << dialogs.lastText().toStdString();
  }
  EXPECT_FALSE(call2.Active());
  EXPECT_EQ(project().TrendGroups().Count(), directions - 1) << "the call direction went with it";
  // Not one message was shown for all the removals, the last one included.
  EXPECT_EQ(dialogs.shown.size(), 0u);

  // Plus brings the call back with one phase of its own.
  p.add();
  EXPECT_TRUE(call2.Active());
  EXPECT_EQ(call2.Count(), 3);
}

// One option behind two boxes: either ТВП page switches the quick transition, and the entry
// phases of both calls become the all-red phase, or copies of the last main phase again.
TEST_F(PhaseEditorsTest, QuickCallBoxesShareTheOption) {
  open("ТВП1 и ТВП2 с быстрым переходом.zrx");
  ASSERT_TRUE(project().HasOption(poQuickCall));
  // Only the ТВП2 page is shown, yet both boxes are found among the window's children, so the ТВП1
  // box exists and follows the option while its page is hidden.
  page(pkCall2);
  auto* box1 = window->findChild<QCheckBox*>(QStringLiteral("cbQuickCall1"));
  auto* box2 = window->findChild<QCheckBox*>(QStringLiteral("cbQuickCall2"));
  ASSERT_TRUE(box1 && box2);
  EXPECT_EQ(box2->text(), QStringLiteral("Быстрый переход в ТВП"));
  EXPECT_TRUE(box1->isChecked());
  EXPECT_TRUE(box2->isChecked());
  const TPhaseList& call1 = project().Phases().Call1Phases();
  const TPhaseList& call2 = project().Phases().Call2Phases();
  // With the option on, the first phase of each call is the all-red entry phase; here it is
  // checked on ТВП1.
  EXPECT_EQ(call1[0]->PhaseType(), ptAllRedEntry);

  // A click emits the box's signal as a user's click would, so the option, the other box, the
  // modified flag and both entry phases must all follow from that one path.
  box2->click();
  EXPECT_FALSE(project().HasOption(poQuickCall));
  EXPECT_FALSE(box1->isChecked()) << "the other page's box follows";
  EXPECT_TRUE(window->session().modified());
  EXPECT_NE(call1[0]->PhaseType(), ptAllRedEntry);
  EXPECT_NE(call2[0]->PhaseType(), ptAllRedEntry);

  // Back on the ТВП1 page, its own box turns the option on again, and the ТВП2 box and entry phase
  // follow.
  page(pkCall1);
  box1->click();
  EXPECT_TRUE(project().HasOption(poQuickCall));
  EXPECT_TRUE(box2->isChecked());
  EXPECT_EQ(call2[0]->PhaseType(), ptAllRedEntry);
}

// For a main phase and a ТВП1 phase alike, a detector targeting the phase makes removal refuse
// with one warning that names the phase. Once the detector is deleted, the same phase can be
// removed.
TEST_F(PhaseEditorsTest, PhasesBoundToDetectorsStay) {
  open("ТВП1 и ТВП2 с быстрым переходом.zrx");
  TPhaseStg& store = project().Phases();
  struct Case {
    PageKind page;
    TPhase* phase;
  };
  const Case cases[] = {{pkPhases, store.MainPhases()[1]}, {pkCall1, store.Call1Phases()[1]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.page));
    // Cleared for each case, so the single-message check counts only this case's dialogs.
    dialogs.shown.clear();
    PhaseGridPage& p = page(c.page);
    TPhaseList& list = *c.phase->Owner();
    const int count = list.Count();
    // Algorithm 0 with the phase as target; the detector is deleted again before the second
    // removal.
    TDetector* detector = project().Adaptive().Add(0, TDetectorTarget::Of(c.phase));
    p.clickCell(0, columnOf(p, c.phase));
    ASSERT_EQ(p.selectedPhase(), c.phase);
    p.remove();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Warning);
    // Built from the store's PhaseLabel, so the expected name matches how the store labels the
    // phase on either page.
    EXPECT_EQ(dialogs.shown[0].text.toStdString(),
              "Нельзя удалить фазу " + store.PhaseLabel(c.phase->Number(), false) +
                  ", пока она привязана к датчикам адаптивного управления.");
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(detector->Target.Phase, c.phase);

    project().Adaptive().Delete(detector);
    // The phase is still selected, since the refused removal changed nothing, so this second
    // remove acts on it.
    p.remove();
    EXPECT_EQ(list.Count(), count - 1);
  }
}

// After New, no controller model is chosen. Plus on the phase, cycle and programs pages must each
// show exactly this error and add neither a main phase nor a work cycle.
TEST_F(PhaseEditorsTest, PlusWithoutAControllerIsRefused) {
  window->actions().actNew->trigger();
  // Calc transitions is switched on before the extended year plan, the same order that
  // ProgramsPageFollowsTheExtendedYearPlanOption uses.
  window->session().switchOption(poCalcTransitions, true, dialogs);
  window->session().switchOption(poExtendedYearPlan, true, dialogs);
  const auto counts = [&] {
    return std::pair{project().Phases().MainPhases().Count(), project().WorkCycles().Count()};
  };
  const auto before = counts();
  for (PageKind kind : {pkPhases, pkCycles, pkProgs}) {
    SCOPED_TRACE(int(kind));
    dialogs.shown.clear();
    // Each page's own editor add() is called rather than the Plus action, so the check reaches
    // every page without showing it.
    window->page(kind)->editor()->add();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Не выбрана модель контроллера!"));
    EXPECT_EQ(counts(), before);
  }
}

// Grid rows from 5 on are the work cycles, one per row, so cycle i sits on row 5 + i. With 3
// cycles, the new one is cycle 3 on row 8.
TEST_F(PhaseEditorsTest, CycleGridEditsAndPlusMinus) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  window->showPage(pkCycles);
  CycleGridPage& c = *editors().cycles();
  const int cycles = project().WorkCycles().Count();
  window->actions().actPlus->trigger();
  ASSERT_EQ(project().WorkCycles().Count(), cycles + 1);
  // The new cycle is the last one, its index is the old count, and it is selected.
  EXPECT_EQ(c.selectedCycle(), cycles);
  EXPECT_TRUE(window->actions().actMinus->isEnabled()) << "no day plan uses the new cycle";
  // The selected row is framed.
  EXPECT_EQ(c.view()->selectedRow(), 5 + cycles);
  // The table is rendered to an image and sampled at the middle of the first cell column, one
  // pixel below the row's top edge, where the selection frame is drawn.
  const QImage table = c.view()->renderTable();
  const int x = kGridTitleWidth + kGridColumnWidth / 2;
  EXPECT_EQ(table.pixelColor(x, (5 + cycles) * kGridRowHeight + 1), QColor(0x00, 0x55, 0xDD));
  EXPECT_NE(table.pixelColor(x, (4 + cycles) * kGridRowHeight + 1), QColor(0x00, 0x55, 0xDD));

  const int row = 5 + cycles;
  // Column 1 of a cycle row is Ф1's duration in that cycle, so the spin's minimum is Ф1's Tmin.
  c.clickCell(row, 1);
  auto* spin = qobject_cast<QSpinBox*>(c.view()->inlineEditor());
  ASSERT_TRUE(spin);
  const TPhase* f1 = project().Phases().MainPhases().First();
  EXPECT_EQ(spin->minimum(), f1->Tmin());
  spin->setValue(40);
  EXPECT_EQ(f1->Duration(cycles), 40);
  // The time line shows the selected cycle, so its length equals that cycle's CycleTime after the
  // 40 s edit.
  EXPECT_EQ(editors().timeLine()->canvas()->line().Seconds, CycleSteps(project(), c.selectedCycleObject()).CycleTime);

  window->actions().actMinus->trigger();
  EXPECT_EQ(project().WorkCycles().Count(), cycles);
}

// The copied grid image is exactly as wide as the sum of the grid's column widths and as tall as
// its rows, so there is no blank border. The time line and the day plan tree are copied in the
// same way.
TEST_F(PhaseEditorsTest, CopiedTableHasNoEmptyMargins) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  window->showPage(pkPhases);
  window->show();
  window->actions().actCopyTable->trigger();
  const QImage image = QApplication::clipboard()->image();
  ASSERT_FALSE(image.isNull());
  // The expected size comes from a separate main grid with both flags false.
  const TPhaseGrid grid(project(), TGridKind::Main, false, false);
  int width = 0;
  for (int c = 0; c < grid.ColumnCount(); ++c) width += grid.ColumnWidth(c);
  EXPECT_EQ(image.width(), width);
  EXPECT_EQ(image.height(), grid.RowCount() * kGridRowHeight);
  // The last column and row are cells, not background.
  EXPECT_EQ(image.pixelColor(image.width() - 5, 5), RgbColour(kHeaderColour));
  EXPECT_NE(image.pixelColor(image.width() - 5, image.height() - 5), QColor(Qt::white));

  window->actions().actTimeLineCopy->trigger();
  const TimeLineCanvas* canvas = editors().timeLine()->canvas();
  EXPECT_EQ(QApplication::clipboard()->image().width(), TimeLineWidth(canvas->line().Seconds, canvas->titleWidth()));

  // The plan pages' trees are copied whole too.
  window->showPage(pkDayPlans);
  EXPECT_TRUE(window->actions().actCopyTable->isEnabled());
  // The clipboard is cleared so the height check below cannot pass on the phase grid image already
  // there.
  QApplication::clipboard()->clear();
  window->actions().actCopyTable->trigger();
  EXPECT_GT(QApplication::clipboard()->image().height(), kGridRowHeight * project().Plans().DayPlans().Count());
}

// Row 0 of the tree is the reserve cycle, which opens no editor and cannot be removed. Row 1 is
// expanded, with one child per item of cycle 1. Edits in the value column apply as the spin turns.
TEST_F(PhaseEditorsTest, ProgramsPageEditsTheExtendedCycles) {
  open("Расширенный годовой план.zrx");
  window->showPage(pkProgs);
  TProgramsFrame& frame = *editors().programs();
  ProgramTreeModel& model = *frame.model();
  TWorkCycles& cycles = project().WorkCycles();
  ASSERT_EQ(model.rowCount(), cycles.Count());
  // A focus of {cycle, -1} is a cycle row, and {cycle, i} is item i of that cycle.
  EXPECT_EQ(frame.focus(), (TProgramRow{0, -1})) << "the first row has the focus";
  EXPECT_TRUE(frame.tree()->isExpanded(model.index(1, 0)));
  EXPECT_EQ(model.rowCount(model.index(1, 0)), cycles.CycleByIndex(1)->Count());
  // The window is not shown yet at this point, so only a shown window must show its time line.
  EXPECT_TRUE(editors().timeLine()->isVisible() || !window->isVisible());

  // The reserve cycle opens no editor; a click on another cycle's offset opens a spin box.
  const auto editorIn = [&] {
    // Events are processed so that an editor opened by the click exists before the viewport is
    // searched.
    QApplication::processEvents();
    return frame.tree()->viewport()->findChild<QSpinBox*>();
  };
  // The clicked signal is emitted directly, without mouse events, on the reserve cycle's value
  // column.
  frame.tree()->clicked(model.index(0, pcValue));
  EXPECT_EQ(editorIn(), nullptr);
  EXPECT_FALSE(model.flags(model.index(0, 0, model.index(0, 0))) & Qt::ItemIsEditable);

  TProgram* second = cycles.CycleByIndex(1);
  const QModelIndex offset = model.index(1, pcValue);
  // The current index is set first, as a real click would, before clicked is emitted.
  frame.tree()->setCurrentIndex(offset);
  frame.tree()->clicked(offset);
  QSpinBox* spin = editorIn();
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->value(), second->Offset());
  EXPECT_FALSE(window->session().modified()) << "opening changes nothing";
  spin->setValue(-255);
  EXPECT_EQ(second->Offset(), -255) << "applied as it is turned";
  EXPECT_EQ(model.index(1, pcValue).data().toString(), QStringLiteral("[-255]"));
  // The spin's range ends at -255, so -256 is clamped there and the offset does not change.
  spin->setValue(-256);
  EXPECT_EQ(second->Offset(), -255) << "-256 is beyond the editor";
  EXPECT_TRUE(window->session().modified());
  // Escape does not restore the offset held when the editor opened.
  QTest::keyClick(spin, Qt::Key_Escape);
  EXPECT_EQ(second->Offset(), -255) << "already applied";

  // The time line draws the focused cycle; a long one is red with a hint.
  EXPECT_EQ(editors().timeLine()->canvas()->line().Seconds, CycleSteps(project(), second).CycleTime);
  // The first item of cycle 1 is set to 254 s directly on the model, so the frame is refreshed by
  // hand before its rows are read.
  second->Item(0)->SetDuration(254);
  frame.refresh();
  const QModelIndex name = model.index(1, pcName);
  EXPECT_EQ(name.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(name.data(Qt::ToolTipRole).toString().isEmpty());

  // Plus: a new cycle, then a phase in it; Minus takes them away again.
  const int count = cycles.Count();
  // plusMenu() is called before each choice. Entry 1 of the menu offered while a new cycle is
  // focused adds a phase to that cycle.
  frame.plusMenu();
  frame.choosePlus(AddCycleTag);
  ASSERT_EQ(cycles.Count(), count + 1);
  EXPECT_EQ(frame.focus(), (TProgramRow{count, -1}));
  const auto menu = frame.plusMenu();
  ASSERT_GT(menu.size(), 1u);
  frame.choosePlus(menu[1].Tag);
  EXPECT_EQ(cycles.CycleByIndex(count)->Count(), 1);
  EXPECT_EQ(frame.focus(), (TProgramRow{count, 0}));
  EXPECT_TRUE(window->actions().actMinus->isEnabled());
  // The first Minus removes the new cycle's only item, and the second removes the now empty cycle.
  window->actions().actMinus->trigger();
  EXPECT_EQ(cycles.CycleByIndex(count)->Count(), 0);
  window->actions().actMinus->trigger();
  EXPECT_EQ(cycles.Count(), count);
  frame.setFocusTo({0, -1});
  EXPECT_FALSE(window->actions().actMinus->isEnabled()) << "the reserve cycle stays";

  // Copy table draws the whole tree, the focused row not highlighted, and keeps the focus.
  window->show();
  window->resize(600, 500);
  frame.setFocusTo({1, 0});
  QApplication::processEvents();
  window->actions().actCopyTable->trigger();
  const QImage copy = QApplication::clipboard()->image();
  ASSERT_FALSE(copy.isNull());
  copy.save(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/programs_page17_copy.png"));
  QTreeView* tree = frame.tree();
  int rows = 0;
  for (QModelIndex i = model.index(0, 0); i.isValid(); i = tree->indexBelow(i)) ++rows;
  EXPECT_GE(copy.height(), rows * tree->visualRect(model.index(0, 0)).height()) << "no row scrolled away";
  EXPECT_GE(copy.width(), tree->header()->length());
  const QRect focused = tree->visualRect(model.indexOf({1, 0}, pcName));
  const QColor highlight = tree->palette().color(QPalette::Highlight);
  // The focused cell's centre is shifted by the frame width and header height, from viewport to
  // image coordinates, and it must not carry the highlight colour.
  EXPECT_NE(copy.pixelColor(focused.center() + QPoint(tree->frameWidth(), tree->header()->height() + tree->frameWidth())),
            highlight);
  EXPECT_EQ(frame.focus(), (TProgramRow{1, 0}));

  // A new project empties the tree.
  window->files().newProject(dkZRX);
  EXPECT_EQ(model.rowCount(), 0);
}

// An ordinary project shows no rows on the programs page. Switching the extended year plan on,
// after calc transitions, fills the page with every work cycle, the reserve cycle first.
TEST_F(PhaseEditorsTest, ProgramsPageFollowsTheExtendedYearPlanOption) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  TProgramsFrame& frame = *editors().programs();
  EXPECT_EQ(frame.model()->rowCount(), 0) << "ordinary cycles are page 4's";
  window->session().switchOption(poCalcTransitions, true, dialogs);
  ASSERT_TRUE(window->session().switchOption(poExtendedYearPlan, true, dialogs));
  EXPECT_EQ(frame.model()->rowCount(), project().WorkCycles().Count());
  // left(14) takes just the expected prefix, so the rest of the first row's name is not checked.
  EXPECT_EQ(frame.model()->index(0, pcName).data().toString().left(14), QStringLiteral("Резервный цикл"));
}

// Two directions, Ф1 10 s, 6 s of transition, Ф2 10 s: green, blinking, yellow, red by hand.
TEST(TimeLineCanvas, BarsLieAtSevenPixelsASecond) {
  TProject p;
  test::BuildTwoPhaseCycle(p);
  TimeLineView view;
  view.showSteps(p, MinimalProgramSteps(p));
  const QImage image = view.canvas()->render();
  // The width is 46 px of title column, plus 7 px for each of the 32 s of the cycle, plus 10 px
  // more.
  ASSERT_EQ(image.width(), 46 + 7 * 32 + 10);
  const QColor green(0x00, 0xB3, 0x59), yellow(0xEE, 0xEE, 0x11), red(0xF5, 0x68, 0x54);
  struct Case {
    int row, second;
    QColor colour;
  };
  const Case cases[] = {{0, 0, green}, {0, 9, green}, {0, 14, yellow}, {0, 20, red}, {1, 5, red}, {1, 20, green}, {1, 30, yellow}};
  for (const auto& c : cases) {
    // Each sample is 3 px into the second's bar and at the middle of the row's 18 px bar, with
    // rows starting at y 42. For row 1 at second 20 that is x 189, y 69.
    const int x = 46 + 7 * c.second + 3, y = 42 + 18 * c.row + 9;
    EXPECT_EQ(image.pixelColor(x, y), c.colour) << "row " << c.row << " second " << c.second;
  }
  // Ф1 ends after 10 s, at x 116, where a black border is drawn near the top of row 0.
  EXPECT_EQ(image.pixelColor(46 + 7 * 10, 42 + 2), QColor(Qt::black)) << "the border where Ф1 ends";
}

// The title column grows to at least the direction name's width in 8 pt Verdana with a sans-serif
// style hint, and the bars start after it.
TEST(TimeLineCanvas, LongDirectionNamesWidenTheTitleColumn) {
  TProject p;
  test::BuildTwoPhaseCycle(p);
  const QString name = QStringLiteral("Главная улица, прямо и направо");
  p.TrendByIndex(0)->SetName(name.toStdString());
  TimeLineView view;
  view.showSteps(p, MinimalProgramSteps(p));
  const TimeLineCanvas& canvas = *view.canvas();
  QFont font(QStringLiteral("Verdana"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  EXPECT_GE(canvas.titleWidth(), QFontMetrics(font).horizontalAdvance(QString::fromStdString(p.TrendName(*p.TrendByIndex(0)))));
  const QImage image = canvas.render();
  ASSERT_EQ(image.width(), TimeLineWidth(32, canvas.titleWidth()));
  // The bars move right with the column; where they would have begun the title is.
  const int y = 42 + 9;
  EXPECT_EQ(image.pixelColor(TimeLineX(0, canvas.titleWidth()) + 3, y), QColor(0x00, 0xB3, 0x59));
  // With a wider title, x 49 on row 1 lies inside the title column; under a 46 px column it would
  // be the red of row 1's first second.
  EXPECT_NE(image.pixelColor(46 + 3, y + 18), QColor(0xF5, 0x68, 0x54)) << "no bar inside the title column";
}

// The same window opens four templates in turn, each under its own file name, so the copies made
// by open() never collide. The pictures go to the tests folder.
TEST_F(PhaseEditorsTest, Screenshots) {
  open("Четыре фазы, стрелки и трамвай.zrx");
  screenshot(pkPhases, "phases_page3.png");
  window->showPage(pkPhases);
  const int collapsed = editors().phases(pkPhases)->view()->model()->columnCount();
  window->actions().actShowDetails->trigger();
  EXPECT_GT(editors().phases(pkPhases)->view()->model()->columnCount(), collapsed);
  EXPECT_EQ(window->actions().actShowDetails->text(), QStringLiteral("Свернуть промтакты"));
  screenshot(pkPhases, "phases_page3_expanded.png");
  // Row 5 is the first cycle's row, so cycle 0 is selected in the cycles picture.
  editors().cycles()->clickCell(5, 0);
  screenshot(pkCycles, "cycles_page4.png");
  open("Спецфазы и универсальные промтакты.zrx");
  screenshot(pkSpecPhases, "special_page8.png");
  open("ТВП1 и ТВП2 с быстрым переходом.zrx");
  screenshot(pkCall1, "call1_page9.png");
  open("Расширенный годовой план.zrx");
  screenshot(pkProgs, "programs_page17.png");
  EXPECT_TRUE(QFile::exists(QStringLiteral(ZRX_TEST_BIN_DIR "../tests/call1_page9.png")));
}

}  // namespace
}  // namespace zrx
