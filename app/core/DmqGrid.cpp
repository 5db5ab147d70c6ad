/*
 * Builds the cells of the DMQ block table on demand from the project's DMQ settings: one header
 * row, then a row per block, with a number column followed by position columns. The column count
 * is fixed once in the constructor from the longest block, while rows and cells are read from the
 * project at each call. The project is held by reference and must outlive the grid.
 */
#include "app/core/DmqGrid.h"

#include "model/Controller.h"
#include "model/DMQSettings.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/ZRXModel.h"

#include <algorithm>

namespace zrx {

TDmqGrid::TDmqGrid(const TProject& project) : project_(project) {
  const TDMQSettings& s = project.DmqSettings();
  // Blocks of 3 and 5 outputs give positions_ 5 and so six columns; with no blocks it stays 0 and
  // only the number column remains.
  for (int b = 0; b < s.BlockCount(); ++b) positions_ = std::max(positions_, s.Block(b).Count());
}

int TDmqGrid::RowCount() const { return kDmqGridHeaderRows + project_.DmqSettings().BlockCount(); }

int TDmqGrid::BlockAt(int row) const {
  const int b = row - kDmqGridHeaderRows;
  return b >= 0 && b < project_.DmqSettings().BlockCount() ? b : -1;
}

int TDmqGrid::PositionAt(int row, int column) const {
  const int b = BlockAt(row);
  // Column 0 and columns past this block's own length give -1. With blocks of 3 and 5, row 1
  // (block 0) at column 4 gives -1 and paints as a blank white cell.
  return b >= 0 && column >= 1 && column - 1 < project_.DmqSettings().Block(b).Count() ? column - 1 : -1;
}

TGridCell TDmqGrid::Cell(int row, int column) const {
  TGridCell c;
  c.Background = kWhiteColour;
  if (row < kDmqGridHeaderRows) {
    c.Background = kHeaderColour;
    c.Text = column == 0 ? "№\\Вых." : StrFormat("%d", column);
    return c;
  }
  const int block = BlockAt(row);
  if (column == 0) {
    c.Background = DmqNumberColumnColour;
    c.Text = StrFormat("%d", block + 1);
    return c;
  }
  const int position = PositionAt(row, column);
  if (position < 0) return c;
  const TDMQBlock& b = project_.DmqSettings().Block(block);
  const TControllerOutput* output = b.Output(position);
  c.Text = DmqCellText(project_, output);
  if (const auto colour = DmqCellColour(output)) {
    c.Background = *colour;
    // Text on a black cell is switched to white so it stays readable.
    if (*colour == 0x000000) c.Foreground = kWhiteColour;
  }
  if (output) c.Picture = gpCapabilityFirst + output->ModelOutput().Capabilities;
  c.Corner = b.IsDimmed(position);
  return c;
}

}  // namespace zrx
