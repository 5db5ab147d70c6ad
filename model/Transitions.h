#pragma once
// Transitional intervals between phases: which timing set a transition uses, how long it
// lasts, where its steps lie, which state each direction shows at each step, and the full
// step sequence of a work cycle for the time diagram and the report.

#include <cstdint>
#include <span>
#include <vector>

#include "model/Tprom.h"

namespace zrx {

class TPhase;
class TPhaseStg;
class TTrend;

// The transitional state shown inside a phase for a phase state (0 green ... 5 off);
// raises "err" for a value outside 0 to 5.
TTprom PhaseStateTProm(int state);

// A sequential transition uses the main set (TProm), any other the second set (AltTProm).
// Always sequential while universal transitional intervals are off.
bool IsSequential(const TPhase& current, const TPhase& next);
// Seconds of the transition from `current` to `next`: the longest closing or opening sequence.
int TransitionLength(const TPhase& current, const TPhase& next);
// Rebuilds the switching moments of `phase` for its transition to `next` (main set).
void RecalcMoments(TPhase& phase, const TPhase& next);

// The state of a trend `moment` seconds before the end of the transition between two
// phases (the tram's combined trend included).
TTprom CalcTPromAt(const TTrend& trend, int moment, const TPhase& current, const TPhase& next);
// The state at transitional step k of the phase's transition (k = 0 first), or inside the
// phase itself for k < 0.
TTprom TPromAtStep(const TPhase& phase, const TTrend& trend, int step);
// Small code for the editors' grids: 0 green, 1 green blinking, 2 yellow, 3 red, 4 red with
// yellow, 5 closing, 6 opening, 7 off, 8 yellow blinking. `step` 0 is the phase column.
int TPromDisplayCode(const TPhase& phase, int step, bool expanded, const TTrend& trend);
// Code of a transitional state; raises "unknown tprom" outside the enumeration.
int TPromCode(int state);

struct TTPromChange {
  bool Changes = false;
  TTprom State = tpGreen;
};
// What a trend shows at second `second` of the transition from `from` to `to` (`from` none:
// at the phase step of `to`). Reversible directions are off in the first work cycle.
TTPromChange GetTPromState(const TTrend& trend, const TPhase* from, const TPhase& to, int second, bool sequential,
                           bool firstWorkCycle);

// One step of a cycle's step sequence.
struct TStepItem {
  static constexpr uint8_t TransitionKind = 255;
  uint8_t Kind = 0;  // phase number, or 255 for a transitional step
  int16_t Index = 0;
  int16_t Duration = 0;
  int16_t MinDuration = 0;
  std::vector<TTprom> States;  // one per listed trend, in TrendByIndex order
};
using TSteps = std::vector<TStepItem>;

// One item of a work cycle: a phase and its duration in that cycle.
struct TCycleEntry {
  const TPhase* Phase = nullptr;
  int Duration = 0;
};

struct TCycleSteps {
  TSteps Steps;
  int CycleTime = 0;     // seconds of the cycle
  int MinCycleTime = 0;  // seconds with every phase at its minimal time
};

// The second-by-second step sequence of a work cycle (the phase after the last item is the
// first one's).
TCycleSteps BuildCycleSteps(const TPhaseStg& store, std::span<const TCycleEntry> cycle, bool firstWorkCycle);
// The ordinary form of work cycle `cycle`: all main phases in order with their durations in
// it (their minimal times when there is no such cycle).
std::vector<TCycleEntry> MainPhasesCycle(const TPhaseStg& store, int cycle);

}  // namespace zrx
