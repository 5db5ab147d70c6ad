/*
 * Turns a GridSource, made of row and column counts plus cell and width callbacks, into Qt item
 * roles. refresh() asks the builder for a new source. It resets the model only when the shape
 * changed, and otherwise emits dataChanged over the whole table so the view keeps its scroll
 * position. A one-cell cache means the delegate's several role queries for one cell call the cell
 * callback once.
 */
#include "app/ui/GridModel.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>

namespace zrx {

// Splits 0xRRGGBB into channels: 0x003C73 gives (0, 60, 115).
QColor RgbColour(uint32_t rgb) { return QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

GridModel::GridModel(std::function<GridSource()> build, QObject* parent)
    : QAbstractTableModel(parent), build_(std::move(build)), source_(build_()) {}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rows; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.columns; }

// Without a width callback every column gets kGridColumnWidth.
int GridModel::columnWidth(int column) const { return source_.width ? source_.width(column) : kGridColumnWidth; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !source_.cell) return {};
  const TGridCell& c = cellAt(index.row(), index.column());
  switch (role) {
    // A cell with a glyph has no display text; the delegate paints the glyph instead.
    case Qt::DisplayRole: return c.Glyph >= 0 ? QVariant() : QVariant(QString::fromStdString(c.Text));
    case Qt::BackgroundRole: return RgbColour(c.Background);
    case Qt::ForegroundRole: return RgbColour(c.Foreground);
    case Qt::TextAlignmentRole: return int(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    case Qt::FontRole: {
      QFont f = c.Mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
      f.setBold(c.Bold);
      return f;
    }
    case GlyphRole: return c.Glyph;
    case AnchorRole: return c.Anchor;
    case SpanRole: return c.Span;
    case PictureRole: return c.Picture;
    case CornerRole: return c.Corner;
  }
  return {};
}

const TGridCell& GridModel::cellAt(int row, int column) const {
  // Only the last cell asked for is kept; asking for any other cell replaces it.
  if (row != cachedRow_ || column != cachedColumn_) {
    cached_ = source_.cell(row, column);
    cachedRow_ = row;
    cachedColumn_ = column;
  }
  return cached_;
}

void GridModel::refresh() {
  // Invalidated before rebuilding, since the cell at the same coordinates may now read
  // differently.
  cachedRow_ = cachedColumn_ = -1;
  GridSource next = build_();
  if (next.rows != source_.rows || next.columns != source_.columns) {
    beginResetModel();
    source_ = std::move(next);
    endResetModel();
    return;
  }
  source_ = std::move(next);
  // An empty grid has no valid indexes to report, so no signal is sent.
  if (source_.rows > 0 && source_.columns > 0)
    emit dataChanged(index(0, 0), index(source_.rows - 1, source_.columns - 1));
}

void GridModel::rowChanged(int row) {
  // Rows outside the grid, or a grid without columns, are ignored.
  if (row >= 0 && row < source_.rows && source_.columns > 0) emit dataChanged(index(row, 0), index(row, source_.columns - 1));
}

}  // namespace zrx
