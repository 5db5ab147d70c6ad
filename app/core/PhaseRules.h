#pragma once
// What the phase and cycle editors allow: spin ranges, the refusals of Plus and Minus, the
// phase-number and mask menu, the successor menu of special phases and the phase list of
// the extended cycle editor.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/PhaseGrid.h"

namespace zrx {

class TCycle;
class TPhaseStg;
class TProgram;

inline constexpr std::string_view NoControllerText = "Не выбрана модель контроллера!";
inline constexpr std::string_view PhaseNumbersExhaustedText = "Нельзя добавить фазу: все номера фаз заняты.";
inline constexpr std::string_view PhaseInCycleText =
    "Нельзя удалить фазу %s, пока она используется в рабочем цикле (циклах).";
inline constexpr std::string_view PhaseOnDetectorsText =
    "Нельзя удалить фазу %s, пока она привязана к датчикам адаптивного управления.";
inline constexpr std::string_view HighPhaseNumberText =
    "Внимание! Фазы с номерами 16..31 не могут быть вызваны системой АСУДД.\r\n"
    "Они могут использоваться только для локального управления.";
inline constexpr std::string_view SkipStepText = "Пропускать во всех циклах, кроме особого";

// A file and an image hold at most this many ordinary work cycles.
inline constexpr int MaxOrdinaryCycles = 255;
// The internal model identifier whose phases may last 0 s.
inline constexpr int ZeroTminModelID = 16;

struct TSpinRange {
  int Min = 0;
  int Max = 0;
  bool operator==(const TSpinRange&) const = default;
};

// An editor opened on a stored value outside its range shows it: the range grows to hold it.
TSpinRange Widened(TSpinRange range, int value);

// 0 when the first controller's model has the internal identifier 16, else 1.
int MinTmin(const TProject& project);
// The minimum-time spin of a grid (the cycle grid and the programs use the working grid's):
// 255 (254 for special phases), or with the extended year plan the phase's shortest item.
TSpinRange TminRange(const TProject& project, const TPhase& phase, TGridKind kind);

// Plus on a phase grid: empty when allowed, else the message. `hasController` is false for a
// controller project without a controller.
std::string PhaseAddRefusal(const TProject& project, bool hasController);
// Minus on a phase grid: empty when allowed. A phase some work cycle runs, or one that
// adaptive-control detectors are aimed at, stays.
std::string PhaseDeleteRefusal(const TProject& project, const TPhase& phase);

// Cycles: how many a project may hold, and whether one may go (a day plan uses it, or it is
// the reserve cycle of the extended form).
int MaxCycles(const TProject& project);
bool CanAddCycle(const TProject& project);
bool CanDeleteCycle(const TProject& project, const TCycle* cycle);
// Phases one extended cycle may hold.
bool CanAddProgramPhase(const TProgram& cycle);

// ---- Menus ----

struct TMenuEntry {
  std::string Text;
  int Tag = 0;
  bool Checked = false;
  bool Enabled = true;
  bool SeparatorBefore = false;
  bool operator==(const TMenuEntry&) const = default;
};

inline constexpr int MaskYellowBlinkTag = 101;
inline constexpr int MaskOffTag = 102;

// pmPhaseNo: with "Certified" the numbers 1..31 (without 13..15), then the two masks.
std::vector<TMenuEntry> PhaseNumberMenu(const TPhaseStg& store, const TPhase& phase, bool certified);
// Applies a choice of PhaseNumberMenu; true when the 16..31 warning is due.
bool ApplyPhaseNumberChoice(TPhaseStg& store, TPhase& phase, int tag);
// After a renumbering to `number`: fewer than 13 phases, or this is the only one in 16..31.
bool HighNumberWarningDue(const TPhaseStg& store, int number);

// pmSpecPhaseNextPhase: "КК", the working phases, the inner call phases (unless the extended
// year plan runs on a model without ТВП there) and the special phases; tags are numbers.
std::vector<TMenuEntry> SuccessorMenu(const TProject& project, const TPhase& phase);
// Sets a special phase's successor from a menu tag (0: the all-red phase).
void ApplySuccessor(TProject& project, TPhase& phase, int tag);
// The phases the extended cycle editor offers: as the successor menu without "КК"; the
// entries' tags index `phases`.
std::vector<TMenuEntry> ProgramPhaseMenu(const TProject& project, std::vector<TPhase*>& phases);

}  // namespace zrx
