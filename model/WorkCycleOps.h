#pragma once
// What the project does with its work cycles: adding and deleting them (keeping the phases'
// per-cycle durations and the day plans in step), the items of extended-form cycles, cycle
// lengths, the switch between the ordinary and the extended form, the reserve cycle, and
// the checks made before an image is built.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Transitions.h"
#include "model/WorkCycles.h"

namespace zrx {

class TPhase;
class TPhaseList;
class TPhaseStg;
class TProject;

inline constexpr std::string_view EmptyUsedCycleMessage =
    "Невозможно создать конфигурацию: найдены пустые рабочие циклы.\r\n"
    "Каждый задействованный цикл должен содержать минимум одну фазу.";
inline constexpr std::string_view OnlyOffCycleMessage =
    "Невозможно создать конфигурацию: в суточных планах нет циклов, кроме ОС.";
inline constexpr std::string_view InvalidReserveMessage = "Invalid reserv program.";

// ---- Adding and deleting ----

// Appends "Новый цикл"; every phase gets a duration for it (its Tmin).
TProgram* NewCycle(TProject& project);
// Day-plan items using the cycle go first (a lone item is pointed at ОС, others are deleted),
// then the cycle, and every phase drops its duration in it so later cycles keep theirs.
void DeleteCycle(TProject& project, int index);

// ---- Items of extended-form cycles ----

// None when the cycle already holds MaxProgramPhases items. A new item lasts 1 s, a call
// phase's item its Tmin.
TProgramPhase* AddItem(TProgram& cycle, TPhase* phase);
TProgramPhase* InsertItemAt(TProgram& cycle, int position, TPhase* phase);
// Duration of the first item running the phase, -1 when none does.
int DurationOf(const TProgram& cycle, const TPhase* phase);
// Deletes every item of every cycle that runs the phase.
void RemovePhaseFromCycles(TWorkCycles& cycles, const TPhase& phase);
// The smallest duration the phase has in any cycle item (its Tmin may not exceed it); 255 when none.
int MaxTminOf(const TWorkCycles& cycles, const TPhase* phase);
// Ordinary form: true; extended form: false when a cycle other than the first runs the phase.
bool PhaseOnlyInReserve(const TProject& project, const TPhase* phase);

// ---- Lengths ----

// Seconds: over the items, the transition from the previous item's phase (the last one's
// for the first) plus the item's duration, or its phase's Tmin when minimal.
int CycleLength(const TProgram& cycle, bool minimal);
// Ordinary form, "%d с": main phases' durations in cycle c (Tmin for c < 0) plus their transitions.
std::string CycleTimeText(const TPhaseStg& store, int cycle);

// A new cycle outside the list running all main phases with their durations in cycle c,
// named like it; "Минимальный рабочий цикл" with the minimal times for an invalid c.
std::unique_ptr<TProgram> MinimalCycle(const TProject& project, int cycle);
// A cycle over the phases of a list, each at its minimal time.
std::unique_ptr<TProgram> CycleFromPhases(const TPhaseList& list, std::string name);
// The phases and durations a cycle runs, for BuildCycleSteps: the items in the extended
// form, all main phases with their durations in the cycle in the ordinary form; empty for
// the pseudo-cycles.
std::vector<TCycleEntry> CycleEntries(const TProject& project, const TCycle* cycle);
std::vector<TCycleEntry> CycleEntries(const TProgram& cycle);

// ---- Forms ----

// Exactly one item per main phase, in their order.
bool MatchesMainPhases(const TProject& project, const TProgram& cycle);
// There is a first cycle and it matches the main phases.
bool ReserveIsValid(const TProject& project);
bool AllCyclesMatchMainPhases(const TProject& project);

// An empty "Резервный цикл" in front of the others; every phase's per-cycle durations move
// up with the cycles, so that each cycle keeps its own, and the reserve's start at Tmin.
TProgram* InsertReserveCycle(TProject& project);
// Every cycle becomes the main phases with its durations, the reserve cycle (main phases at
// Tmin) goes first with every phase's per-cycle durations moving along, and the option is set.
void ToExtendedForm(TProject& project);
// An unused reserve cycle and every cycle that is not the main phases in order are deleted
// (with their day-plan items); the rest give their item durations to the phases (0 → Tmin),
// and the option is cleared.
void ToOrdinaryForm(TProject& project);
// After loading the extended form: the first cycle's durations become the phases' first
// durations, and that cycle is rebuilt as the main phases in order.
void RebuildReserve(TProject& project);
// After a main phase came or went in the extended form: the reserve cycle runs the main
// phases in order again, each with its duration there, a phase new to it with its first
// duration (a copy brings its source's).
void SyncReserve(TProject& project);
// Before an image is built in the extended form: the reserve cycle's durations go to the
// phases' first durations. Throws EModelError("Invalid reserv program.") when it is not valid.
void ApplyReserve(TProject& project);

// The refusals before an image is built: empty used cycles (extended form only), then day
// plans that run nothing but ОС. Empty when the image may be built.
std::string CheckCyclesForImage(const TProject& project);

}  // namespace zrx
