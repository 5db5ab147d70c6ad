#pragma once
// The working, call and special-phase grids: which column is which phase or transitional
// step, what every cell shows, and what a click on a cell does.

#include <functional>
#include <string>
#include <vector>

#include "app/core/GridLook.h"

namespace zrx {

class TPhase;
class TPhaseList;
class TProject;
class TTrend;

enum class TGridKind { Main, Special, Call1, Call2 };

// The list a grid shows.
TPhaseList& GridList(TProject& project, TGridKind kind);
const TPhaseList& GridList(const TProject& project, TGridKind kind);

struct TGridColumn {
  TPhase* Phase = nullptr;
  int Step = 0;  // 0: the phase itself; k: its k-th transitional step
};

enum class TClickAction { None, EditTmin, ToggleState, EditDuration, EditName };
enum class TContextMenu { None, PhaseMenu, StepMenu };

struct TGridClick {
  TPhase* Select = nullptr;  // the phase the click selects (none: the selection stays)
  TClickAction Action = TClickAction::None;
  const TTrend* Trend = nullptr;  // for ToggleState
};

// Directions a working grid may change: all but the ТВП call directions.
bool IsOrdinaryDirection(const TTrend& trend);
// The grid edits this phase: every working and special phase; on a call grid only the
// call's own phases, not the entry and exit phases it inherits.
bool IsEditablePhase(TGridKind kind, const TPhase& phase);

// The caption of a special phase's successor code: "КК" for 0, "пр." for 13, the pseudo-cycle
// names for 14 and 15, otherwise "Ф%d".
std::string SuccessorCaption(int code);

class TPhaseGrid {
 public:
  TPhaseGrid(const TProject& project, TGridKind kind, bool expanded, bool certified);

  int RowCount() const;
  int ColumnCount() const { return 1 + int(columns_.size()); }
  // The first direction row (2, or 3 on the special grid).
  int FirstTrendRow() const { return kind_ == TGridKind::Special ? 3 : 2; }
  // Column 1 and on; none for the title column or beyond the last.
  const TGridColumn* ColumnAt(int column) const;
  // The grid column of a phase, -1 when the grid does not show it.
  int ColumnOf(const TPhase* phase) const;
  const TTrend* TrendAt(int row) const;
  int ColumnWidth(int column) const;

  TGridCell Cell(int row, int column) const;
  TGridClick Click(int row, int column) const;
  TContextMenu RightClick(int row, int column) const;

  TGridKind Kind() const { return kind_; }
  bool Expanded() const { return expanded_; }

 private:
  TGridCell TitleCell(int row) const;
  TGridCell PhaseRowCell(const TGridColumn& c) const;
  TGridCell TminCell(const TGridColumn& c) const;

  const TProject& project_;
  const TPhaseList& list_;
  TGridKind kind_;
  bool expanded_;
  bool certified_;
  std::vector<TGridColumn> columns_;
  // The listed directions, looked up once: the project finds one by walking its groups.
  std::vector<const TTrend*> trends_;
};

// The grid as lines of text (titles first, cells padded to a common width), states as
// short letters; for the headless tool and for comparing grids in tests.
std::vector<std::string> GridText(const TPhaseGrid& grid);
// The letters GridText uses for the display codes 0..8.
std::string StateLetters(int code);

}  // namespace zrx
