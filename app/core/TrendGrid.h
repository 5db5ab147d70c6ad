#pragma once
// The directions grid (Направления page): which column is which slot, check or moment, what
// every cell shows, which cells a click edits, and what the name edit stores.

#include "app/core/GridLook.h"

#include <optional>
#include <string>

namespace zrx {

class TProject;
class TTrend;

inline constexpr int kTrendGridHeaderRows = 2;
inline constexpr int kTrendGridColumns = 21;          // with universal transitional intervals
inline constexpr int kTrendGridShortColumns = 16;     // without them
inline constexpr int kTrendNameMaxLength = 40;
inline constexpr int kTrendMomentMax = 255;

// Columns, by their first index.
enum TTrendColumn : int {
  tcName = 0,
  tcKind = 1,
  tcFirstSlot = 2,   // 2..8: slots 0..6
  tcRedControl = 9,
  tcGreenControl = 10,
  tcFirstMoment = 11,  // 11..15 main set, 16..20 second set
};

inline constexpr uint32_t kTrendTitleShade = 0xDDFFFF;
inline constexpr uint32_t kTrendSlotShade = 0xEAEAFF;
inline constexpr uint32_t kTrendControlShade = 0xFFFFDD;
inline constexpr uint32_t kTrendClosingShade = 0xEAFFEA;
inline constexpr uint32_t kTrendOpeningShade = 0xFFEAEA;
inline constexpr uint32_t kTrendWindowColour = 0xFFFFFF;

enum class TTrendCellAction { None, EditName, ChooseOutput, ToggleRed, ToggleGreen, EditMoment };

// A moment column: the transitional state it edits and in which set.
struct TMomentColumn {
  int State = -1;
  bool Alternative = false;
};
// None for a column that is no moment column.
std::optional<TMomentColumn> MomentColumn(int column);
// The slot of an output column, -1 for others.
int SlotOfColumn(int column);

class TTrendGrid {
 public:
  TTrendGrid(const TProject& project, bool universal);

  int RowCount() const;
  int ColumnCount() const { return universal_ ? kTrendGridColumns : kTrendGridShortColumns; }
  int ColumnWidth(int column) const;
  // Columns 5 to 8 are shown while some listed trend is a tram's.
  bool TramColumnsShown() const { return tram_; }
  // None for the header rows and beyond the last trend.
  TTrend* TrendAt(int row) const;
  static int RowOfTrend(int trendIndex) { return trendIndex + kTrendGridHeaderRows; }

  TGridCell Cell(int row, int column) const;
  // What a left click on the cell edits; None: the row is only selected.
  TTrendCellAction Action(int row, int column) const;
  bool Editable(int row, int column) const { return Action(row, column) != TTrendCellAction::None; }

 private:
  TGridCell HeaderCell(int row, int column) const;

  const TProject& project_;
  bool universal_;
  bool tram_ = false;
};

// The name edit starts with `shown` (TrendName) over a trend whose stored name is `stored`;
// returns the name to store for the edit's current `text`: the untouched text keeps the stored
// name (so "3П" does not freeze into a fixed name), a blank text clears it.
std::string NameToStore(const std::string& shown, const std::string& stored, const std::string& text);

// Green control of a trend, as its click leaves it: for a tram trend every trend of the
// direction follows (written directly, as the combined trend has no lamp of its own).
void ToggleGreenControl(TTrend& trend);

// The selected row after deleting a direction: it stays, moved up to the last trend row; -1
// when no trend remains.
int RowAfterDelete(int row, int trendCount);

}  // namespace zrx
