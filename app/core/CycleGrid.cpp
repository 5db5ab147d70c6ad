/*
 * Lays out the work-cycle grid as cell values. Column 0 holds titles and columns 1..N the
 * project's main phases; rows 0..4 are headers and each row from 5 on is one work cycle. The
 * constructor computes each phase's start second for the selected cycle once, so Cell only reads
 * starts_. Click maps a cell to the edit it allows, and DurationRange gives the duration editor's
 * bounds.
 */
#include "app/core/CycleGrid.h"

#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {

std::string CycleRowTitle(const TProject& project, int cycle) {
  const TProgram* c = project.WorkCycles().CycleByIndex(cycle);
  return StrFormat("%s (#%d) (%s)", c ? c->Name().c_str() : "", cycle + 1,
                   CycleTimeText(project.Phases(), cycle).c_str());
}

TCycleGrid::TCycleGrid(const TProject& project, int selectedCycle)
    : project_(project), selected_(project.WorkCycles().CycleByIndex(selectedCycle) ? selectedCycle : -1) {
  int at = 0;
  for (const TPhase* p : project_.Phases().MainPhases()) {
    starts_.push_back(at);
    // Example: durations 10 and 20 with transitions 3 and 4 give starts 0 and 13.
    at += p->Duration(selected_) + p->TransitionLength();
  }
}

int TCycleGrid::RowCount() const { return TitleRows + project_.WorkCycles().Count(); }

int TCycleGrid::ColumnCount() const { return 1 + project_.Phases().MainPhases().Count(); }

TPhase* TCycleGrid::PhaseOfColumn(int column) const {
  const TPhaseList& main = project_.Phases().MainPhases();
  return column >= 1 && column <= main.Count() ? main[column - 1] : nullptr;
}

TGridCell TCycleGrid::TitleCell(int row) const {
  TGridCell cell;
  cell.Background = kHeaderColour;
  switch (row) {
    case 0: cell.Text = "Цикл"; break;
    case 1: cell.Text = "Такт"; break;
    case 2: cell.Text = "Время"; break;
    case 3: cell.Text = "Фазы"; break;
    case TminRow: cell.Text = StrFormat("Tmin (%s)", CycleTimeText(project_.Phases(), -1).c_str()); break;
    default: {
      const int cycle = CycleOfRow(row);
      cell.Text = CycleRowTitle(project_, cycle);
      cell.Background = kCellColour;
      // Anchor marks a cycle with a RefCount above zero.
      cell.Anchor = project_.WorkCycles().CycleByIndex(cycle)->RefCount() > 0;
    }
  }
  return cell;
}

TGridCell TCycleGrid::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  if (column == 0) return TitleCell(row);
  const TPhase* p = PhaseOfColumn(column);
  if (!p) return {};
  TGridCell cell;
  switch (row) {
    case 0:
      cell.Background = kHeaderColour;
      if (column == 1) {
        cell.Text = "Рабочий";
        // The header starts at column 1 and spans every phase column; the other row-0 cells keep
        // only the background.
        cell.Span = ColumnCount() - 1;
      }
      break;
    case 1:
      cell.Background = kHeaderColour;
      cell.Text = std::to_string(column);
      cell.Mono = cell.Bold = true;
      break;
    case 2: cell.Text = std::to_string(starts_[size_t(column - 1)]); break;
    case 3:
      cell.Background = kEditablePhaseColour;
      cell.Foreground = kPhaseCaptionColour;
      cell.Text = project_.Phases().PhaseLabel(p->Number(), false);
      break;
    case TminRow:
      cell.Text = std::to_string(p->Tmin());
      cell.Foreground = kEditableDigitsColour;
      break;
    default:
      cell.Text = std::to_string(p->Duration(CycleOfRow(row)));
      cell.Foreground = kEditableDigitsColour;
  }
  return cell;
}

TClickAction TCycleGrid::Click(int row, int column) const {
  // Rows 0..3 never edit. Row 4 edits Tmin, and later rows edit cycle names in column 0 or
  // durations elsewhere.
  if (row < TminRow || row >= RowCount()) return TClickAction::None;
  if (column == 0) return row > TminRow ? TClickAction::EditName : TClickAction::None;
  if (!PhaseOfColumn(column)) return TClickAction::None;
  return row == TminRow ? TClickAction::EditTmin : TClickAction::EditDuration;
}

TSpinRange TCycleGrid::DurationRange(int column) const {
  const TPhase* p = PhaseOfColumn(column);
  // Without a phase the lower bound falls back to 1.
  return {p ? int(p->Tmin()) : 1, 255};
}

}  // namespace zrx
