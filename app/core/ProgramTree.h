#pragma once
// The extended cycle editor: a tree of the work cycles of the extended form with their phases,
// what each cell shows, which editor a click opens, and Plus/Minus. The first cycle is the
// reserve cycle; it is shown but never edited.

#include <string>
#include <string_view>
#include <vector>

#include "app/core/PhaseRules.h"

namespace zrx {

class TProgram;
class TProgramPhase;

inline constexpr std::string_view ProgramsTitle = "  Циклы расширенного годового плана";
inline constexpr std::string_view AddCycleText = "Добавить цикл";
inline constexpr std::string_view AddPhaseHint = "Добавить фазу";
// The image holds a cycle's length in a byte.
inline constexpr int MaxImageCycleLength = 255;
inline constexpr std::string_view LongCycleHint =
    "Цикл длится %d с, а в расширенном годовом плане длительность цикла не может превышать 255 с: "
    "такой цикл не поместится в конфигурацию.";

enum TProgramColumn { pcNumber, pcName, pcTmin, pcValue, pcCount };
std::string ProgramColumnTitle(int column);
int ProgramColumnWidth(int column);

// A row of the tree: a cycle (Item −1) or one of its phases.
struct TProgramRow {
  int Cycle = -1;
  int Item = -1;
  bool IsCycle() const { return Cycle >= 0 && Item < 0; }
  bool operator==(const TProgramRow&) const = default;
};

// The reserve cycle of the extended form: shown, never edited or deleted.
bool IsBaseCycle(const TProject& project, int cycle);

TGridCell ProgramCell(const TProject& project, TProgramRow row, int column);

enum class TProgramEditKind { None, Name, Tmin, Offset, Duration };
struct TProgramEdit {
  TProgramEditKind Kind = TProgramEditKind::None;
  TSpinRange Range;  // widened to hold the stored value
  int Value = 0;
};
// What a click on the cell opens.
TProgramEdit ProgramEditAt(const TProject& project, TProgramRow row, int column);
// A spin value for the cell; false (nothing changed) outside what its editor offers.
bool ApplyProgramValue(TProject& project, TProgramRow row, int column, int value);
void ApplyProgramName(TProject& project, int cycle, const std::string& name);

// Plus: "Добавить цикл" (tag −1, off at the limit) and, when a cycle other than the reserve
// is selected, the phases it may run (tags index `phases`; off when the cycle is full).
inline constexpr int AddCycleTag = -1;
std::vector<TMenuEntry> ProgramPlusMenu(const TProject& project, TProgramRow selected, std::vector<TPhase*>& phases);
// The new row, or none (Cycle −1) when refused.
TProgramRow AddProgramCycle(TProject& project);
// After the selected phase row, or at the end of the selected cycle; it lasts its Tmin.
TProgramRow AddProgramPhase(TProject& project, TProgramRow selected, TPhase* phase);

// Minus: a cycle no day plan uses, or a phase of a cycle; never the reserve cycle or its phases.
bool CanDeleteProgramRow(const TProject& project, TProgramRow row);
// The row that takes the focus afterwards (Cycle −1: none); nothing happens when refused.
TProgramRow DeleteProgramRow(TProject& project, TProgramRow row);

}  // namespace zrx
