/*
 * Lays out one phase list of the project as a grid. Column 0 holds the titles. Each phase then has
 * a main column and, except in the special grid, one column per transition step. The rows are the
 * phase label, Tmin, a successor row in the special grid only, then one row per trend. TPhaseGrid
 * snapshots the phase pointers and trends when it is built, so it must be rebuilt after phases or
 * trends change. It answers cell, click and right-click queries by row and column, and GridText
 * renders the whole grid as aligned text lines.
 */
#include "app/core/PhaseGrid.h"

#include <algorithm>

#include "model/Directions.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Transitions.h"

namespace zrx {

TPhaseList& GridList(TProject& project, TGridKind kind) {
  TPhaseStg& s = project.Phases();
  switch (kind) {
    case TGridKind::Special: return s.SpecialPhases();
    case TGridKind::Call1: return s.Call1Phases();
    case TGridKind::Call2: return s.Call2Phases();
    // Main and any value outside the listed kinds both fall through to the main list.
    case TGridKind::Main: break;
  }
  return s.MainPhases();
}

const TPhaseList& GridList(const TProject& project, TGridKind kind) {
  // The const overload reuses the mutable one and hands back a const reference, so nothing is
  // written through it.
  return GridList(const_cast<TProject&>(project), kind);
}

// A trend with no group also counts as ordinary, because dynamic_cast of a null pointer yields
// null.
bool IsOrdinaryDirection(const TTrend& trend) { return dynamic_cast<const TCall*>(trend.Group()) == nullptr; }

bool IsEditablePhase(TGridKind kind, const TPhase& phase) {
  // In call grids the entry and exit phases are read-only; every phase of the main and special
  // grids is editable.
  if (kind == TGridKind::Call1 || kind == TGridKind::Call2) return !phase.IsBoundary();
  return true;
}

std::string SuccessorCaption(int code) {
  switch (code) {
    case 0: return "КК";
    case 13: return "пр.";
    case 14: return std::string(YellowBlinkCycleName);
    case 15: return std::string(OffCycleName);
  }
  // Codes 0 and 13 to 15 have fixed captions, and any other code n reads "Фn": 3 gives "Ф3".
  return StrFormat("Ф%d", code);
}

namespace {

// The successor code a special phase shows: 0 for the all-red phase (or none), else the number.
int SuccessorCode(const TPhase& phase) {
  // An explicit successor code wins. Otherwise the next phase's number is shown, and 0 when there
  // is no next phase or it is numbered 0.
  if (phase.SuccessorCode()) return phase.SuccessorCode();
  const TPhase* next = phase.NextPhase();
  if (!next || next->Number() == 0) return 0;
  return next->Number();
}

}  // namespace

TPhaseGrid::TPhaseGrid(const TProject& project, TGridKind kind, bool expanded, bool certified)
    : project_(project), list_(GridList(project, kind)), kind_(kind), expanded_(expanded), certified_(certified) {
  // Phase A with 2 steps and phase B with none give the columns (A,0), (A,1), (A,2) and (B,0),
  // which are grid columns 1 to 4. The special grid keeps only the step-0 columns.
  for (TPhase* p : list_) {
    columns_.push_back({p, 0});
    if (kind_ == TGridKind::Special) continue;
    const int steps = p->StepCount(expanded_);
    for (int k = 1; k <= steps; ++k) columns_.push_back({p, k});
  }
  const int trends = project_.TrendCount();
  trends_.reserve(size_t(trends));
  for (int i = 0; i < trends; ++i) trends_.push_back(project_.TrendByIndex(i));
}

int TPhaseGrid::RowCount() const { return FirstTrendRow() + int(trends_.size()); }

const TGridColumn* TPhaseGrid::ColumnAt(int column) const {
  // Grid columns are 1-based because column 0 holds the titles; anything outside 1..size gives
  // null.
  if (column < 1 || column > int(columns_.size())) return nullptr;
  return &columns_[size_t(column - 1)];
}

int TPhaseGrid::ColumnOf(const TPhase* phase) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Phase == phase && columns_[i].Step == 0) return int(i) + 1;
  return -1;
}

const TTrend* TPhaseGrid::TrendAt(int row) const {
  // Rows above the first trend row, or past the last trend, give null.
  const int index = row - FirstTrendRow();
  if (index < 0 || index >= int(trends_.size())) return nullptr;
  return trends_[size_t(index)];
}

int TPhaseGrid::ColumnWidth(int column) const {
  if (column == 0) return kind_ == TGridKind::Special ? kSpecialTitleWidth : kGridTitleWidth;
  return kGridColumnWidth;
}

TGridCell TPhaseGrid::TitleCell(int row) const {
  TGridCell cell;
  cell.Background = kHeaderColour;
  if (row == 0) {
    cell.Text = "Фаза";
  } else if (row == 1) {
    cell.Text = kind_ == TGridKind::Special ? "Tmin" : "Tmin, c";
  } else if (kind_ == TGridKind::Special && row == 2) {
    cell.Text = "Перейти в";
  } else if (const TTrend* t = TrendAt(row)) {
    cell.Text = project_.TrendName(*t);
  }
  return cell;
}

TGridCell TPhaseGrid::PhaseRowCell(const TGridColumn& c) const {
  TGridCell cell;
  cell.Background = kHeaderColour;
  // Step columns pass true, so their label is drawn in the step form.
  cell.Text = project_.Phases().PhaseLabel(c.Phase->Number(), c.Step > 0);
  if (c.Step == 0) {
    cell.Foreground = kPhaseCaptionColour;
    if (IsEditablePhase(kind_, *c.Phase)) cell.Background = kEditablePhaseColour;
  }
  return cell;
}

TGridCell TPhaseGrid::TminCell(const TGridColumn& c) const {
  TGridCell cell;
  const TPhase& p = *c.Phase;
  if (c.Step == 0) {
    cell.Text = std::to_string(p.Tmin());
    if (IsEditablePhase(kind_, p)) cell.Foreground = kEditableDigitsColour;
    if (kind_ == TGridKind::Special) cell.Text += " с";
    return cell;
  }
  // Step k shows StepLength(k-1) when expanded, so step 2 reads StepLength(1); collapsed, it shows
  // the phase's total transition length.
  cell.Text = std::to_string(expanded_ ? p.StepLength(c.Step - 1) : p.TransitionLength());
  // Bit `Step` of the step flags marks the step: for step 2 bit 2 is tested, and a set bit adds a
  // bold "*". This happens only in the certified, expanded main grid.
  if (certified_ && expanded_ && kind_ == TGridKind::Main && (p.StepFlags() >> c.Step & 1u)) {
    cell.Text += "*";
    cell.Bold = true;
  }
  return cell;
}

TGridCell TPhaseGrid::Cell(int row, int column) const {
  if (column == 0) return TitleCell(row);
  const TGridColumn* c = ColumnAt(column);
  // A row or column out of range yields a default cell.
  if (!c || row < 0 || row >= RowCount()) return {};
  if (row == 0) return PhaseRowCell(*c);
  if (row == 1) return TminCell(*c);
  if (kind_ == TGridKind::Special && row == 2) {
    TGridCell cell;
    cell.Text = SuccessorCaption(SuccessorCode(*c->Phase));
    cell.Foreground = kSuccessorColour;
    return cell;
  }
  TGridCell cell;
  if (const TTrend* t = TrendAt(row)) cell.Glyph = TPromDisplayCode(*c->Phase, c->Step, expanded_, *t);
  return cell;
}

TGridClick TPhaseGrid::Click(int row, int column) const {
  const TGridColumn* c = ColumnAt(column);
  // Only main columns of editable phases react; step columns and the boundary phases of a call
  // list give an empty click.
  if (!c || c->Step != 0 || !IsEditablePhase(kind_, *c->Phase)) return {};
  TGridClick click;
  click.Select = c->Phase;
  if (row == 1) {
    click.Action = TClickAction::EditTmin;
  } else if (const TTrend* t = TrendAt(row)) {
    // The main grid toggles ordinary trends only. The special grid also needs an ordinary phase
    // type. Call grids accept ordinary trends and the trend that belongs to this list's own call.
    const bool allowed = kind_ == TGridKind::Main      ? IsOrdinaryDirection(*t)
                         : kind_ == TGridKind::Special ? IsOrdinaryDirection(*t) && c->Phase->PhaseType() == ptOrdinary
                                                       : IsOrdinaryDirection(*t) || t->Group() == list_.Call();
    if (allowed) {
      click.Action = TClickAction::ToggleState;
      click.Trend = t;
    }
  }
  return click;
}

TContextMenu TPhaseGrid::RightClick(int row, int column) const {
  const TGridColumn* c = ColumnAt(column);
  if (!c) return TContextMenu::None;
  // The phase menu appears only on the phase row of main and special grids. The step menu appears
  // on any row of a step column in the certified, expanded main grid.
  const bool numbered = kind_ == TGridKind::Main || kind_ == TGridKind::Special;
  if (row == 0 && c->Step == 0 && numbered) return TContextMenu::PhaseMenu;
  if (c->Step > 0 && expanded_ && certified_ && kind_ == TGridKind::Main) return TContextMenu::StepMenu;
  return TContextMenu::None;
}

std::string StateLetters(int code) {
  static const char* const letters[] = {"З", "З~", "Ж", "К", "КЖ", "З>", ">З", "--", "Ж~"};
  // Codes 0 to 8 index the table, and any other code reads "?".
  return code >= 0 && code <= 8 ? letters[code] : "?";
}

namespace {

size_t Utf8Width(const std::string& s) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of code
  // points: "Ф3" is 3 bytes and width 2.
  return size_t(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

// The first pass gathers every cell's text and each column's widest width, and the second pass
// pads the cells to those widths. Cells carrying a glyph are shown by their state letters.
std::vector<std::string> GridText(const TPhaseGrid& grid) {
  std::vector<std::vector<std::string>> cells(size_t(grid.RowCount()));
  std::vector<size_t> widths(size_t(grid.ColumnCount()), 0);
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColumnCount(); ++c) {
      const TGridCell cell = grid.Cell(r, c);
      std::string text = cell.Glyph >= 0 ? StateLetters(cell.Glyph) : cell.Text;
      widths[size_t(c)] = std::max(widths[size_t(c)], Utf8Width(text));
      cells[size_t(r)].push_back(std::move(text));
    }
  std::vector<std::string> lines;
  for (const auto& row : cells) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (c) line += " | ";
      // Padding uses the code-point width, so Cyrillic cells line up. The trailing spaces of the
      // last column are trimmed afterwards.
      line += row[c] + std::string(widths[c] - Utf8Width(row[c]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace zrx
