#pragma once
// The work-cycle grid of the ordinary form: five title rows over the working phases, then
// one row per work cycle with the phases' durations in it.

#include <vector>

#include "app/core/PhaseRules.h"

namespace zrx {

class TProgram;

class TCycleGrid {
 public:
  static constexpr int TitleRows = 5;
  static constexpr int TminRow = 4;

  // `selectedCycle` is the cycle whose start times row 2 shows (-1: the minimal cycle).
  TCycleGrid(const TProject& project, int selectedCycle);

  int RowCount() const;
  int ColumnCount() const;
  // The work cycle of a row, -1 for a title row.
  int CycleOfRow(int row) const { return row >= TitleRows ? row - TitleRows : -1; }
  TPhase* PhaseOfColumn(int column) const;
  int ColumnWidth(int column) const { return column == 0 ? kGridTitleWidth : kGridColumnWidth; }

  TGridCell Cell(int row, int column) const;
  TClickAction Click(int row, int column) const;
  // The duration spin of a cycle cell: from the phase's Tmin to 255.
  TSpinRange DurationRange(int column) const;

 private:
  TGridCell TitleCell(int row) const;

  const TProject& project_;
  int selected_;
  std::vector<int> starts_;  // start second of each phase in the shown cycle
};

// "%s (#%d) (%s)": name, 1-based number, length of an ordinary cycle.
std::string CycleRowTitle(const TProject& project, int cycle);

}  // namespace zrx
