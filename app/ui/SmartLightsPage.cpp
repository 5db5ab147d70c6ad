/*
 * Shows the smart-lights grid of the session's project in a GridView and turns clicks on editable
 * cells into changes that mark the project modified. The page keeps only the selected row. The
 * grid data comes from the factory lambda, which builds a new TSmartGrid from the project on each
 * call.
 */
#include "app/ui/SmartLightsPage.h"

#include "app/core/ProjectSession.h"
#include "app/core/SmartGrid.h"
#include "app/ui/GridModel.h"
#include "app/ui/GridView.h"

#include <QVBoxLayout>
#include <memory>

namespace zrx {

SmartLightsPage::SmartLightsPage(ProjectSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  model_ = new GridModel(
      [this] {
        // The shared pointer is captured by the cell and width lambdas, so the grid lives as long
        // as the GridSource that reads it.
        auto grid = std::make_shared<TSmartGrid>(session_.project());
        return GridSource{grid->RowCount(), grid->ColumnCount(), [grid](int r, int c) { return grid->Cell(r, c); },
                          [grid](int c) { return grid->ColumnWidth(c); }};
      },
      this);
  view_ = new GridView(model_, this);
  view_->setObjectName(QStringLiteral("dgSmartSO"));
  view_->setFrozenRows(kSmartGridHeaderRows);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  layout->addStretch(1);
  connect(view_, &GridView::cellClicked, this, &SmartLightsPage::clickCell);
  connect(&session_, &ProjectSession::projectReset, this, [this] {
    row_ = -1;
    refresh();
  });
  connect(&session_, &ProjectSession::controllersListChanged, this, &SmartLightsPage::refresh);
}

void SmartLightsPage::refresh() {
  // A row past the header rows plus the trend count no longer names a trend, and it is dropped.
  if (row_ >= kSmartGridHeaderRows + session_.project().TrendCount()) row_ = -1;
  model_->refresh();
  view_->relayout();
  view_->setSelectedCell(row_, -1);
}

void SmartLightsPage::clickCell(int row, int column) {
  const TSmartGrid grid(session_.project());
  TTrend* trend = grid.TrendAt(row);
  // A row with no trend clears the selection; a cell that is not editable keeps only the row
  // selected.
  row_ = trend ? row : -1;
  const bool edit = grid.Editable(row, column);
  if (edit && ClickSmartCell(*trend, column)) session_.setModified(true);
  model_->refresh();
  view_->setSelectedCell(row_, edit ? column : -1);
}

}  // namespace zrx
