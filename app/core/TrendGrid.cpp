/*
 * Describes the trend grid for a view: two header rows, then per trend its name, kind, output
 * slots, red and green monitoring marks, and two sets of moment columns for the ordinary and the
 * alternative times. Cell builds the look of a cell and Action tells what a click on it may do.
 * Both use the same column helpers, so a cell shaded as unavailable also offers no action. Slot
 * columns past the third collapse to zero width unless some trend has kind 4 to 7. The free
 * helpers store edited names and move the selection and the green control along.
 */
#include "app/core/TrendGrid.h"

#include "model/Controller.h"
#include "model/Project.h"
#include "model/Text.h"
#include "model/TrendGroup.h"
#include "model/ZRXModel.h"

#include <array>

namespace zrx {
namespace {

// States of the moment columns, in column order within one set.
constexpr std::array<int, 5> kMomentStates{tpGreenBlink, tpYellow, tpRedFwd, tpRedYellow, tpGreenFwd};
constexpr int kMomentsPerSet = int(kMomentStates.size());

// The state pictures of the moment headers, as the phase grids draw them.
int StateGlyph(int state) {
  switch (state) {
    case tpGreenBlink: return 1;
    case tpYellow: return 2;
    case tpRedFwd: return 3;
    case tpRedYellow: return 4;
    case tpGreenFwd: return 0;
    default: return -1;
  }
}

// A missing output counts as not monitorable.
bool CanMonitor(const TControllerOutput* output, OutputCapability c) {
  return output && output->ModelOutput().Has(c);
}

TGridCell Header(std::string text = {}) {
  TGridCell c;
  c.Text = std::move(text);
  c.Background = kHeaderColour;
  return c;
}

}  // namespace

std::optional<TMomentColumn> MomentColumn(int column) {
  const int k = column - tcFirstMoment;
  if (k < 0 || k >= 2 * kMomentsPerSet) return std::nullopt;
  // For example, k = 7 gives kMomentStates[2], which is tpRedFwd, in the alternative set because 7
  // >= 5.
  return TMomentColumn{kMomentStates[size_t(k % kMomentsPerSet)], k >= kMomentsPerSet};
}

int SlotOfColumn(int column) {
  // -1 marks a column outside the slot block.
  return column >= tcFirstSlot && column < tcFirstSlot + SlotCount ? column - tcFirstSlot : -1;
}

TTrendGrid::TTrendGrid(const TProject& project, bool universal) : project_(project), universal_(universal) {
  // The loop stops at the first trend of kind 4 to 7. The result is fixed when the grid is built,
  // so trends added later do not change it.
  for (int i = 0; i < project.TrendCount() && !tram_; ++i) {
    const int kind = project.TrendByIndex(i)->Kind();
    tram_ = kind >= 4 && kind <= 7;
  }
}

int TTrendGrid::RowCount() const { return kTrendGridHeaderRows + project_.TrendCount(); }

int TTrendGrid::ColumnWidth(int column) const {
  if (column == tcName) return kGridTitleWidth;
  if (column == tcKind) return 29;
  // Without a tram-kind trend, slots 3 and above get zero width, which hides them.
  if (const int slot = SlotOfColumn(column); slot >= 0) return slot >= 3 && !tram_ ? 0 : 30;
  if (column == tcRedControl || column == tcGreenControl) return 30;
  return 43;
}

TTrend* TTrendGrid::TrendAt(int row) const {
  return row >= kTrendGridHeaderRows ? project_.TrendByIndex(row - kTrendGridHeaderRows) : nullptr;
}

TGridCell TTrendGrid::HeaderCell(int row, int column) const {
  if (column == tcName) return Header(row == 0 ? "Направление" : "");
  if (column == tcKind) return Header(row == 0 ? "Тип" : "");
  if (const int slot = SlotOfColumn(column); slot >= 0) {
    if (row == 0) {
      TGridCell c = Header(slot == 0 ? "Выходы" : "");
      // The title over slot 0 spans all the slot columns.
      if (slot == 0) c.Span = SlotCount;
      return c;
    }
    TGridCell c = Header();
    c.Picture = gpSlotFirst + slot;
    return c;
  }
  if (column == tcRedControl || column == tcGreenControl) {
    TGridCell c = Header(row == 0 && column == tcRedControl ? "Контроль" : "");
    // One title spans both control columns.
    if (row == 0 && column == tcRedControl) c.Span = 2;
    if (row == 1) c.Picture = column == tcRedControl ? gpRedControl : gpGreenControl;
    return c;
  }
  const std::optional<TMomentColumn> m = MomentColumn(column);
  if (!m) return Header();
  TGridCell c = Header();
  if (row == 1) {
    c.Glyph = StateGlyph(m->State);
    return c;
  }
  // Within a set, position 0 heads the three closing states and position 3 the two opening ones,
  // matching the order of kMomentStates.
  const int k = column - tcFirstMoment;
  const int inSet = k % kMomentsPerSet;
  if (inSet == 0 || inSet == 3) {
    const bool closing = inSet == 0;
    c.Picture = closing ? gpClosing : gpOpening;
    c.Span = closing ? 3 : 2;
    // Only the alternative set's title gets text beside its picture.
    if (m->Alternative) c.Text = "Универс.";
  }
  return c;
}

TGridCell TTrendGrid::Cell(int row, int column) const {
  if (row < kTrendGridHeaderRows) return HeaderCell(row, column);
  const TTrend* trend = TrendAt(row);
  TGridCell c;
  c.Background = kTrendWindowColour;
  if (!trend) return c;
  if (column == tcName) {
    c.Text = project_.TrendName(*trend);
    c.Background = kTrendTitleShade;
    return c;
  }
  if (column == tcKind) {
    c.Picture = gpKindFirst + trend->Kind();
    c.Background = kTrendTitleShade;
    return c;
  }
  if (const int slot = SlotOfColumn(column); slot >= 0) {
    // A slot the trend does not use is shaded and left empty.
    if (!trend->UsesSlot(slot)) {
      c.Background = kTrendSlotShade;
      return c;
    }
    c.Text = project_.OutputName(trend->Output(slot));
    c.Foreground = kEditableDigitsColour;
    return c;
  }
  if (column == tcRedControl) {
    if (!CanMonitor(trend->Output(osRed), ocRedMonitor)) c.Background = kTrendControlShade;
    if (trend->RedControl()) c.Picture = gpRedTick;
    return c;
  }
  if (column == tcGreenControl) {
    if (!CanMonitor(trend->Output(trend->GreenSlot()), ocGreenMonitor)) c.Background = kTrendControlShade;
    if (trend->GreenControl()) c.Picture = gpGreenTick;
    return c;
  }
  const std::optional<TMomentColumn> m = MomentColumn(column);
  if (!m) return c;
  // The shading splits the moment states by their enumeration value at tpRedFwd.
  const bool closing = m->State <= tpRedFwd;
  if (!trend->HasState(m->State)) {
    c.Background = closing ? kTrendClosingShade : kTrendOpeningShade;
    return c;
  }
  // A state the trend has but that does not last in this set shows an empty cell, which still
  // offers EditMoment.
  if (trend->StateLasts(m->State, m->Alternative)) {
    c.Text = std::to_string(m->Alternative ? trend->GetAltTProm(m->State) : trend->GetTProm(m->State));
    c.Foreground = kEditableDigitsColour;
  }
  return c;
}

TTrendCellAction TTrendGrid::Action(int row, int column) const {
  const TTrend* trend = TrendAt(row);
  if (!trend || column < 0 || column >= ColumnCount()) return TTrendCellAction::None;
  if (column == tcName) return TTrendCellAction::EditName;
  if (const int slot = SlotOfColumn(column); slot >= 0)
    return trend->UsesSlot(slot) && ColumnWidth(column) > 0 ? TTrendCellAction::ChooseOutput
                                                            : TTrendCellAction::None;
  if (column == tcRedControl)
    return CanMonitor(trend->Output(osRed), ocRedMonitor) ? TTrendCellAction::ToggleRed : TTrendCellAction::None;
  if (column == tcGreenControl)
    return CanMonitor(trend->Output(trend->GreenSlot()), ocGreenMonitor) ? TTrendCellAction::ToggleGreen
                                                                          : TTrendCellAction::None;
  const std::optional<TMomentColumn> m = MomentColumn(column);
  return m && trend->HasState(m->State) ? TTrendCellAction::EditMoment : TTrendCellAction::None;
}

std::string NameToStore(const std::string& shown, const std::string& stored, const std::string& text) {
  const std::string trimmed = Trim(text);
  // Text left equal to the shown name, ignoring surrounding blanks, keeps the stored value, so an
  // untouched edit does not write the displayed form back as the name.
  if (trimmed == Trim(shown)) return stored;
  return trimmed;
}

void ToggleGreenControl(TTrend& trend) {
  const int kind = trend.Kind();
  // Kinds outside 4 to 6 toggle only this trend; kinds 4 to 6 apply the new value to every trend
  // of the group.
  if (kind < 4 || kind > 6) {
    trend.SetGreenControl(!trend.GreenControl());
    return;
  }
  const bool on = !trend.GreenControl();
  // The new value comes from this trend, so a group whose marks differed ends up uniform.
  for (TTrend* t : trend.Group()->Trends()) t->AssignGreenControl(on);
}

int RowAfterDelete(int row, int trendCount) {
  if (trendCount <= 0) return -1;
  // The row is clamped into the trend rows; for example, row 7 with 3 trends lands on row 4, the
  // last trend, and no trends gives -1.
  return std::min(std::max(row, kTrendGridHeaderRows), kTrendGridHeaderRows + trendCount - 1);
}

}  // namespace zrx
