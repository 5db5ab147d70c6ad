// Every shipped intersection template through the window: from the command line, from the
// recent list and dropped on the window, then saved back byte for byte.

#include "app/core/OptionSwitch.h"
#include "app/core/ProcessRunner.h"
#include "app/core/ProjectFiles.h"
#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PageBar.h"
#include "app/ui/RecentMenu.h"
#include "files/ProjectImage.h"
#include "model/ModelCatalogue.h"
#include "model/WorkCycleOps.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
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

// The cycles as they run: per cycle its name, offset and (phase number, duration) items in
// the extended form, or every main phase's duration in it in the ordinary form.
std::vector<std::string> Cycles(const TProject& p) {
  std::vector<std::string> out;
  const TPhaseList& main = p.Phases().MainPhases();
  for (int c = 0; c < p.WorkCycles().Count(); ++c) {
    const TProgram& cycle = *p.WorkCycles().CycleByIndex(c);
    std::string line = cycle.Name() + " @" + std::to_string(cycle.Offset()) + ":";
    if (p.HasOption(poExtendedYearPlan)) {
      for (int i = 0; i < cycle.Count(); ++i)
        line += " " + std::to_string(cycle.Item(i)->Phase()->Number()) + "/" + std::to_string(cycle.Item(i)->Duration());
    } else {
      for (const TPhase* phase : main) line += " " + std::to_string(phase->Number()) + "/" + std::to_string(phase->Duration(c));
    }
    out.push_back(line);
  }
  return out;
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

  QString templateNamed(const QString& name) const {
    for (const QString& t : templates)
      if (QFileInfo(t).fileName() == name) return t;
    ADD_FAILURE() << "no template " << name.toStdString();
    return {};
  }
  QCheckBox* box(TProjectOption o) const { return window->controllersPage()->box(o); }
  TProject& project() { return window->session().project(); }
  // A click on a box the user can click.
  void click(TProjectOption o) {
    ASSERT_TRUE(box(o)->isEnabled()) << o;
    box(o)->click();
  }
  // Every controller's image builds, as export would build it.
  void expectImagesBuild() {
    EXPECT_EQ(CheckCyclesForImage(project()), "");
    for (const TController* c : project().Controllers()) {
      const TImageBuildResult r = BuildImage(project(), *c, project().ProjectOptions(), false);
      EXPECT_TRUE(r.Ok()) << r.Error;
    }
  }
  // Saved, reopened with the same cycles and options, and saved again byte for byte.
  QByteArray expectRoundTrip() {
    const std::vector<std::string> cycles = Cycles(project());
    const uint16_t options = project().ProjectOptions();
    const QString path = window->session().filePath();
    window->actions().actSave->trigger();
    EXPECT_FALSE(window->session().modified());
    const QByteArray saved = Contents(path);
    EXPECT_TRUE(window->openFile(path));
    EXPECT_EQ(Cycles(project()), cycles);
    EXPECT_EQ(project().ProjectOptions(), options);
    window->session().setModified();
    window->actions().actSave->trigger();
    EXPECT_EQ(Contents(path), saved);
    return saved;
  }

  TModelCatalogue catalogue;
  QTemporaryDir dir;
  QStringList templates;
  std::vector<QByteArray> originals;
  test::FakeDialogs dialogs;
  NoProcesses none;
  std::unique_ptr<MainWindow> window;
};

// Ticking «Расширенный годовой план» turns every cycle into the main phases with its
// durations behind the reserve cycle; unticking gives the durations back: the file is the
// template again.
TEST_F(TemplatesTest, ExtendedYearPlanTickedAndUntickedOnAnOrdinaryProject) {
  const QString path = templateNamed("Годовой план с периодами.zrx");
  const QByteArray original = Contents(path);
  ASSERT_TRUE(window->openFile(path));
  const std::vector<std::string> ordinary = Cycles(project());
  const int cycles = project().WorkCycles().Count();
  const bool calcBefore = box(poCalcTransitions)->isChecked();
  if (!calcBefore) click(poCalcTransitions);

  click(poExtendedYearPlan);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
  EXPECT_TRUE(box(poExtendedYearPlan)->isChecked());
  ASSERT_TRUE(project().HasOption(poExtendedYearPlan));
  ASSERT_EQ(project().WorkCycles().Count(), cycles + 1);
  EXPECT_TRUE(ReserveIsValid(project()));
  EXPECT_TRUE(AllCyclesMatchMainPhases(project()));
  // Behind the reserve cycle every cycle runs the main phases with the durations it had.
  const std::vector<std::string> extended = Cycles(project());
  EXPECT_EQ(std::vector<std::string>(extended.begin() + 1, extended.end()), ordinary);
  expectRoundTrip();
  expectImagesBuild();

  click(poExtendedYearPlan);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
  EXPECT_FALSE(box(poExtendedYearPlan)->isChecked());
  EXPECT_EQ(Cycles(project()), ordinary);
  if (!calcBefore) click(poCalcTransitions);
  EXPECT_EQ(expectRoundTrip(), original);
  expectImagesBuild();
}

// Unticking it on an extended project asks first: No keeps every cycle, Yes drops the cycles
// the ordinary form cannot run. Ticking it again gives an extended project that builds.
TEST_F(TemplatesTest, ExtendedYearPlanUntickedAndTickedAgainOnAnExtendedProject) {
  const QString path = templateNamed("Расширенный годовой план.zrx");
  ASSERT_TRUE(window->openFile(path));
  ASSERT_TRUE(box(poExtendedYearPlan)->isChecked());
  const std::vector<std::string> extended = Cycles(project());
  expectImagesBuild();

  dialogs.answers = {Answer::No};
  click(poExtendedYearPlan);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(kLeaveExtendedYearPlanQuestion));
  EXPECT_TRUE(box(poExtendedYearPlan)->isChecked());
  EXPECT_EQ(Cycles(project()), extended);
  EXPECT_FALSE(window->session().modified());

  dialogs.answers = {Answer::Yes};
  click(poExtendedYearPlan);
  EXPECT_FALSE(box(poExtendedYearPlan)->isChecked());
  EXPECT_FALSE(project().HasOption(poExtendedYearPlan));
  EXPECT_TRUE(window->session().modified());
  // The reserve cycle (the day plan uses it) and «Утро» run the main phases in order and stay
  // with their durations; «Вечер» does not.
  EXPECT_EQ(Cycles(project()), (std::vector<std::string>{extended[0], extended[1]}));
  for (const TProgram* cycle : project().WorkCycles()) EXPECT_EQ(cycle->Count(), 0);
  expectRoundTrip();
  expectImagesBuild();

  click(poCalcTransitions);
  click(poExtendedYearPlan);
  EXPECT_TRUE(box(poExtendedYearPlan)->isChecked());
  EXPECT_EQ(project().WorkCycles().Count(), 3);
  EXPECT_TRUE(ReserveIsValid(project()));
  expectRoundTrip();
  expectImagesBuild();
}

// Unticking «Универсальные промтакты» takes «Спецфазы» with it, after the question.
TEST_F(TemplatesTest, UniversalIntervalsUntickedTakeTheSpecialPhases) {
  ASSERT_TRUE(window->openFile(templateNamed("Спецфазы и универсальные промтакты.zrx")));
  ASSERT_TRUE(box(poSpecialPhases)->isChecked());
  const int special = project().Phases().SpecialPhases().Count();
  ASSERT_GT(special, 0);

  dialogs.answers = {Answer::No};
  click(poCalcTransitions);
  EXPECT_EQ(dialogs.lastText(), QString::fromUtf8(kDeleteSpecialPhasesQuestion));
  EXPECT_TRUE(box(poCalcTransitions)->isChecked());
  EXPECT_TRUE(box(poSpecialPhases)->isChecked());
  EXPECT_EQ(project().Phases().SpecialPhases().Count(), special);

  dialogs.answers = {Answer::Yes};
  click(poCalcTransitions);
  EXPECT_FALSE(box(poCalcTransitions)->isChecked());
  EXPECT_FALSE(box(poSpecialPhases)->isChecked());
  EXPECT_FALSE(box(poSpecialPhases)->isEnabled());
  EXPECT_EQ(project().Phases().SpecialPhases().Count(), 0);
  EXPECT_FALSE(window->pageBar()->buttonShown("btnSpecPhases"));
  expectRoundTrip();
  expectImagesBuild();
}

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
