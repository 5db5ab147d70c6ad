/*
 * Shows the day plans, week plans or year plan of the project as an editable tree and implements
 * Plus and Minus for it. The model is rebuilt from the project after changes. The current cell is
 * carried across rebuilds as a TPlanFocus of plan and entry index, where Entry -1 stands for the
 * plan row itself. Plus and Minus follow the plan rules for that focus, and add and remove change
 * the project, mark the session modified and rebuild with the new focus.
 */
#include "app/ui/PlanPage.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core/ProjectSession.h"
#include "app/ui/PlanItemDelegate.h"
#include "model/Plans.h"
#include "model/Project.h"

namespace zrx {
namespace {

struct TTreeLook {
  const char* objectName;
  int widths[2];
};
// Indexed by the PlanTreeKind value. Each entry gives the tree's object name and the widths of its
// two columns.
constexpr TTreeLook kLooks[] = {{"vtDayPlans", {85, 270}}, {"vtWeekPlans", {80, 260}}, {"vtYearPlan", {70, 200}}};

}  // namespace

PlanPage::PlanPage(ProjectSession& session, PlanTreeKind kind, QWidget* parent)
    : QWidget(parent), session_(session), kind_(kind) {
  const TTreeLook& look = kLooks[static_cast<int>(kind)];
  model_ = new PlanTreeModel(session.project(), kind, this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QString::fromLatin1(look.objectName));
  tree_->setModel(model_);
  tree_->setItemDelegate(new PlanItemDelegate(tree_));
  tree_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  // The year tree shows no expand decorations at its root.
  tree_->setRootIsDecorated(kind != PlanTreeKind::Year);
  tree_->setAllColumnsShowFocus(true);
  tree_->header()->setStretchLastSection(false);
  for (int c = 0; c < 2; ++c) tree_->setColumnWidth(c, look.widths[c]);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tree_);

  connect(model_, &PlanTreeModel::edited, this, [this] { session_.setModified(); });
  // canAdd and canRemove read the current index, so each change of it is announced.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit selectionChanged(); });
  // A collapsed plan takes the focus from its hidden entries (and closes their editors).
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& plan) {
    // The focus moves to the plan row only when it was on an entry of the collapsed plan.
    if (focus().Plan == plan.row() && focus().Entry >= 0) tree_->setCurrentIndex(plan);
  });
  connect(&session_, &ProjectSession::projectReset, this, [this] { rebuild(); });
  rebuild();
}

void PlanPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each showing rebuilds the model from the project and restores the current plan and entry.
  rebuild(focus());
}

TPlanFocus PlanPage::focus() const { return model_->focusOf(tree_->currentIndex()); }

void PlanPage::setFocusTo(TPlanFocus f) {
  const QModelIndex at = model_->indexOf(f);
  tree_->setCurrentIndex(at);
  // A focus that resolves to no index clears the current index and scrolls nowhere.
  if (at.isValid()) tree_->scrollTo(at);
}

void PlanPage::rebuild(TPlanFocus f) {
  model_->rebuild();
  tree_->expandAll();
  // On the year tree, a focus on no entry becomes entry 0.
  if (kind_ == PlanTreeKind::Year && f.Entry < 0) f.Entry = 0;
  setFocusTo(f);
  emit selectionChanged();
}

bool PlanPage::canAdd() const {
  const TProject& p = session_.project();
  switch (kind_) {
    case PlanTreeKind::Day: return DayPlansPlusEnabled(p, focus());
    case PlanTreeKind::Week: return WeekPlansPlusEnabled(p, focus());
    case PlanTreeKind::Year: return YearPlanPlusEnabled(p, focus());
  }
  return false;
}

bool PlanPage::canRemove() const {
  const TProject& p = session_.project();
  switch (kind_) {
    case PlanTreeKind::Day: return DayPlansMinusEnabled(p, focus());
    case PlanTreeKind::Week: return WeekPlansMinusEnabled(p, focus());
    case PlanTreeKind::Year: return YearPlanMinusEnabled(p, focus());
  }
  return false;
}

void PlanPage::add() {
  if (!canAdd()) return;
  TPlans& plans = session_.project().Plans();
  TPlanFocus f = focus();
  switch (kind_) {
    case PlanTreeKind::Day:
      // With no plan or a plan row focused, Plus creates a new plan and focuses it. On an entry it
      // inserts after that entry and moves the focus down only when the insert succeeds.
      if (f.Plan < 0 || f.Entry < 0) {
        plans.NewDayPlan();
        f = {plans.DayPlans().Count() - 1, -1};
      } else if (plans.DayPlans()[f.Plan]->InsertAfter(f.Entry)) {
        ++f.Entry;
      }
      break;
    case PlanTreeKind::Week:
      if (f.Plan < 0 || f.Entry < 0) {
        plans.NewWeekPlan();
        f = {plans.WeekPlans().Count() - 1, -1};
      } else if (plans.WeekPlans()[f.Plan]->InsertAfter(f.Entry)) {
        ++f.Entry;
      }
      break;
    case PlanTreeKind::Year:
      // The year plan has only entries, so Plus inserts after the focused one.
      if (plans.YearPlan().InsertAfter(f.Entry)) ++f.Entry;
      break;
  }
  session_.setModified();
  rebuild(f);
}

void PlanPage::remove() {
  if (!canRemove()) return;
  TPlans& plans = session_.project().Plans();
  TPlanFocus f = focus();
  bool done = false;
  switch (kind_) {
    case PlanTreeKind::Day:
      // Entry -1 deletes the whole plan, otherwise only the entry. A refused delete returns before
      // the session is marked modified.
      done = f.Entry < 0 ? plans.DeleteDayPlan(f.Plan) : plans.DayPlans()[f.Plan]->DeleteEntry(f.Entry);
      break;
    case PlanTreeKind::Week:
      done = f.Entry < 0 ? plans.DeleteWeekPlan(f.Plan) : plans.WeekPlans()[f.Plan]->DeleteEntry(f.Entry);
      break;
    case PlanTreeKind::Year:
      done = plans.YearPlan().DeleteEntry(f.Entry);
      break;
  }
  if (!done) return;
  session_.setModified();
  // The neighbouring row keeps the focus: the one before, or the plan when none is left.
  if (f.Entry > 0) --f.Entry;
  else if (f.Entry < 0 && f.Plan > 0) --f.Plan;
  // For example, deleting entry 3 focuses entry 2, and deleting entry 0 keeps index 0, the row
  // that followed it. Deleting plan 2 focuses plan 1.
  rebuild(f);
}

}  // namespace zrx
