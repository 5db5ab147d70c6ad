/*
 * Shows the project's work cycles as a two-level grid: a row is a cycle (Item −1) or one phase
 * item in it, addressed by indices that each function resolves again through WorkCycles. An index
 * out of range therefore gives an empty cell, no editor or no change. ProgramCell picks the text
 * and colours, ProgramEditAt picks the editor, its current value and its range, and
 * ApplyProgramValue goes back through ProgramEditAt, so a value is written only inside the range
 * that editor offered. The Plus and Minus helpers add or delete cycles and phase items and return
 * the row that should take the selection. Cycle 0 under poExtendedYearPlan is refused by each
 * editing path.
 */
#include "app/core/ProgramTree.h"

#include <algorithm>

#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {

std::string ProgramColumnTitle(int column) {
  static const char* const titles[] = {"№", "Цикл/Фаза", "Tmin (с)", "Смещ./Длит. (с)"};
  // pcCount is 4, the size of both tables; a column outside 0..3 gets an empty title, and a width
  // of 0 below.
  return column >= 0 && column < pcCount ? titles[column] : "";
}

int ProgramColumnWidth(int column) {
  static const int widths[] = {50, 210, 100, 100};
  return column >= 0 && column < pcCount ? widths[column] : 0;
}

// Without the extended-plan option, cycle 0 is an ordinary editable cycle.
bool IsBaseCycle(const TProject& project, int cycle) { return project.HasOption(poExtendedYearPlan) && cycle == 0; }

namespace {

const TProgramPhase* ItemOf(const TProject& project, TProgramRow row) {
  const TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  // Null when either the cycle or the item index is out of range.
  return cycle && row.Item >= 0 && row.Item < cycle->Count() ? cycle->Item(row.Item) : nullptr;
}

std::string ListSuffix(const TPhase& phase) {
  // A phase with no owner is treated as the main list; the main list, and any kind not listed,
  // adds no suffix.
  switch (phase.Owner() ? phase.Owner()->ListKind() : uint8_t{plMain}) {
    case plSpecial: return " (спецфаза)";
    case plCall1: return " (ТВП1)";
    case plCall2: return " (ТВП2)";
  }
  return {};
}

TGridKind GridKindOf(const TPhase& phase) {
  return phase.Owner() && phase.Owner()->ListKind() == plSpecial ? TGridKind::Special : TGridKind::Main;
}

TGridCell CycleRowCell(const TProject& project, const TProgram& cycle, int index, int column) {
  TGridCell cell;
  const bool base = IsBaseCycle(project, index);
  cell.Background = base ? kHeaderColour : kWhiteColour;
  // The Tmin column of a cycle row is never drawn as editable, and nothing is on the reserve
  // cycle.
  if (!base && column != pcTmin) cell.Foreground = kEditableDigitsColour;
  switch (column) {
    case pcNumber: cell.Text = std::to_string(project.WorkCycles().CycleNumber(&cycle, true)); break;
    case pcName: {
      // The name column shows CycleLength with false; the Tmin column below shows it with true.
      const int length = CycleLength(cycle, false);
      cell.Text = StrFormat("%s [%d c]", cycle.Name().c_str(), length);
      cell.Highlight = base;
      cell.Anchor = cycle.RefCount() > 0;
      // For example, a length of 300 gives the caption colour, clears the reserve highlight and
      // puts 300 into the hint, because the image keeps the length in one byte.
      if (length > MaxImageCycleLength) {
        cell.Foreground = kPhaseCaptionColour;
        cell.Highlight = false;
        cell.Hint = StrFormat(std::string(LongCycleHint).c_str(), length);
      }
      break;
    }
    case pcTmin: cell.Text = StrFormat("[%d c]", CycleLength(cycle, true)); break;
    case pcValue: cell.Text = StrFormat("[%d]", int(cycle.Offset())); break;
  }
  return cell;
}

TGridCell PhaseRowCell(const TProject& project, const TProgramPhase& item, TProgramRow row, int column) {
  TGridCell cell;
  const bool base = IsBaseCycle(project, row.Cycle);
  cell.Background = base ? kHeaderColour : kWhiteColour;
  const TPhase* phase = item.Phase();
  switch (column) {
    // Shown from 1: item 0 reads "1".
    case pcNumber: cell.Text = std::to_string(row.Item + 1); break;
    case pcName:
      // An item with no phase shows "?" and leaves Tmin blank, and ProgramEditAt offers it no
      // editor.
      cell.Text = phase ? project.Phases().PhaseLabel(phase->Number(), false) + ListSuffix(*phase) : "?";
      break;
    case pcTmin: cell.Text = phase ? std::to_string(phase->Tmin()) : ""; break;
    case pcValue: cell.Text = std::to_string(item.Duration()); break;
  }
  if (!base && (column == pcTmin || column == pcValue)) cell.Foreground = kEditableDigitsColour;
  return cell;
}

}  // namespace

TGridCell ProgramCell(const TProject& project, TProgramRow row, int column) {
  const TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  // An unknown cycle gives a default cell; a bad item index does the same further down.
  if (!cycle) return {};
  if (row.IsCycle()) return CycleRowCell(project, *cycle, row.Cycle, column);
  const TProgramPhase* item = ItemOf(project, row);
  return item ? PhaseRowCell(project, *item, row, column) : TGridCell{};
}

TProgramEdit ProgramEditAt(const TProject& project, TProgramRow row, int column) {
  const TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  // The reserve cycle and its phases get no editor at all.
  if (!cycle || IsBaseCycle(project, row.Cycle)) return {};
  TProgramEdit e;
  if (row.IsCycle()) {
    // The name editor carries no value or range; the number and Tmin columns of a cycle row get
    // None.
    if (column == pcName) {
      e.Kind = TProgramEditKind::Name;
    } else if (column == pcValue) {
      e.Kind = TProgramEditKind::Offset;
      e.Value = cycle->Offset();
      // The range is widened to the stored value, so an offset stored outside the limits can still
      // be shown and kept.
      e.Range = Widened({MinCycleOffset, MaxCycleOffset}, e.Value);
    }
    return e;
  }
  const TProgramPhase* item = ItemOf(project, row);
  const TPhase* phase = item ? item->Phase() : nullptr;
  if (!phase) return {};
  if (column == pcTmin) {
    e.Kind = TProgramEditKind::Tmin;
    e.Value = phase->Tmin();
    e.Range = Widened(TminRange(project, *phase, GridKindOf(*phase)), e.Value);
  } else if (column == pcValue) {
    e.Kind = TProgramEditKind::Duration;
    e.Value = item->Duration();
    // A phase may not run shorter than its own Tmin.
    e.Range = Widened({phase->Tmin(), MaxProgramPhaseDuration}, e.Value);
  }
  return e;
}

bool ApplyProgramValue(TProject& project, TProgramRow row, int column, int value) {
  const TProgramEdit e = ProgramEditAt(project, row, column);
  // Names go through ApplyProgramName, since they carry no number.
  if (e.Kind == TProgramEditKind::None || e.Kind == TProgramEditKind::Name) return false;
  // For example, a Duration range starting at a Tmin of 5 refuses 3 and changes nothing.
  if (value < e.Range.Min || value > e.Range.Max) return false;
  // Not null: ProgramEditAt gave a kind only after resolving this cycle and, for phase rows, the
  // item and its phase.
  TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  switch (e.Kind) {
    case TProgramEditKind::Offset: cycle->SetOffset(int16_t(value)); break;
    // Tmin is written on the phase the item refers to, not on the item.
    case TProgramEditKind::Tmin: cycle->Item(row.Item)->Phase()->SetTmin(uint8_t(value)); break;
    case TProgramEditKind::Duration: cycle->Item(row.Item)->SetDuration(uint16_t(value)); break;
    default: return false;
  }
  return true;
}

void ApplyProgramName(TProject& project, int cycle, const std::string& name) {
  if (IsBaseCycle(project, cycle)) return;
  if (TProgram* c = project.WorkCycles().CycleByIndex(cycle)) c->SetName(name);
}

std::vector<TMenuEntry> ProgramPlusMenu(const TProject& project, TProgramRow selected, std::vector<TPhase*>& phases) {
  // The first entry is always "add cycle", and it is turned off when CanAddCycle refuses.
  std::vector<TMenuEntry> menu{{std::string(AddCycleText), AddCycleTag, false, CanAddCycle(project)}};
  // Cleared before any return, so after an early return no stale phase is left behind.
  phases.clear();
  const TProgram* cycle = project.WorkCycles().CycleByIndex(selected.Cycle);
  if (!cycle || IsBaseCycle(project, selected.Cycle)) return menu;
  std::vector<TMenuEntry> list = ProgramPhaseMenu(project, phases);
  // All phase entries are on or off together, depending on whether the cycle can take one more;
  // only the first gets a separator.
  for (size_t i = 0; i < list.size(); ++i) {
    list[i].Enabled = CanAddProgramPhase(*cycle);
    list[i].SeparatorBefore = i == 0;
    menu.push_back(list[i]);
  }
  return menu;
}

TProgramRow AddProgramCycle(TProject& project) {
  if (!CanAddCycle(project)) return {};
  NewCycle(project);
  // The cycle row of the last cycle in the list.
  return {project.WorkCycles().Count() - 1, -1};
}

TProgramRow AddProgramPhase(TProject& project, TProgramRow selected, TPhase* phase) {
  TProgram* cycle = project.WorkCycles().CycleByIndex(selected.Cycle);
  if (!cycle || !phase || IsBaseCycle(project, selected.Cycle) || !CanAddProgramPhase(*cycle)) return {};
  // For example, with item 2 selected in a five-item cycle the phase goes to 3; a cycle row (Item
  // −1) or a stale index puts it at the end.
  const int at = selected.Item >= 0 && selected.Item < cycle->Count() ? selected.Item + 1 : cycle->Count();
  TProgramPhase* item = InsertItemAt(*cycle, at, phase);
  if (!item) return {};
  // A new item lasts its phase's Tmin, the lowest value its Duration editor allows.
  item->SetDuration(phase->Tmin());
  // Read back from the cycle rather than taken from `at`.
  return {selected.Cycle, cycle->IndexOfItem(item)};
}

bool CanDeleteProgramRow(const TProject& project, TProgramRow row) {
  const TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  if (!cycle || IsBaseCycle(project, row.Cycle)) return false;
  if (row.IsCycle()) return CanDeleteCycle(project, cycle);
  // Here Item is at least 0, because the cycle resolved and the row is not a cycle row.
  return row.Item < cycle->Count();
}

TProgramRow DeleteProgramRow(TProject& project, TProgramRow row) {
  if (!CanDeleteProgramRow(project, row)) return row;
  if (row.IsCycle()) {
    DeleteCycle(project, row.Cycle);
    const int left = project.WorkCycles().Count();
    // For example, deleting cycle 3 of 4 leaves 3 and focuses cycle 2; with none left the row is
    // {−1, −1}.
    return left > 0 ? TProgramRow{std::min(row.Cycle, left - 1), -1} : TProgramRow{};
  }
  TProgram* cycle = project.WorkCycles().CycleByIndex(row.Cycle);
  cycle->DeleteItem(row.Item);
  // When the last item goes, the cycle row takes the focus; otherwise the same index, clamped:
  // deleting item 4 of 5 gives item 3.
  if (cycle->Count() == 0) return {row.Cycle, -1};
  return {row.Cycle, std::min(row.Item, cycle->Count() - 1)};
}

}  // namespace zrx
