#pragma once
// The thin view of an editor grid: draws the cells of a GridModel (state glyphs, anchor, the
// frame of the selected column), reports clicks, and floats one inline editor over a cell.

#include "app/core/PhaseRules.h"

#include <QTableView>
#include <functional>

class QLineEdit;
class QSpinBox;

namespace zrx {

class GridModel;

class GridView : public QTableView {
  Q_OBJECT

 public:
  explicit GridView(GridModel* model, QWidget* parent = nullptr);

  GridModel* gridModel() const { return model_; }
  // Sizes rows and columns after the model changed and fits the view to its content.
  void relayout();
  void setSelectedColumn(int column);
  // The first rows stay in place while the rest scrolls (only when there is more to scroll).
  void setFrozenRows(int rows);
  bool frozenShown() const;
  int selectedColumn() const { return selectedColumn_; }
  // The cycle grid frames its selected row the same way.
  void setSelectedRow(int row);
  // Grids that select cells rather than columns: the row is highlighted, the cell framed.
  void setSelectedCell(int row, int column);
  // True after setSelectedCell: the selected row is highlighted and one cell framed.
  bool cellMode() const { return cellMode_; }
  int selectedRow() const { return selectedRow_; }

  // An editor over the cell, applied live; a value outside the range widens it.
  QSpinBox* openSpin(int row, int column, TSpinRange range, int value, const QString& suffix,
                     std::function<void(int)> apply);
  QLineEdit* openLine(int row, int column, const QString& text, int maxLength, std::function<void(const QString&)> apply);
  QWidget* inlineEditor() const { return editor_; }
  void closeEditor();

  // The whole table at its content size, for the clipboard.
  QImage renderTable() const;

  // The content size: the page's layout may give less, and scroll bars appear.
  QSize sizeHint() const override { return contentSize(); }

 signals:
  void cellClicked(int row, int column);
  void cellMenuRequested(int row, int column, const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void place(QWidget* editor, int row, int column);
  QSize contentSize() const;

  GridModel* model_;
  int selectedColumn_ = -1;
  int selectedRow_ = -1;
  int frozenRows_ = 0;
  QTableView* frozen_ = nullptr;
  void placeFrozen();
  void fitWidth();
  bool cellMode_ = false;
  QWidget* editor_ = nullptr;
};

}  // namespace zrx
