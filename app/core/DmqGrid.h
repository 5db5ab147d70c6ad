#pragma once
// The block table of the DMQ page: a row per lamp block, a column per position, each cell the
// output behind the position coloured by the lamp it drives.

#include "app/core/GridLook.h"

namespace zrx {

class TProject;

inline constexpr int kDmqGridHeaderRows = 1;
inline constexpr int kDmqNumberWidth = 50;
inline constexpr int kDmqPositionWidth = 90;

class TDmqGrid {
 public:
  explicit TDmqGrid(const TProject& project);

  int RowCount() const;
  // The number column and as many positions as the longest block has.
  int ColumnCount() const { return 1 + positions_; }
  int ColumnWidth(int column) const { return column == 0 ? kDmqNumberWidth : kDmqPositionWidth; }
  TGridCell Cell(int row, int column) const;
  // The block of a row and the position of a column; -1 outside.
  int BlockAt(int row) const;
  int PositionAt(int row, int column) const;

 private:
  const TProject& project_;
  int positions_ = 0;
};

}  // namespace zrx
