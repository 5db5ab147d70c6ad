#pragma once
// The smart-signals grid (Умные светофоры page): a row per listed trend with its enable mark
// and the seven signal-head addresses, and what a click on a cell changes.

#include "app/core/GridLook.h"

namespace zrx {

class TProject;
class TTrend;

inline constexpr int kSmartGridColumns = 10;
inline constexpr int kSmartGridHeaderRows = 2;
inline constexpr int kSmartFirstAddressColumn = 3;

class TSmartGrid {
 public:
  explicit TSmartGrid(const TProject& project) : project_(project) {}

  int RowCount() const;
  int ColumnCount() const { return kSmartGridColumns; }
  int ColumnWidth(int) const { return 30; }
  TTrend* TrendAt(int row) const;

  TGridCell Cell(int row, int column) const;
  // Only transport and pedestrian trends, only the mark and the addresses.
  bool Editable(int row, int column) const;

 private:
  const TProject& project_;
};

// A left click on an editable cell: column 0 inverts the mark; an address column inverts the
// address and the mark follows whether any address is set. Returns whether the trend changed.
bool ClickSmartCell(TTrend& trend, int column);

// Whether the trend's kind may carry smart addresses (kinds 0, 1 and 2).
bool TakesSmartAddresses(const TTrend& trend);

}  // namespace zrx
