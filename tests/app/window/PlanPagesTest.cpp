// The plan pages and the adaptive page on an offscreen display: Plus/Minus with the focus
// where the user expects it, the cell editors, and a picture of each page in the build folder.

#include "app/ui/AdaptiveFrame.h"
#include "app/ui/PlanPage.h"

#include "app/core/ProjectSession.h"
#include "model/Plans.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Pictures for a look after the run.
void Snapshot(QWidget& w, const char* name) {
  // The widget gets a fixed size, is shown, and events are processed, so the grab holds a finished
  // layout. It is saved to a tests folder one level above the binary folder.
  w.resize(640, 420);
  w.show();
  QApplication::processEvents();
  w.grab().save(QString::fromUtf8(ZRX_TEST_BIN_DIR) + "../tests/" + name);
}

// Events are processed first so an editor opened by edit() exists. Only a visible editor counts,
// so hidden ones left in the viewport are skipped; null means none is open.
template <typename T>
T* EditorIn(QTreeView* tree) {
  QApplication::processEvents();
  for (T* w : tree->viewport()->findChildren<T*>())
    if (w->isVisible()) return w;
  return nullptr;
}

// A detector of the tree dragged onto a row, through the events a real drop delivers.
void DropOn(QTreeView* tree, int detector, const QModelIndex& onto) {
  // The mime data is made for the detector's index and owned here until the events are done. The
  // row is scrolled into view so its centre is a point in the viewport. Enter, move and drop are
  // sent there in the order a real drag delivers them.
  std::unique_ptr<QMimeData> data(DetectorTree::mimeFor(detector));
  tree->scrollTo(onto);
  const QPoint at = tree->visualRect(onto).center();
  QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &enter);
  QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tree->viewport(), &drop);
  QApplication::processEvents();
}

// The fixture adds two more main phases and cycles named Дневной and Ночной. It gives the first
// day plan, Будни, entries at minute 15, 06:00 and 22:30 besides its 00:00 entry. It also makes a
// week plan use a new day plan on day 5, and adds a year entry on 1 May that uses a new week plan.
class PlanPages : public testing::Test {
 protected:
  PlanPages() {
    TProject& p = session.project();
    p.Phases().MainPhases().AppendPhase();
    p.Phases().MainPhases().AppendPhase();
    NewCycle(p)->SetName("Дневной");
    NewCycle(p)->SetName("Ночной");
    TDayPlan* day = p.Plans().DayPlans().First();
    day->SetName("Будни");
    // Times are minutes from midnight: 6 * 60 is 06:00 and 22 * 60 + 30 is 22:30.
    day->Append(15, p.WorkCycles().YellowBlinkCycle(), false);
    day->Append(6 * 60, p.WorkCycles().CycleByIndex(0));
    day->Append(22 * 60 + 30, p.WorkCycles().CycleByIndex(1));
    TWeekPlan* week = p.Plans().WeekPlans().First();
    week->Append(5, p.Plans().NewDayPlan());
    p.Plans().YearPlan().Append(YearDate(5, 1), p.Plans().NewWeekPlan());
    // Cleared so that each test sees only its own edits in the modified flag.
    session.setModified(false);
  }
  ProjectSession session;
};

// Plan 0 lists 00:00, #15, 06:00 and 22:30. With the focus on 06:00, Plus inserts 07:00 as entry
// 3, and Minus then hands the focus to the entry before it.
TEST_F(PlanPages, DayPlansShowTheirEntriesAndPlusMinusKeepTheFocus) {
  PlanPage page(session, PlanTreeKind::Day);
  PlanTreeModel* m = page.model();
  ASSERT_EQ(m->rowCount(), 2);
  const QModelIndex plan = m->index(0, 0);
  EXPECT_EQ(m->index(0, 1).data().toString(), "Будни");
  ASSERT_EQ(m->rowCount(plan), 4);
  EXPECT_EQ(m->index(1, 0, plan).data().toString(), "#15");  // hourly, sorted by its full time
  EXPECT_EQ(m->index(2, 0, plan).data().toString(), "06:00");
  EXPECT_EQ(m->index(2, 1, plan).data().toString(), "Дневной (#1)");
  EXPECT_FALSE(m->flags(m->index(0, 0, plan)) & Qt::ItemIsEditable) << "the 00:00 entry stays";
  EXPECT_TRUE(m->flags(m->index(2, 0, plan)) & Qt::ItemIsEditable);

  page.setFocusTo({0, 2});
  ASSERT_TRUE(page.canAdd());
  page.add();
  EXPECT_EQ(page.focus().Plan, 0);
  EXPECT_EQ(page.focus().Entry, 3);
  EXPECT_EQ(m->index(3, 0, m->index(0, 0)).data().toString(), "07:00");
  EXPECT_TRUE(session.project().Modified());

  page.remove();
  EXPECT_EQ(page.focus().Entry, 2) << "the entry before takes the focus";
  EXPECT_EQ(m->rowCount(m->index(0, 0)), 4);

  // An empty focus makes Plus add a plan instead of an entry. The new plan, index 2, is used by
  // nothing and so may be removed.
  page.setFocusTo({});
  page.add();
  EXPECT_EQ(page.focus().Plan, 2);
  EXPECT_EQ(page.focus().Entry, -1);
  EXPECT_EQ(m->index(2, 1).data().toString(), "Новый суточный план");
  EXPECT_TRUE(page.canRemove());
  page.setFocusTo({0, -1});
  EXPECT_FALSE(page.canRemove()) << "a plan in use by a week plan";
  Snapshot(page, "page5_day_plans.png");
}

// The time picker is bounded one minute past the previous entry and one minute before the next:
// entries at minute 15 and 22:30 give 00:16 to 22:29. Cell editors write straight to the day plan.
TEST_F(PlanPages, EditorsOfTheDayPlanCells) {
  PlanPage page(session, PlanTreeKind::Day);
  page.show();
  QTreeView* tree = page.tree();
  const QModelIndex plan = page.model()->index(0, 0);

  // The name is renamed as one types.
  tree->edit(page.model()->index(0, 1));
  auto* name = EditorIn<QLineEdit>(tree);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->maxLength(), MaxPlanNameLength);
  name->selectAll();
  QTest::keyClicks(name, "Weekend");
  EXPECT_EQ(session.project().Plans().DayPlans()[0]->Name(), "Weekend") << "renamed while typing, before the editor closes";
  QTest::keyClick(name, Qt::Key_Return);
  QApplication::processEvents();

  // Time between the neighbours, absolute.
  const QModelIndex time = page.model()->index(2, 0, plan);
  tree->setCurrentIndex(time);
  tree->edit(time);
  auto* picker = EditorIn<QTimeEdit>(tree);
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->minimumTime(), QTime(0, 16));
  EXPECT_EQ(picker->maximumTime(), QTime(22, 29));
  EXPECT_EQ(picker->displayFormat(), "HH:mm");
  picker->setTime(QTime(7, 45));
  QTest::keyClick(picker, Qt::Key_Return);
  QApplication::processEvents();
  // 07:45 is stored as 7 * 60 + 45 = 465 minutes.
  EXPECT_EQ(session.project().Plans().DayPlans()[0]->Item(2)->Time(), 7 * 60 + 45);

  // The cycle pick-list: the current cycle first chosen, a click takes another.
  const QModelIndex cycle = page.model()->index(2, 1, plan);
  tree->setCurrentIndex(cycle);
  tree->edit(cycle);
  auto* combo = EditorIn<QComboBox>(tree);
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 4);
  // Index 2 is cycle 0 and index 3 is cycle 1, as the two checks show. activated is emitted by
  // hand because setCurrentIndex alone does not emit it.
  EXPECT_EQ(combo->currentIndex(), 2);
  combo->setCurrentIndex(3);
  emit combo->activated(3);
  QApplication::processEvents();
  EXPECT_EQ(session.project().Plans().DayPlans()[0]->Item(2)->Cycle(),
            session.project().WorkCycles().CycleByIndex(1));
}

// Saturday is row 1 of the week plan, the day-5 entry, and is drawn red; row 0 is blue. The year
// date editor works in the leap year 2000, so 29 February can be chosen, and Plus after it adds
// the next day, 01.03.
TEST_F(PlanPages, WeekAndYearPages) {
  PlanPage week(session, PlanTreeKind::Week);
  const QModelIndex plan = week.model()->index(0, 0);
  const QModelIndex saturday = week.model()->index(1, 0, plan);
  EXPECT_EQ(saturday.data().toString(), "Сб");
  EXPECT_EQ(saturday.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(week.model()->index(0, 0, plan).data(Qt::ForegroundRole).value<QColor>(), QColor(0x00, 0x4E, 0x9B));
  EXPECT_EQ(week.model()->index(1, 1, plan).data().toString(), "Новый суточный план (#2)");
  // Saturday may move between Tuesday and Sunday.
  EXPECT_EQ(saturday.data(PlanTreeModel::PickListRole).toList().size(), 6);
  Snapshot(week, "page6_week_plans.png");

  PlanPage year(session, PlanTreeKind::Year);
  year.show();
  EXPECT_EQ(year.model()->rowCount(), 2);
  EXPECT_EQ(year.model()->index(1, 0).data().toString(), "01.05");
  EXPECT_EQ(year.model()->index(1, 1).data().toString(), "Новый недельный план (#2)");
  const QModelIndex date = year.model()->index(1, 0);
  year.tree()->setCurrentIndex(date);
  year.tree()->edit(date);
  auto* picker = EditorIn<QDateEdit>(year.tree());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->displayFormat(), "dd.MM");
  EXPECT_EQ(picker->minimumDate(), QDate(2000, 1, 2));
  EXPECT_EQ(picker->maximumDate(), QDate(2000, 12, 31));
  picker->setDate(QDate(2000, 2, 29));
  QTest::keyClick(picker, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(year.model()->index(1, 0).data().toString(), "29.02");
  // The year tree has no plan level, so the focus names only the entry, 1.
  year.setFocusTo({-1, 1});
  year.add();
  EXPECT_EQ(year.focus().Entry, 2);
  EXPECT_EQ(year.model()->index(2, 0).data().toString(), "01.03");
  Snapshot(year, "page7_year_plan.png");
}

// A new project rebuilds the tree to its single day plan with one entry and moves the focus to
// plan 0, without the page being recreated.
TEST_F(PlanPages, TreesFollowANewProject) {
  PlanPage page(session, PlanTreeKind::Day);
  session.newProject(dkZRX, 3);
  EXPECT_EQ(page.model()->rowCount(), 1);
  EXPECT_EQ(page.model()->rowCount(page.model()->index(0, 0)), 1);
  EXPECT_EQ(page.focus().Plan, 0);
}

// Three Recalc detectors on Ф2 share the weight at 33% each, shown as 99% on the group row;
// removing one gives 100%. Under algorithm 0 a typed 60 is stored as 0, and the call algorithm
// disables ТВП2 as a target.
TEST_F(PlanPages, AdaptivePageGroupsDetectorsAndKeepsTheWeights) {
  TAdaptiveFrame frame(session);
  frame.show();
  TAdaptive& a = session.project().Adaptive();
  frame.setAlgorithm(RecalcAlgorithm);
  frame.add();  // no phase: [Нет]
  ASSERT_EQ(a.Count(), 1);
  // chooseTarget moves the first detector to Ф2, and the next two adds join it, leaving a single
  // group.
  frame.chooseTarget(a.Detector(0), TDetectorTarget::Of(session.project().Phases().PhaseByNumber(2)));
  frame.add();
  frame.add();
  ASSERT_EQ(a.Count(), 3);
  auto* model = frame.tree()->model();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, TAdaptiveFrame::colPhase).data().toString(), "Ф2");
  EXPECT_EQ(model->index(0, TAdaptiveFrame::colWeight).data().toString(), "99%");
  EXPECT_EQ(model->index(0, TAdaptiveFrame::colWeight, model->index(0, 0)).data().toString(), "33%");
  EXPECT_TRUE(frame.algorithms()->item(RecalcAlgorithm)->font().bold());
  EXPECT_FALSE(frame.algorithms()->item(0)->font().bold());
  frame.focusDetector(a.Detector(1));
  frame.remove();
  EXPECT_EQ(model->index(0, TAdaptiveFrame::colWeight).data().toString(), "100%");

  // Typing 60 into a weight of gap search stores 0.
  frame.setAlgorithm(0);
  frame.add();
  TDetector* d = a.Detector(a.Count() - 1);
  frame.focusDetector(d);
  const QModelIndex weight = model->index(0, TAdaptiveFrame::colWeight, model->index(0, 0));
  frame.tree()->setCurrentIndex(weight);
  frame.tree()->edit(weight);
  auto* spin = EditorIn<QSpinBox>(frame.tree());
  ASSERT_TRUE(spin);
  spin->setValue(60);
  QTest::keyClick(spin, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(d->Weight, 0);

  // The call algorithm offers no third phase.
  frame.setAlgorithm(CallAlgorithm);
  // These detectors are added straight to the model, so the frame is rebuilt by hand before its
  // target choices are read.
  TDetector* c = a.Add(CallAlgorithm, TDetectorTarget::Of(session.project().Phases().PhaseByNumber(1)));
  a.Add(CallAlgorithm, TDetectorTarget::Of(session.project().Phases().PhaseByNumber(2)));
  frame.rebuild(c);
  const auto choices = frame.targetChoices(*c);
  EXPECT_EQ(choices[2].Text, "ТВП1");
  EXPECT_TRUE(choices[2].Enabled) << "no controller: ТВП1 may be chosen";
  EXPECT_FALSE(choices[3].Enabled) << "no ТВП2 phases";
  ASSERT_EQ(choices.size(), 7u);
  EXPECT_EQ(choices[5].Text, "Ф1");
  EXPECT_EQ(choices[6].Text, "Ф2");
  Snapshot(frame, "page18_adaptive.png");
}

// A drop onto another detector's row gives the dragged detector that row's target and the focus. A
// drop onto a group row, or into a full group, changes nothing; a drop into a full group also
// emits refused once.
TEST_F(PlanPages, DetectorsDraggedOntoAnotherRowTakeItsTarget) {
  TAdaptiveFrame frame(session);
  frame.resize(640, 420);
  frame.show();
  TAdaptive& a = session.project().Adaptive();
  TPhaseStg& phases = session.project().Phases();
  TDetector* moved = a.Add(0, TDetectorTarget::Of(phases.PhaseByNumber(1)));
  TDetector* other = a.Add(0, TDetectorTarget::Of(phases.PhaseByNumber(2)));
  frame.rebuild();
  QSignalSpy refusals(&frame, &TAdaptiveFrame::refused);
  auto* model = frame.tree()->model();
  // Finds the comment cell whose DetectorRole equals the detector's index in the model, searching
  // the children of every group; it returns an invalid index if there is none.
  const auto rowOf = [&](const TDetector* d) {
    for (int g = 0; g < model->rowCount(); ++g)
      for (int r = 0; r < model->rowCount(model->index(g, 0)); ++r) {
        const QModelIndex at = model->index(r, TAdaptiveFrame::colComment, model->index(g, 0));
        if (at.data(TAdaptiveFrame::DetectorRole).toInt() == a.IndexOf(d)) return at;
      }
    return QModelIndex();
  };

  // Onto a group row: nothing happens.
  DropOn(frame.tree(), a.IndexOf(moved), model->index(1, 0));
  EXPECT_EQ(moved->Target.Phase, phases.PhaseByNumber(1));
  EXPECT_FALSE(session.modified());

  DropOn(frame.tree(), a.IndexOf(moved), rowOf(other));
  EXPECT_EQ(moved->Target.Phase, phases.PhaseByNumber(2));
  EXPECT_TRUE(session.modified());
  ASSERT_EQ(model->rowCount(), 1) << "both now in the group of Ф2";
  EXPECT_EQ(frame.focusedDetector(), moved);

  // A phase with 22 detectors of the algorithm takes no 23rd.
  TDetector* spare = a.Add(0, TDetectorTarget::Of(phases.PhaseByNumber(1)));
  while (a.Groups(0).back().Detectors.size() < size_t(MaxDetectorsPerPhase))
    a.Add(0, TDetectorTarget::Of(phases.PhaseByNumber(2)));
  // Rebuilt so that rowOf and the tree see all the detectors added since the last rebuild.
  frame.rebuild();
  DropOn(frame.tree(), a.IndexOf(spare), rowOf(other));
  EXPECT_EQ(spare->Target.Phase, phases.PhaseByNumber(1));
  EXPECT_EQ(refusals.count(), 1);
}

}  // namespace
}  // namespace zrx
