/*
 * Drives the directions grid: a GridModel asks for a fresh TTrendGrid over the session's project
 * on each refresh. The grid's cell action turns a click into an inline name or moment editor, a
 * popup outputs menu, or a red or green control toggle. The selected cell lives in row_ and
 * column_ (-1 for none), and outputsMenu and chooseOutput read it, so a click selects the cell
 * before its menu acts. Changes go through edited(), which marks the session modified, redraws and
 * emits directionsChanged.
 */
#include "app/ui/TrendsPage.h"

#include "app/core/OutputsMenu.h"
#include "app/core/ProjectSession.h"
#include "app/core/TrendGrid.h"
#include "app/core/UserDialogs.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"
#include "app/ui/OutputsMenuBuilder.h"
#include "model/Directions.h"
#include "model/TrendGroup.h"

#include <algorithm>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zrx {

TrendsPage::TrendsPage(ProjectSession& session, UserDialogs& dialogs, bool certified, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs), certified_(certified) {
  model_ = new GridModel(
      [this] {
        // The cell and width callbacks hold the shared grid, so it lives as long as the source
        // that calls them.
        auto grid = std::make_shared<TTrendGrid>(session_.project(), universal());
        return GridSource{grid->RowCount(), grid->ColumnCount(), [grid](int r, int c) { return grid->Cell(r, c); },
                          [grid](int c) { return grid->ColumnWidth(c); }};
      },
      this);
  view_ = new GridView(model_, this);
  view_->setObjectName(QStringLiteral("dgTrends"));
  view_->setFrozenRows(kTrendGridHeaderRows);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  layout->addStretch(1);
  connect(view_, &GridView::cellClicked, this, &TrendsPage::clickCell);

  addMenu_ = new QMenu(this);
  addMenu_->setObjectName(QStringLiteral("pmAddTrends"));
  // Visibility is recomputed on each show because the session kind can change. The actions were
  // added in the order AddDirectionMenu returns its items, so index i matches, bounded by the
  // shorter list.
  connect(addMenu_, &QMenu::aboutToShow, this, [this] {
    const auto items = AddDirectionMenu(session_.kind());
    const auto actions = addMenu_->actions();
    for (size_t i = 0; i < items.size() && i < size_t(actions.size()); ++i) actions[qsizetype(i)]->setVisible(items[i].Visible);
  });
  for (const TAddDirectionItem& item : AddDirectionMenu(session_.kind())) {
    const int tag = item.Tag;
    QAction* a = addMenu_->addAction(QString::fromStdString(item.Caption), this, [this, tag] { addDirection(tag); });
    a->setData(tag);
  }

  connect(&session_, &ProjectSession::projectReset, this, &TrendsPage::reset);
  connect(&session_, &ProjectSession::controllersListChanged, this, &TrendsPage::refresh);
  connect(&session_, &ProjectSession::optionsChanged, this, &TrendsPage::refresh);
}

bool TrendsPage::universal() const { return session_.hasOption(poCalcTransitions); }

void TrendsPage::refresh() {
  const int count = session_.project().TrendCount();
  // When trends were removed and the selected row now lies past the last one, RowAfterDelete picks
  // a row for the new count and the column is dropped.
  if (row_ >= kTrendGridHeaderRows + count) row_ = RowAfterDelete(row_, count), column_ = -1;
  model_->refresh();
  view_->relayout();
  view_->setSelectedCell(row_, column_);
}

void TrendsPage::reset() {
  view_->closeEditor();
  row_ = column_ = -1;
  refresh();
  emit selectionChanged();
}

void TrendsPage::select(int row, int column) {
  const bool rowChanged = row != row_;
  row_ = row;
  column_ = column;
  view_->setSelectedCell(row_, column_);
  // selectionChanged fires only for a row change; moving between cells of one row stays silent.
  if (rowChanged) emit selectionChanged();
}

void TrendsPage::selectTrend(int trendIndex) {
  if (trendIndex < 0 || trendIndex >= session_.project().TrendCount()) return;
  select(TTrendGrid::RowOfTrend(trendIndex), std::max(column_, 0));
  // Column -1 would give an invalid index, so scrolling uses column 0 instead.
  view_->scrollTo(model_->index(row_, std::max(column_, 0)));
}

void TrendsPage::edited() {
  session_.setModified(true);
  model_->refresh();
  view_->relayout();
  view_->setSelectedCell(row_, column_);
  emit directionsChanged();
}

void TrendsPage::clickCell(int row, int column) {
  view_->closeEditor();
  // A click on a header row clears the selection.
  if (row < kTrendGridHeaderRows) {
    select(-1, -1);
    return;
  }
  TProject& project = session_.project();
  const TTrendGrid grid(project, universal());
  TTrend* trend = grid.TrendAt(row);
  if (!trend) return;
  const TTrendCellAction action = grid.Action(row, column);
  // A cell without an action selects only the row.
  select(row, action == TTrendCellAction::None ? -1 : column);
  switch (action) {
    case TTrendCellAction::None: break;
    case TTrendCellAction::EditName: {
      const std::string shown = project.TrendName(*trend);
      const std::string stored = trend->Name();
      view_->openLine(row, column, QString::fromStdString(shown), kTrendNameMaxLength,
                      [this, trend, shown, stored](const QString& text) {
                        // The stored form comes from NameToStore, given the shown name, the stored
                        // name and the typed text. If it equals the current name, nothing is
                        // marked modified.
                        const std::string name = NameToStore(shown, stored, text.toStdString());
                        if (name == trend->Name()) return;
                        trend->SetName(name);
                        session_.setModified(true);
                        model_->refresh();
                        emit directionsChanged();
                      });
      break;
    }
    case TTrendCellAction::ChooseOutput: {
      QMenu* menu = outputsMenu(this);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      // The menu deletes itself on closing and drops from the bottom-left corner of the clicked
      // cell, mapped from viewport to screen coordinates.
      menu->popup(view_->viewport()->mapToGlobal(view_->visualRect(model_->index(row, column)).bottomLeft()));
      break;
    }
    case TTrendCellAction::ToggleRed:
      trend->SetRedControl(!trend->RedControl());
      edited();
      break;
    case TTrendCellAction::ToggleGreen:
      ToggleGreenControl(*trend);
      edited();
      break;
    case TTrendCellAction::EditMoment: {
      const TMomentColumn m = *MomentColumn(column);
      const int value = m.Alternative ? trend->GetAltTProm(m.State) : trend->GetTProm(m.State);
      // The spin runs from 0 to kTrendMomentMax, and the chosen value is stored narrowed to
      // uint8_t.
      view_->openSpin(row, column, {0, kTrendMomentMax}, value, QString(), [this, trend, row, m](int v) {
        trend->SetTPromOf(m.State, uint8_t(v), m.Alternative);
        session_.setModified(true);
        // The ordering rule may move the trend's other moments, never another trend's.
        model_->rowChanged(row);
      });
      break;
    }
  }
}

QMenu* TrendsPage::outputsMenu(QWidget* parent) {
  TProject& project = session_.project();
  const TTrendGrid grid(project, universal());
  const TTrend* trend = grid.TrendAt(row_);
  const int slot = SlotOfColumn(column_);
  TOutputsMenu rules;
  // With no trend at the selected row, or a column that is not an output slot (SlotOfColumn below
  // 0), the menu is built from empty rules.
  if (trend && slot >= 0) rules = TrendOutputsMenu(project, *trend, slot, certified_);
  return BuildOutputsMenu(rules, parent, [this](TControllerOutput* output) { chooseOutput(output); });
}

void TrendsPage::chooseOutput(TControllerOutput* output) {
  const int slot = SlotOfColumn(column_);
  // Rows below the header map to trend indices; with 2 header rows, row 5 is trend 3.
  const int index = row_ - kTrendGridHeaderRows;
  if (slot < 0 || !session_.project().TrendByIndex(index)) return;
  session_.project().BindOutput(index, slot, output);
  edited();
}

void TrendsPage::addDirection(int tag) {
  TProject& project = session_.project();
  if (!project.CanAddTrendGroup()) return;
  view_->closeEditor();
  // The LED-light entry of a new LED-light direction comes with it.
  const int first = project.AddTrendGroup(TrendKindForTag(tag));
  // The new group's first trend is selected with no column, and edited() then redraws with that
  // selection.
  select(TTrendGrid::RowOfTrend(first), -1);
  edited();
  emit selectionChanged();
}

bool TrendsPage::canAdd() const { return session_.project().CanAddTrendGroup(); }

bool TrendsPage::canRemove() const {
  const TTrendGrid grid(session_.project(), universal());
  return CanDeleteTrend(grid.TrendAt(row_));
}

void TrendsPage::add() {
  // A project of a non-controller kind counts as having a controller. Otherwise at least one
  // controller is needed before TrendAddRefusal lets adding go on, and any refusal is shown as an
  // error.
  const bool hasController = !IsControllerKind(session_.kind()) || session_.project().Controllers().Count() > 0;
  if (const std::string refusal = TrendAddRefusal(hasController); !refusal.empty()) {
    dialogs_.error(QString::fromStdString(refusal));
    return;
  }
  if (!canAdd()) return;
  // Without a set place, the menu opens at the mouse cursor.
  addMenu_->popup(menuPlace_ ? menuPlace_() : QCursor::pos());
}

void TrendsPage::remove() {
  if (!canRemove()) return;
  // Any open editor is closed first, since a name editor's callback holds a pointer to a trend.
  view_->closeEditor();
  TProject& project = session_.project();
  // The LED-light entry of the direction goes with it.
  project.DeleteTrendGroup(row_ - kTrendGridHeaderRows);
  // The row is recomputed against the trend count after the deletion.
  row_ = RowAfterDelete(row_, project.TrendCount());
  column_ = -1;
  edited();
  emit selectionChanged();
}

}  // namespace zrx
