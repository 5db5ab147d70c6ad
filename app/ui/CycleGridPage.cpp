/*
 * Edits the project's work cycles through a GridModel whose source is a fresh TCycleGrid, built on
 * each refresh from the project and the selected cycle index. A click first selects the cycle of
 * its row. Then, by the action the grid reports for the cell, it opens an in-place spin box for a
 * phase's minimal time or a cycle's duration, or a line edit for the cycle name. Each applied edit
 * marks the session modified, refreshes the grid and emits edited(). Adding and removing go
 * through the cycle operations of the model and then select the last cycle.
 */
#include "app/ui/CycleGridPage.h"

#include "app/core/CycleGrid.h"
#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "model/WorkCycleOps.h"

#include <QVBoxLayout>

namespace zrx {

namespace {
// Cycle names are 41 characters of code page 1251 in the file.
constexpr int kCycleNameLength = 41;
}  // namespace

CycleGridPage::CycleGridPage(ProjectSession& session, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs) {
  model_ = new GridModel(
      [this] {
        // Held by a shared_ptr because the cell and width lambdas keep using the grid after this
        // build call returns.
        auto grid = std::make_shared<TCycleGrid>(session_.project(), selected_);
        return GridSource{grid->RowCount(), grid->ColumnCount(), [grid](int r, int c) { return grid->Cell(r, c); },
                          [grid](int c) { return grid->ColumnWidth(c); }};
      },
      this);
  view_ = new GridView(model_, this);
  view_->setObjectName(QStringLiteral("dgCycles"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  layout->addStretch(1);
  connect(view_, &GridView::cellClicked, this, &CycleGridPage::clickCell);
}

const TCycle* CycleGridPage::selectedCycleObject() const { return session_.project().WorkCycles().CycleByIndex(selected_); }

void CycleGridPage::refresh() {
  // A selection that no longer names a cycle, for example after a removal or a reload, becomes -1
  // before the grid is rebuilt.
  if (!session_.project().WorkCycles().CycleByIndex(selected_)) selected_ = -1;
  model_->refresh();
  view_->relayout();
  // Cycle k is drawn k rows below the TCycleGrid::TitleRows title rows.
  view_->setSelectedRow(selected_ >= 0 ? TCycleGrid::TitleRows + selected_ : -1);
}

void CycleGridPage::reset() {
  view_->closeEditor();
  selected_ = -1;
  refresh();
  emit selectionChanged();
}

void CycleGridPage::select(int cycle) {
  // Clicking the already selected cycle emits nothing.
  if (cycle == selected_) return;
  selected_ = cycle;
  refresh();
  emit selectionChanged();
  emit edited();  // the time line shows the selected cycle
}

void CycleGridPage::changed() {
  session_.setModified(true);
  refresh();
  emit edited();
}

void CycleGridPage::clickCell(int row, int column) {
  TProject& project = session_.project();
  // A separate grid from the model's, built with the selection as it was before the click and used
  // only to map the click to a cycle, a phase and an action.
  const TCycleGrid grid(project, selected_);
  const int cycle = grid.CycleOfRow(row);
  if (cycle >= 0) select(cycle);
  TPhase* phase = grid.PhaseOfColumn(column);
  switch (grid.Click(row, column)) {
    case TClickAction::EditTmin:
      // The callback writes on every value change, not when the editor closes, so each step of the
      // spin box is applied and marks the project modified.
      view_->openSpin(row, column, TminRange(project, *phase, TGridKind::Main), phase->Tmin(), {}, [this, phase](int v) {
        phase->SetTmin(uint8_t(v));
        changed();
      });
      break;
    case TClickAction::EditDuration:
      view_->openSpin(row, column, grid.DurationRange(column), phase->Duration(cycle), {}, [this, phase, cycle](int v) {
        phase->SetDuration(cycle, v);
        changed();
      });
      break;
    case TClickAction::EditName: {
      TProgram* program = project.WorkCycles().CycleByIndex(cycle);
      view_->openLine(row, column, QString::fromStdString(program->Name()), kCycleNameLength,
                      [this, program](const QString& text) {
                        program->SetName(text.toStdString());
                        changed();
                      });
      break;
    }
    default: break;
  }
}

bool CycleGridPage::canAdd() const { return CanAddCycle(session_.project()); }

bool CycleGridPage::canRemove() const {
  const TCycle* c = selectedCycleObject();
  return c && CanDeleteCycle(session_.project(), c);
}

void CycleGridPage::add() {
  // The controller check runs only when one was set; without it the add goes on to canAdd.
  if (hasController_ && !hasController_()) {
    dialogs_.error(QString::fromUtf8(NoControllerText.data(), qsizetype(NoControllerText.size())));
    return;
  }
  if (!canAdd()) return;
  // Closes an open editor before the list changes, since its callback holds a phase or cycle
  // pointer into the project.
  view_->closeEditor();
  NewCycle(session_.project());
  // The new cycle is taken to be the last one, and it becomes the selection.
  selected_ = session_.project().WorkCycles().Count() - 1;
  changed();
  emit selectionChanged();
}

void CycleGridPage::remove() {
  if (!canRemove()) return;
  view_->closeEditor();
  DeleteCycle(session_.project(), selected_);
  // After a deletion the selection moves to the last remaining cycle; when none remain, Count() -
  // 1 gives -1.
  selected_ = session_.project().WorkCycles().Count() - 1;
  changed();
  emit selectionChanged();
}

}  // namespace zrx
