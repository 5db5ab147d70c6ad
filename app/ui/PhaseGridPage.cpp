/*
 * Shows one phase list of the project as a grid and turns clicks, context menus, Plus and Minus
 * into changes of that list. Each action builds a fresh TPhaseGrid from the project, with the
 * current expanded and certified flags, to map a row and column to a phase and an action. Every
 * edit goes through changed(), which marks the session modified, refreshes the grid and emits
 * edited for the time line. The selection is a pointer to a phase in the list, and refresh drops
 * it once the list no longer contains that phase.
 */
#include "app/ui/PhaseGridPage.h"

#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/SchemeLink.h"
#include "model/PhaseStg.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zrx {

PhaseGridPage::PhaseGridPage(ProjectSession& session, UserDialogs& dialogs, TGridKind kind, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs), kind_(kind) {
  // Each call of the source lambda builds a new TPhaseGrid and shares it through shared_ptr with
  // the cell and width callbacks, so those callbacks stay usable after the lambda returns.
  model_ = new GridModel(
      [this] {
        auto grid = std::make_shared<TPhaseGrid>(session_.project(), kind_, expanded_, certified_);
        return GridSource{grid->RowCount(), grid->ColumnCount(),
                          [grid](int r, int c) { return grid->Cell(r, c); },
                          [grid](int c) { return grid->ColumnWidth(c); }};
      },
      this);
  view_ = new GridView(model_, this);
  view_->setObjectName(kind == TGridKind::Main      ? QStringLiteral("dgPhases")
                       : kind == TGridKind::Special ? QStringLiteral("dgSpecPhases")
                       : kind == TGridKind::Call1   ? QStringLiteral("dgCall1")
                                                    : QStringLiteral("dgCall2"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // Only the two call pages carry the quick-call box.
  if (kind == TGridKind::Call1 || kind == TGridKind::Call2) {
    quickCall_ = new QCheckBox(QStringLiteral("Быстрый переход в ТВП"), this);
    quickCall_->setObjectName(kind == TGridKind::Call1 ? QStringLiteral("cbQuickCall1") : QStringLiteral("cbQuickCall2"));
    layout->addWidget(quickCall_);
    // Toggling the box writes the project option and goes through changed. The other call page
    // picks up the same option on its own refresh.
    connect(quickCall_, &QCheckBox::toggled, this, [this](bool on) {
      session_.project().SetOption(poQuickCall, on);
      changed();
    });
  }
  layout->addWidget(view_);
  layout->addStretch(1);
  connect(view_, &GridView::cellClicked, this, &PhaseGridPage::clickCell);
  connect(view_, &GridView::cellMenuRequested, this, &PhaseGridPage::openMenu);
}

void PhaseGridPage::setExpanded(bool on) {
  // An unchanged mode does nothing and leaves the editor open. A change closes any inline editor
  // before the grid is rebuilt.
  if (expanded_ == on) return;
  expanded_ = on;
  view_->closeEditor();
  refresh();
}

void PhaseGridPage::setCertified(bool on) {
  certified_ = on;
  refresh();
}

void PhaseGridPage::reset() {
  view_->closeEditor();
  selected_ = nullptr;
  refresh();
  emit selectionChanged();
}

void PhaseGridPage::refresh() {
  const TPhaseList& list = GridList(session_.project(), kind_);
  // A selected phase that is no longer in this list is dropped here, so ColumnOf is never asked
  // about it.
  if (selected_ && list.IndexOf(selected_) < 0) selected_ = nullptr;
  if (quickCall_) {
    // The blocker keeps setChecked from firing toggled, which would call changed and mark the
    // project modified.
    const QSignalBlocker quiet(quickCall_);
    quickCall_->setChecked(session_.project().HasOption(poQuickCall));
  }
  model_->refresh();
  view_->relayout();
  const TPhaseGrid grid(session_.project(), kind_, expanded_, certified_);
  // The column is looked up in a grid built after the model refresh, and -1 clears the highlight.
  view_->setSelectedColumn(selected_ ? grid.ColumnOf(selected_) : -1);
}

void PhaseGridPage::select(TPhase* phase) {
  selected_ = phase;
  const TPhaseGrid grid(session_.project(), kind_, expanded_, certified_);
  view_->setSelectedColumn(phase ? grid.ColumnOf(phase) : -1);
  if (scheme_) scheme_->showPhase(phase);
  emit selectionChanged();
}

void PhaseGridPage::changed() {
  session_.setModified(true);
  refresh();
  emit edited();
}

void PhaseGridPage::clickCell(int row, int column) {
  TProject& project = session_.project();
  const TPhaseGrid grid(project, kind_, expanded_, certified_);
  const TGridClick click = grid.Click(row, column);
  // Selection changes only for a different phase, so a second click in the same column emits no
  // selectionChanged.
  if (click.Select && click.Select != selected_) select(click.Select);
  TPhase* phase = click.Select;
  // On the special phases grid, a click on row 2 opens the successor menu below the clicked cell
  // in place of any click action.
  if (kind_ == TGridKind::Special && row == 2 && phase) {
    openMenu(row, column, view_->viewport()->mapToGlobal(view_->visualRect(model_->index(row, column)).bottomLeft()));
    return;
  }
  switch (click.Action) {
    case TClickAction::EditTmin:
      // The spin box offers TminRange for this phase and grid kind, with a seconds suffix on the
      // special grid. The chosen value is stored as uint8_t and committed through changed.
      view_->openSpin(row, column, TminRange(project, *phase, kind_), phase->Tmin(),
                      kind_ == TGridKind::Special ? QStringLiteral(" с") : QString(), [this, phase](int v) {
                        phase->SetTmin(uint8_t(v));
                        changed();
                      });
      break;
    case TClickAction::ToggleState:
      // changed runs only when ToggleState reports a change.
      if (phase->ToggleState(click.Trend)) changed();
      break;
    default: break;
  }
}

void PhaseGridPage::chooseMenuEntry(int row, int column, int tag) {
  TProject& project = session_.project();
  const TPhaseGrid grid(project, kind_, expanded_, certified_);
  // A column with no grid column entry does nothing.
  const TGridColumn* c = grid.ColumnAt(column);
  if (!c) return;
  TPhase* phase = c->Phase;
  // Row 2 of the special grid is the successor choice, matching what openMenu offered for that
  // cell.
  if (kind_ == TGridKind::Special && row == 2) {
    ApplySuccessor(project, *phase, tag);
    changed();
    return;
  }
  switch (grid.RightClick(row, column)) {
    case TContextMenu::PhaseMenu: {
      // The warning comes after changed, so the grid already shows the new number when the dialog
      // opens.
      const bool warn = ApplyPhaseNumberChoice(project.Phases(), *phase, tag);
      changed();
      if (warn) dialogs_.warning(QString::fromUtf8(HighPhaseNumberText.data(), int(HighPhaseNumberText.size())));
      break;
    }
    case TContextMenu::StepMenu:
      // The step menu ignores the tag and flips bit c->Step of the phase's step flags. For
      // example, step 3 toggles the bit of value 8.
      phase->SetStepFlags(phase->StepFlags() ^ (1u << c->Step));
      changed();
      break;
    case TContextMenu::None: break;
  }
}

void PhaseGridPage::openMenu(int row, int column, const QPoint& at) {
  TProject& project = session_.project();
  const TPhaseGrid grid(project, kind_, expanded_, certified_);
  const TGridColumn* c = grid.ColumnAt(column);
  if (!c) return;
  std::vector<TMenuEntry> entries;
  // The menu kind is chosen the same way as in chooseMenuEntry, so the tag handed back is read
  // against the same menu.
  const bool successor = kind_ == TGridKind::Special && row == 2;
  const TContextMenu kind = grid.RightClick(row, column);
  if (successor) {
    entries = SuccessorMenu(project, *c->Phase);
  } else if (kind == TContextMenu::PhaseMenu) {
    entries = PhaseNumberMenu(project.Phases(), *c->Phase, certified_);
  } else if (kind == TContextMenu::StepMenu) {
    // The single skip-step entry is checked when bit c->Step of the step flags is set, and its tag
    // 0 is not read back.
    entries.push_back({std::string(SkipStepText), 0, (c->Phase->StepFlags() >> c->Step & 1u) != 0});
  } else {
    return;
  }
  auto* menu = new QMenu(this);
  // The menu deletes itself when closed, and popup returns without waiting.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(successor ? QStringLiteral("pmSpecPhaseNextPhase")
                      : kind == TContextMenu::PhaseMenu ? QStringLiteral("pmPhaseNo")
                                                        : QStringLiteral("pmStep"));
  auto* group = new QActionGroup(menu);
  for (const TMenuEntry& e : entries) {
    if (e.SeparatorBefore) menu->addSeparator();
    QAction* a = menu->addAction(QString::fromStdString(e.Text));
    a->setCheckable(true);
    a->setChecked(e.Checked);
    a->setEnabled(e.Enabled);
    // Only the yellow-blink and off entries join the group. With ExclusiveOptional, at most one of
    // them can be checked, and neither may be.
    if (e.Tag == MaskYellowBlinkTag || e.Tag == MaskOffTag) group->addAction(a);
    const int tag = e.Tag;
    // Row, column and tag are captured by value, and chooseMenuEntry rebuilds the grid to find the
    // phase at that column when the entry is triggered.
    connect(a, &QAction::triggered, this, [this, row, column, tag] { chooseMenuEntry(row, column, tag); });
  }
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  menu->popup(at);
}

bool PhaseGridPage::canAdd() const { return true; }

// Minus needs a selection that the phase store agrees may be deleted.
bool PhaseGridPage::canRemove() const { return selected_ && session_.project().Phases().CanDelete(selected_); }

void PhaseGridPage::add() {
  TProject& project = session_.project();
  // With no check set, a controller is assumed. A refusal is shown as a warning when a controller
  // exists and as an error otherwise.
  const bool hasController = hasController_ ? hasController_() : true;
  if (const std::string refusal = PhaseAddRefusal(project, hasController); !refusal.empty()) {
    const QString text = QString::fromStdString(refusal);
    hasController ? dialogs_.warning(text) : dialogs_.error(text);
    return;
  }
  view_->closeEditor();
  TPhaseStg& store = project.Phases();
  TPhaseList& list = GridList(project, kind_);
  TPhase* added = nullptr;
  // The first Plus on an inactive call list enables the list and ignores the selection. Otherwise
  // the new phase goes after the selected one, or else at Count-1 but never below index 1. For
  // example, with Count 3 it goes at index 2, before the last phase.
  if (list.IsCallList()) {
    const bool fresh = !list.Active();
    if (fresh) {
      list.SetCallEnabled(true);
      if (scheme_ && list.Call()) scheme_->callAdded(*list.Call());
    }
    const int at = selected_ && !fresh ? list.IndexOf(selected_) + 1 : std::max(1, list.Count() - 1);
    added = list.AddPhase(at);
    if (fresh) selected_ = nullptr;
  } else {
    added = list.AddPhase(selected_ ? list.IndexOf(selected_) + 1 : list.Count());
    // Only the main list has its phase numbers normalized after an insertion.
    if (kind_ == TGridKind::Main) store.NormalizeNumbers();
  }
  store.Changed();
  select(added);
  changed();
  // The high-number warning is skipped on the special grid, and it comes after the page has been
  // refreshed.
  if (kind_ != TGridKind::Special && HighNumberWarningDue(store, added->Number()))
    dialogs_.warning(QString::fromUtf8(HighPhaseNumberText.data(), int(HighPhaseNumberText.size())));
}

void PhaseGridPage::remove() {
  if (!canRemove()) return;
  TProject& project = session_.project();
  TPhase* doomed = selected_;
  if (const std::string refusal = PhaseDeleteRefusal(project, *doomed); !refusal.empty()) {
    dialogs_.warning(QString::fromStdString(refusal));
    return;
  }
  view_->closeEditor();
  TPhaseStg& store = project.Phases();
  TPhaseList& list = GridList(project, kind_);
  const int index = list.IndexOf(doomed);
  // selected_ is cleared before DeletePhase, so no later step looks up the removed phase.
  selected_ = nullptr;
  list.DeletePhase(index);
  TPhase* next = nullptr;
  if (list.IsCallList()) {
    // A call list left with two or fewer phases is switched off and reported to the scheme.
    // Otherwise the phase now at the old index is selected, capped at Count-2 so the last phase is
    // never chosen. For example, Count 4 after deleting index 2 selects index 2.
    if (list.Count() <= 2) {
      if (scheme_ && list.Call()) scheme_->callRemoved(*list.Call());
      list.SetCallEnabled(false);
    } else {
      next = list[std::min(index, list.Count() - 2)];
    }
  } else {
    if (kind_ == TGridKind::Main) store.NormalizeNumbers();
    // Other lists select the phase that moved into the old index, or the new last phase, and an
    // emptied list leaves nothing selected.
    if (list.Count() > 0) next = list[std::min(index, list.Count() - 1)];
  }
  store.Changed();
  changed();
  // select runs after changed, so the column is looked up in the refreshed grid and
  // selectionChanged is emitted last.
  select(next);
}

}  // namespace zrx
