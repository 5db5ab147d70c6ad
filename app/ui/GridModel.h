#pragma once
// A table model over one of the editors' grid rules (phase, special, call or cycle grid). The
// rules are rebuilt from the project on refresh(); the model only turns cells into roles.

#include "app/core/GridLook.h"

#include <QAbstractTableModel>
#include <functional>

namespace zrx {

// What the model asks of a grid.
struct GridSource {
  int rows = 0;
  int columns = 0;
  std::function<TGridCell(int row, int column)> cell;
  std::function<int(int column)> width;
};

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role { GlyphRole = Qt::UserRole + 1, AnchorRole, SpanRole, PictureRole, CornerRole };

  // `build` makes a fresh source from the current project.
  explicit GridModel(std::function<GridSource()> build, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int columnWidth(int column) const;
  // Asks the rules again; the view keeps its scroll position.
  void refresh();
  // Only one row's values changed (the rules read the project as it is now).
  void rowChanged(int row);

 private:
  const TGridCell& cellAt(int row, int column) const;

  std::function<GridSource()> build_;
  GridSource source_;
  // The painter asks for several roles of one cell in a row: the rules answer once.
  mutable int cachedRow_ = -1, cachedColumn_ = -1;
  mutable TGridCell cached_;
};

QColor RgbColour(uint32_t rgb);

}  // namespace zrx
