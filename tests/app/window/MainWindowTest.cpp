/*
 * Exercises MainWindow through its accessors and real Qt events: page buttons, option boxes, the
 * model menu, adding and removing controllers, opening, saving and dropping files, the close
 * prompt, stored settings, window placement and help. The fixture builds each window with every
 * path inside a temporary folder, a two-model catalogue, FakeDialogs for the answers and NoXdgMime
 * as the process runner. It then registers NameFormat for the controller project kinds, so opening
 * and saving go through the session's project name. A test sets dialogs.answers or
 * dialogs.savePaths before the action that will ask, and FakeDialogs records what was shown.
 */
#include "app/ui/MainWindow.h"

#include "app/core/ProcessRunner.h"
#include "app/core/ProjectFiles.h"
#include "app/core/ProjectFormats.h"
#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/ModelMenu.h"
#include "app/ui/PageBar.h"
#include "app/ui/PhaseEditors.h"
#include "app/ui/RecentMenu.h"
#include "app/ui/TimeLineView.h"
#include "model/ModelCatalogue.h"
#include "model/ModelFit.h"
#include "model/WorkCycleOps.h"
#include "model/ZRXModel.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zrx {
namespace {

using test::FakeDialogs;

class NoXdgMime : public ProcessRunner {
 public:
  // Every command gets a default-constructed ProcessResult and no process is started.
  ProcessResult run(const QString&, const QStringList&) override { return {}; }
};

// The controller project stand-in: "\x80\x01\0\0ZRX\x0f" and the object name.
class NameFormat : public ProjectFormat {
 public:
  // Input shorter than the 8-byte header is rejected with a message. Otherwise the header is not
  // checked, and everything after it becomes the project name; an empty return means success.
  QString load(const QByteArray& bytes, FileKind, ProjectSession& s) override {
    if (bytes.size() < 8) return QStringLiteral("короткий файл");
    s.setProjectName(QString::fromUtf8(bytes.mid(8)));
    return {};
  }
  // Writes the same 8 header bytes, then the name in UTF-8, so a saved file loads back to the same
  // name. The explicit length is needed because the header holds NUL bytes. The error
  // out-parameter is never set.
  QByteArray save(ProjectSession& s, QString&) override {
    return QByteArray("\x80\x01\0\0ZRX\x0f", 8) + s.projectName().toUtf8();
  }
};

// File bytes in the shape NameFormat::save writes; again the length 8 keeps the embedded NULs.
QByteArray ZrxBytes(const char* name) { return QByteArray("\x80\x01\0\0ZRX\x0f", 8) + name; }

// Every model gets 16 outputs and the same limits: 16 work cycles, 16 day-plan items and 24
// year-plan items. The 16-cycle limit is what the 20 cycles in
// AddingAControllerChecksTheModelFirst break.
TZRXModel Model(const char* description, int id, uint8_t family, uint32_t flags) {
  TZRXModel m;
  m.Description = description;
  m.InternalID = id;
  m.Family = family;
  m.FamilyName = "Семейство";
  m.Flags = flags;
  m.Outputs.resize(16);
  m.MaxWorkCyclesCount = 16;
  m.MaxDayplanItemsCount = 16;
  m.MaxYearplanItemsCount = 24;
  return m;
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // Model ID 1 in family 0 with a year plan, and model ID 16 in family 9 with special phases;
    // some tests replace this catalogue before calling makeWindow.
    catalogue = TModelCatalogue({Model("ZRX-3.1", 1, 0, mfYearPlan), Model("KVQ-16", 16, 9, mfSpecialPhases)});
  }
  // All paths lie under the temporary folder, so no test touches real settings or desktop entries;
  // the ini file appears only when the window writes it at closing.
  std::unique_ptr<MainWindow> makeWindow(AppSettings settings = {}) {
    MainWindowSetup s;
    s.settings = std::move(settings);
    s.settingsFile = dir.filePath("ZRX-3.ini");
    s.programFolder = dir.filePath("bin");
    s.catalogue = &catalogue;
    s.dialogs = &dialogs;
    s.runner = &noXdg;
    s.applicationsDir = dir.filePath("applications");
    auto w = std::make_unique<MainWindow>(std::move(s));
    // Registered after construction, for the three kinds, so files opened afterwards load and save
    // through NameFormat.
    w->formats().add(std::make_shared<NameFormat>(), {FileKind::ControllerProject}, {dkZRX, dkZRXGroupB, dkZRXGroupC});
    return w;
  }
  // Returns the full path. The file is closed when f goes out of scope, before the window reads
  // it.
  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // Depth-first through submenus; returns the first action whose text matches exactly, or null
  // when none does.
  static QAction* menuEntry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) return a;
      if (a->menu())
        if (QAction* inner = menuEntry(a->menu(), text)) return inner;
    }
    return nullptr;
  }

  QTemporaryDir dir;
  FakeDialogs dialogs;
  NoXdgMime noXdg;
  TModelCatalogue catalogue;
};

// The stored devType alone decides the starting kind, page, title and page-button caption.
TEST_F(MainWindowTest, StartsWithTheStoredKind) {
  AppSettings s;
  s.devType = dkSNVM;
  auto w = makeWindow(s);
  EXPECT_EQ(w->session().kind(), dkSNVM);
  EXPECT_EQ(w->activePage(), pkCheeper);
  EXPECT_EQ(w->windowTitle(), "Конфигуратор SNV - Новый проект");
  EXPECT_EQ(w->pageBar()->button("btnCheeper")->text(), "SNV (М)");
  EXPECT_TRUE(w->session().newProjectMode());
  EXPECT_FALSE(w->actions().actPrint->isVisible());
}

TEST_F(MainWindowTest, ShortcutsOfTheActions) {
  auto w = makeWindow();
  const MainActions& a = w->actions();
  const std::pair<QAction*, const char*> rows[] = {
      {a.actNew, "Ctrl+N"},         {a.actOpen, "Ctrl+O"},     {a.actSave, "Ctrl+S"},
      {a.actSaveAs, "Shift+Ctrl+S"}, {a.actExport, "Ctrl+E"},   {a.actPrint, "Ctrl+P"},
      {a.actPlus, "Ctrl+Ins"},      {a.actMinus, "Ctrl+Del"},  {a.actScheme, "Ctrl+H"},
      {a.actExit, "Alt+X"},         {a.actReadJournal, "Ctrl+Alt+J"},
  };
  // The object name is printed on failure so the failing row can be told apart.
  for (const auto& [action, keys] : rows)
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(keys))) << action->objectName().toStdString();
  EXPECT_EQ(a.actExit->toolTip(), "Завершение работы и выход");
}

// The plus and minus tooltips follow the active page: controllers at start, directions after the
// trends button.
TEST_F(MainWindowTest, PageButtonsSwitchPagesAndHintsFollow) {
  auto w = makeWindow();
  EXPECT_EQ(w->activePage(), pkControllers);
  EXPECT_EQ(w->actions().actPlus->toolTip(), "Добавить контроллер");
  QTest::mouseClick(w->pageBar()->button("btnTrends"), Qt::LeftButton);
  EXPECT_EQ(w->activePage(), pkTrends);
  EXPECT_TRUE(w->pageBar()->button("btnTrends")->isChecked());
  EXPECT_EQ(w->actions().actMinus->toolTip(), "Удалить направление");
}

// Save stays disabled until the first edit. The special-phases box is checked both before and
// after calc transitions is turned on, since it is enabled only then.
TEST_F(MainWindowTest, OptionBoxesEditTheProject) {
  auto w = makeWindow();
  ControllersPage* page = w->controllersPage();
  EXPECT_TRUE(page->box(poSeasonTimeOff)->isChecked());
  EXPECT_FALSE(w->actions().actSave->isEnabled());
  EXPECT_FALSE(page->box(poSpecialPhases)->isEnabled());
  page->box(poCalcTransitions)->click();
  EXPECT_TRUE(w->session().hasOption(poCalcTransitions));
  EXPECT_TRUE(w->session().modified());
  EXPECT_TRUE(w->actions().actSave->isEnabled());
  EXPECT_TRUE(page->box(poSpecialPhases)->isEnabled());
  // Turning on the extended year plan changes where the work-cycles button leads.
  page->box(poExtendedYearPlan)->click();
  // The work-cycles button now leads to the programs page.
  QTest::mouseClick(w->pageBar()->button("btnCycles"), Qt::LeftButton);
  EXPECT_EQ(w->activePage(), pkProgs);
  EXPECT_FALSE(page->box(poLedLight)->isVisibleTo(page));  // kind 0 has no LED light
}

TEST_F(MainWindowTest, ProjectNameEditsTheTitle) {
  auto w = makeWindow();
  auto* edit = w->findChild<QLineEdit*>("edtProjectName");
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "Новый перекресток");
  // Selected first, so the typed text replaces the default name instead of being appended.
  edit->selectAll();
  // Typed as the keyboard would deliver it (QTest's key helpers know ASCII only).
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("Площадь Победы"));
  // An event with no key code but with text inserts the whole string into the edit.
  QApplication::sendEvent(edit, &typed);
  EXPECT_EQ(w->windowTitle(), "Площадь Победы - Конфигуратор ZRX");
  EXPECT_TRUE(w->session().modified());
}

TEST_F(MainWindowTest, DeviceKindChangeAsksFirstAndCancelKeepsTheKind) {
  auto w = makeWindow();
  // Built directly with an empty argument, so its entries exist without showing the window.
  w->modelMenu()->build({});
  w->session().setProjectName("Перекресток");
  // Cancel at the save question leaves the kind and the modified flag as they were. No then drops
  // the changes and the switch goes ahead.
  dialogs.answers = {Answer::Cancel};
  menuEntry(w->modelMenu(), "OBM-1")->trigger();
  EXPECT_EQ(w->session().kind(), dkZRX);
  EXPECT_TRUE(w->session().modified());
  EXPECT_EQ(dialogs.lastText(), "Сохранить изменения в проекте «Перекресток»?");

  dialogs.answers = {Answer::No};
  menuEntry(w->modelMenu(), "OBM-1")->trigger();
  EXPECT_EQ(w->session().kind(), dkOBM);
  EXPECT_EQ(w->activePage(), pkOBM);
  EXPECT_FALSE(w->session().modified());
  EXPECT_EQ(w->windowTitle(), "Конфигуратор OBM");
  EXPECT_FALSE(w->pageBar()->buttonShown("btnControllers"));
  EXPECT_TRUE(w->pageBar()->buttonShown("btnOBM2"));
}

TEST_F(MainWindowTest, ModelMenuChoosesTheControllerKind) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();  // the menu is built once the window is shown
  ASSERT_TRUE(w->modelMenu()->built());
  ASSERT_TRUE(menuEntry(w->modelMenu(), "KVQ-16 (16 вых.)"));
  // The entry exists but is hidden for this project.
  EXPECT_FALSE(menuEntry(w->modelMenu(), "TBQ-1")->isVisible());
  menuEntry(w->modelMenu(), "KVQ-16 (16 вых.)")->trigger();
  EXPECT_EQ(w->session().kind(), dkZRXGroupB);
  EXPECT_TRUE(w->controllersPage()->box(poLedLight)->isVisibleTo(w->controllersPage()));
  EXPECT_FALSE(w->session().modified());
}

TEST_F(MainWindowTest, ControllersJoinAndLeaveTheProject) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  ControllersPage* page = w->controllersPage();
  // On a new project, choosing a model adds its controller without marking the project modified,
  // unlike adding through the popup.
  menuEntry(w->modelMenu(), "ZRX-3.1 (16 вых.)")->trigger();
  ASSERT_EQ(w->session().project().Controllers().Count(), 1);
  EXPECT_FALSE(w->session().modified());
  EXPECT_EQ(page->tree()->topLevelItemCount(), 1);
  EXPECT_EQ(page->tree()->topLevelItem(0)->childCount(), 16);
  // The model cannot switch seasonal time, so the option goes with it.
  EXPECT_FALSE(page->box(poSeasonTimeOff)->isChecked());
  EXPECT_FALSE(page->box(poSeasonTimeOff)->isEnabled());
  EXPECT_FALSE(w->actions().actPlus->isEnabled());  // one controller of a model without cascades
  ASSERT_TRUE(w->actions().actMinus->isEnabled());

  // Removing the only controller gives the season-time option back, marks the project modified and
  // enables adding again.
  w->actions().actMinus->trigger();
  EXPECT_EQ(w->session().project().Controllers().Count(), 0);
  EXPECT_TRUE(page->box(poSeasonTimeOff)->isChecked());
  EXPECT_TRUE(w->session().modified());
  EXPECT_TRUE(w->actions().actPlus->isEnabled());
  EXPECT_FALSE(w->actions().actMinus->isEnabled());
}

TEST_F(MainWindowTest, RightClickMenuOffersTheSameChoices) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  // Fills the right-click copies of the menus without showing the popup.
  w->fillMainPopup();
  QStringList captions;
  for (QAction* a : w->mainPopup()->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Новый проект", "Открыть проект...", "Сохранить", "Сохранить как...", "Экспорт",
                                   "Печать...", "Добавить", "Удалить", "Редактор схем...", "Справка",
                                   "О программе...", "Выход"}));
  // The model chosen through the right-click copy adds a controller just as the menu does.
  auto* add = w->mainPopup()->findChild<QMenu*>("pmMainAdd");
  ASSERT_TRUE(add && add->isEnabled());
  // Emitted by hand so the submenu fills its entries as it would before opening.
  emit add->aboutToShow();
  EXPECT_FALSE(menuEntry(add, "OBM-1")->isVisible());  // no device entries when adding
  menuEntry(add, "ZRX-3.1 (16 вых.)")->trigger();
  EXPECT_EQ(w->session().project().Controllers().Count(), 1);
  EXPECT_TRUE(w->session().modified());  // added to an existing project: a change
}

// Options the project can no longer hold are dropped, and what is shown follows the options
// that are left: no page button stays for a dropped option.
TEST_F(MainWindowTest, ControlsFollowTheOptionsLeftAfterDropping) {
  struct Row {
    const char* name;
    bool controller;  // the model without special phases joins first
    uint16_t option;
    const char* button;
  };
  const Row rows[] = {
      {"an LED light outside group B", false, poLedLight, "btnLedLight"},
      {"special phases the model lacks, and none exist", true, poSpecialPhases, "btnSpecPhases"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto w = makeWindow();
    ProjectSession& s = w->session();
    if (row.controller) s.addController(*catalogue.FindByInternalID(1), *catalogue.FindByInternalID(1));
    // The option is set straight on the project, past the boxes; projectLoaded must then drop what
    // the project cannot hold.
    s.project().SetProjectOptions(DefaultProjectOptions | poCalcTransitions | row.option);
    s.projectLoaded();
    EXPECT_FALSE(s.hasOption(TProjectOption(row.option)));
    EXPECT_FALSE(w->controllersPage()->box(TProjectOption(row.option))->isChecked());
    EXPECT_FALSE(w->pageBar()->buttonShown(row.button));
  }
}

// A right click refreshes the copies of the menus; nothing piles up behind them.
TEST_F(MainWindowTest, RightClicksLeaveNoMenusBehind) {
  // Four models in two families, two of them with cascades, so the popup gets family group
  // submenus.
  catalogue = TModelCatalogue({Model("ZRX-3.1", 1, 3, mfYearPlan | mfCascade), Model("ZRX-3.2", 2, 3, mfCascade),
                               Model("KVQ-16", 16, 9, 0), Model("KVQ-15", 15, 9, 0)});
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  w->fillMainPopup();
  // Counts taken after the first fill; a hundred right clicks must leave them unchanged.
  const qsizetype menus = w->findChildren<QMenu*>().size();
  const qsizetype actions = w->findChildren<QAction*>().size();
  ASSERT_GE(w->mainPopup()->findChildren<QMenu*>().size(), 4);  // new, add and their family groups
  for (int i = 0; i < 100; ++i) {
    // Each right click is delivered straight to the window and refills the popup; the popup is
    // hidden again so none stays open.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), w->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(w.get(), &click);
    w->mainPopup()->hide();
  }
  EXPECT_EQ(w->findChildren<QMenu*>().size(), menus);
  EXPECT_EQ(w->findChildren<QAction*>().size(), actions);
  // Still the same choices.
  auto* add = w->mainPopup()->findChild<QMenu*>("pmMainAdd");
  ASSERT_TRUE(add && add->isEnabled());
  emit add->aboutToShow();
  menuEntry(add, "ZRX-3.2 (16 вых.)")->trigger();
  EXPECT_EQ(w->session().project().Controllers().Count(), 1);
}

// A controller joining an existing project is checked against the project: No keeps both
// as they were, Yes cuts the project and adds the controller.
TEST_F(MainWindowTest, AddingAControllerChecksTheModelFirst) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  TProject& project = w->session().project();
  // 20 cycles, above the 16 the model allows, so adding it must raise a mismatch.
  for (int i = 0; i < 20; ++i) NewCycle(project);
  w->fillMainPopup();
  auto* add = w->mainPopup()->findChild<QMenu*>("pmMainAdd");
  ASSERT_TRUE(add);
  emit add->aboutToShow();
  const TZRXModel& model = *catalogue.FindByInternalID(1);
  // The expected text is built with the same MismatchQuestion, from the one mismatch the 20 cycles
  // cause.
  const QString question = QString::fromStdString(
      MismatchQuestion(model, "1. Модель поддерживает не более 16 рабочих циклов. Сейчас в проекте 20 рабочих циклов.\r\n"));

  dialogs.answers = {Answer::No};
  menuEntry(add, "ZRX-3.1 (16 вых.)")->trigger();
  EXPECT_EQ(project.Controllers().Count(), 0);
  EXPECT_EQ(project.WorkCycles().Count(), 20);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown.back().text, question);

  // Yes cuts the cycles down to the limit of 16, adds the controller, then shows the FitDoneNotice
  // text.
  dialogs.answers = {Answer::Yes};
  menuEntry(add, "ZRX-3.1 (16 вых.)")->trigger();
  EXPECT_EQ(project.Controllers().Count(), 1);
  EXPECT_EQ(project.WorkCycles().Count(), 16);
  EXPECT_EQ(dialogs.shown.back().text, QString::fromStdString(FitDoneNotice(model)));
}

TEST_F(MainWindowTest, OpensSavesAndListsRecentFiles) {
  auto w = makeWindow();
  const QString a = write("a.zrx", ZrxBytes("Объект А"));
  ASSERT_TRUE(w->openFile(a));
  EXPECT_EQ(w->windowTitle(), "Объект А - " + a);
  // Three actions: the open entry first and the opened file's path, as data, at index 2.
  const auto recent = w->recentMenu()->actions();
  ASSERT_EQ(recent.size(), 3);
  EXPECT_EQ(recent[0]->text(), "Открыть…");
  EXPECT_EQ(recent[2]->data().toString(), a);

  // Saving goes through NameFormat, so the file bytes show the new name and Save is disabled
  // again.
  w->session().setProjectName("Объект Б");
  w->actions().actSave->trigger();
  QFile f(a);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), ZrxBytes("Объект Б"));
  EXPECT_FALSE(w->actions().actSave->isEnabled());
}

TEST_F(MainWindowTest, UnsupportedKindsSayItAndKeepChanges) {
  auto w = makeWindow();
  // The open fails, but the session kind still follows the file, and the file is not added to the
  // recent list.
  const QString l = write("l.ltx", "LTX1 and more");
  EXPECT_FALSE(w->openFile(l));
  EXPECT_TRUE(dialogs.lastText().contains("Этот тип файлов пока не поддерживается."));
  EXPECT_EQ(w->session().kind(), dkLTX);
  EXPECT_EQ(w->recentMenu()->actions().size(), 2);

  // Saving an unsupported kind writes nothing even with a save path queued, and the modified flag
  // stays set.
  w->session().setModified();
  dialogs.savePaths.push_back(dir.filePath("l2.ltx"));
  w->actions().actSave->trigger();
  EXPECT_TRUE(w->session().modified());
  EXPECT_FALSE(QFile::exists(dir.filePath("l2.ltx")));
}

TEST_F(MainWindowTest, DroppedFilesOpenOneAfterAnother) {
  auto w = makeWindow();
  const QString a = write("a.zrx", ZrxBytes("А")), b = write("b.zrx", ZrxBytes("Б"));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  // The drag must be accepted on entry, or the drop would not be offered.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  const bool delivered = QApplication::sendEvent(w.get(), &drop);
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(drop.isAccepted());
  // The dropped files are opened after the drop returns, so events are processed first. The last
  // file dropped ends up open and first in the recent list.
  QApplication::processEvents();
  EXPECT_EQ(w->session().filePath(), b);
  EXPECT_EQ(w->settings().recent.paths(), (QStringList{b, a}));
}

TEST_F(MainWindowTest, ClosingAsksAndWritesTheSettings) {
  auto w = makeWindow();
  w->show();
  // A new EWQ project marked modified, so closing has to ask first.
  w->files().newProject(dkEWQ);
  w->session().setModified();
  dialogs.answers = {Answer::Cancel};
  // Cancel refuses the close, and no settings are written.
  EXPECT_FALSE(w->close());
  EXPECT_FALSE(QFile::exists(dir.filePath("ZRX-3.ini")));
  dialogs.answers = {Answer::No};
  EXPECT_TRUE(w->close());
  QSettings ini(dir.filePath("ZRX-3.ini"), QSettings::IniFormat);
  // The kind is stored as its integer value.
  EXPECT_EQ(ini.value("DevType").toInt(), int(dkEWQ));
  EXPECT_TRUE(ini.contains("Width"));
}

TEST_F(MainWindowTest, TimeLineKeepsItsHeightInTheSettings) {
  // At most two thirds of the window (less when the pages above need more room).
  for (int stored : {150, 5000}) {
    SCOPED_TRACE(stored);
    AppSettings settings;
    settings.timeLineHeight = stored;
    settings.height = 600;
    auto w = makeWindow(settings);
    w->show();
    // Resized after showing, so the height is 600 whatever the placement did.
    w->resize(w->width(), 600);
    QApplication::processEvents();
    w->showPage(pkPhases);
    QApplication::processEvents();
    TimeLineView* line = w->phaseEditors()->timeLine();
    ASSERT_TRUE(line->isVisible());
    if (stored == 150) {
      EXPECT_EQ(line->height(), 150);
    } else {
      EXPECT_LE(line->height(), 400);
      EXPECT_GT(line->height(), 150);
    }

    // Dragged by the user, kept at closing.
    auto* splitter = w->findChild<QSplitter*>(QStringLiteral("splTimeLine"));
    ASSERT_TRUE(splitter);
    // The two splitter sizes are summed, and the second is set to 120, as a drag would do.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({total - 120, 120});
    QApplication::processEvents();
    EXPECT_TRUE(w->close());
    QSettings ini(dir.filePath("ZRX-3.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("TimeLineHeight").toInt(), 120);
  }
}

TEST_F(MainWindowTest, SettingsWriteErrorIsReportedOnce) {
  // A folder at the settings path makes writing fail; close still succeeds and exactly one error
  // is shown.
  QDir(dir.path()).mkdir("ZRX-3.ini");
  auto w = makeWindow();
  w->show();
  EXPECT_TRUE(w->close());
  EXPECT_EQ(dialogs.count(MessageKind::Error), 1);
}

TEST_F(MainWindowTest, PlacementKeepsTheWindowOnScreen) {
  AppSettings s;
  // left -50 and width 100000 must be pulled back to the screen's left edge and cut to the
  // available width.
  s.left = -50;
  s.top = 10;
  s.width = 100000;
  s.height = 300;
  auto w = makeWindow(s);
  const QRect area = w->screen()->availableGeometry();
  EXPECT_EQ(w->geometry().x(), area.x());
  EXPECT_LE(w->geometry().width(), area.width());
}

// Target for QDesktopServices, which calls the slot by name; that needs Q_OBJECT and the moc
// include at the end of the file.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& u) { urls << u; }
};

TEST_F(MainWindowTest, HelpOpensInTheSystemViewerOrSaysItIsMissing) {
  auto w = makeWindow();
  // Without bin/ZRX-3.html, help reports the missing file instead of opening anything.
  w->actions().actHelp->trigger();
  EXPECT_TRUE(dialogs.lastText().startsWith("Файл не найден:\n"));

  QDir(dir.path()).mkdir("bin");
  write("bin/ZRX-3.html", "<html></html>");
  UrlCatcher catcher;
  // Handling the file scheme catches the URL help opens, so no viewer starts; the handler is
  // removed right after.
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  w->actions().actHelp->trigger();
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].toLocalFile(), dir.filePath("bin/ZRX-3.html"));
}

TEST_F(MainWindowTest, StandardButtonsSpeakRussian) {
  QMessageBox box(QMessageBox::Question, "t", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // The '&' mnemonic markers are removed before the texts are compared.
  auto text = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove('&'); };
  EXPECT_EQ(text(QMessageBox::Yes), "Да");
  EXPECT_EQ(text(QMessageBox::No), "Нет");
  EXPECT_EQ(text(QMessageBox::Cancel), "Отмена");
}

}  // namespace
}  // namespace zrx

#include "MainWindowTest.moc"
