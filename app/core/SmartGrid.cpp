/*
 * Describes the smart-signals grid cell by cell for a view: two header rows, then one row per
 * project trend, with mark, number and kind columns before the address columns. Only trends of
 * kinds 0 to 2 get editable cells. A click on one of those cells toggles the mark or one address,
 * and the mark stays in step with whether any address is set.
 */
#include "app/core/SmartGrid.h"

#include "app/core/TrendGrid.h"
#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {

bool TakesSmartAddresses(const TTrend& trend) { return trend.Kind() <= 2; }

int TSmartGrid::RowCount() const { return kSmartGridHeaderRows + project_.TrendCount(); }

TTrend* TSmartGrid::TrendAt(int row) const {
  return row >= kSmartGridHeaderRows ? project_.TrendByIndex(row - kSmartGridHeaderRows) : nullptr;
}

TGridCell TSmartGrid::Cell(int row, int column) const {
  TGridCell c;
  const bool address = column >= kSmartFirstAddressColumn;
  if (row < kSmartGridHeaderRows) {
    c.Background = address ? kHeaderColour : kTrendTitleShade;
    if (row == 0) {
      if (column == 0) c.Text = "*";
      if (column == 1) c.Text = "№";
      if (column == 2) c.Text = "Тип";
      if (column == kSmartFirstAddressColumn) {
        c.Text = "Адреса светофоров";
        // The title spans every address column, which is 10 - 3 = 7 columns.
        c.Span = kSmartGridColumns - kSmartFirstAddressColumn;
      }
    } else if (address) {
      // The second header row numbers the addresses from 1; column 3 shows 1 and column 9 shows 7.
      c.Text = StrFormat("%d", column - kSmartFirstAddressColumn + 1);
    }
    return c;
  }
  const TTrend* trend = TrendAt(row);
  if (!trend) return c;
  if (!address) {
    c.Background = kTrendTitleShade;
    if (column == 0 && trend->SmartEnabled()) c.Picture = gpGreenTick;
    if (column == 1) c.Text = project_.TrendName(*trend);
    if (column == 2) c.Picture = gpKindFirst + trend->Kind();
    return c;
  }
  // Trends of other kinds still show their addresses, but on a shaded background.
  c.Background = TakesSmartAddresses(*trend) ? kTrendWindowColour : kTrendOpeningShade;
  if (trend->GetSmart(column - kSmartFirstAddressColumn)) c.Picture = gpGreenTick;
  return c;
}

bool TSmartGrid::Editable(int row, int column) const {
  const TTrend* trend = TrendAt(row);
  return trend && TakesSmartAddresses(*trend) && (column == 0 || (column >= kSmartFirstAddressColumn && column < kSmartGridColumns));
}

bool ClickSmartCell(TTrend& trend, int column) {
  if (!TakesSmartAddresses(trend)) return false;
  if (column == 0) {
    trend.SetSmartEnabled(!trend.SmartEnabled());
    return true;
  }
  const int slot = column - kSmartFirstAddressColumn;
  // Columns outside the slot range, such as 1 or 2, change nothing.
  if (slot < 0 || slot >= SlotCount) return false;
  trend.SetSmart(slot, !trend.GetSmart(slot));
  trend.SetSmartEnabled(trend.SmartCount() > 0);
  return true;
}

}  // namespace zrx
