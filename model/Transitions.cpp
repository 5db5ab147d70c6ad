/*
 * Works out the transitional states that directions show between two phases, and lays a work cycle
 * out as a list of steps. A trend's transitional states begin at moments read from the trend,
 * using alternative times when IsSequential finds that the next phase does not follow directly.
 * TransitionLength and RecalcMoments compare the trends of a phase pair through ForEachTrendPair.
 * CalcTPromAt, TPromAtStep and TPromDisplayCode ask the trend's group for the state at a moment.
 * BuildCycleSteps calls GetTPromState second by second to split each transition into steps. Every
 * phase passed in must belong to a list, or OwnerOf throws.
 */
#include "model/Transitions.h"

#include <bitset>

#include "model/Errors.h"
#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Trend.h"
#include "model/TrendGroup.h"

namespace zrx {
namespace {

// The owning list leads on to the store and the project; a phase without one throws.
const TPhaseList& OwnerOf(const TPhase& phase) {
  if (!phase.Owner()) throw EModelError("Phase have no owner");
  return *phase.Owner();
}

// Calls fn(trend, state in a, state in b) for every trend of phase a that b knows too.
// Phases normally hold their trends in the same order, so the lookup is a comparison.
template <class Fn>
void ForEachTrendPair(const TPhase& a, const TPhase& b, Fn&& fn) {
  const auto& sa = a.States();
  const auto& sb = b.States();
  const int nb = sb.Count();
  for (int i = 0; i < sa.Count(); ++i) {
    const TPhaseTrendState* x = sa[i];
    // Tries the same position first and falls back to FindState only on a mismatch. A trend of a
    // that b lacks is skipped.
    const TPhaseTrendState* y = i < nb && sb[i]->Trend == x->Trend ? sb[i] : b.FindState(x->Trend);
    if (y) fn(*x->Trend, x->State, y->State);
  }
}

// A transition without its own interval: the all-red entry and the exit of a call list.
bool HasNoTransition(const TPhase& phase) { return phase.PhaseType() == ptAllRedEntry || phase.IsCallExit(); }

}  // namespace

// Maps a phase state index through the table, so state 3 gives tpYellow. Negative or too large
// values throw.
TTprom PhaseStateTProm(int state) {
  static constexpr TTprom inside[PhaseStateCount] = {tpGreenExt, tpGreenBlink, tpRedExt,
                                                     tpYellow,   tpYellowBlink, tpStopped};
  if (state < 0 || state >= PhaseStateCount) throw EModelError("err");
  return inside[state];
}

// Without the transition calculation option, every pair counts as sequential. Otherwise phases of
// different lists never do, and phases of call lists always do. In the main list, next must follow
// current directly or wrap from last to first: with four phases, 3 to 0 is sequential but 1 to 3
// is not. Other list kinds are never sequential.
bool IsSequential(const TPhase& current, const TPhase& next) {
  const TPhaseList& list = OwnerOf(current);
  // Called only to check that next has an owner; it throws when next has none.
  OwnerOf(next);
  if (!list.Store()->Project().HasOption(poCalcTransitions)) return true;
  if (&list != next.Owner()) return false;
  switch (list.ListKind()) {
    case plCall1:
    case plCall2: return true;
    case plMain: {
      const int c = list.IndexOf(&current), n = list.IndexOf(&next);
      return n == c + 1 || (c == list.Count() - 1 && n == 0);
    }
    default: return false;
  }
}

// Returns the longest closing time (tpGreenBlink) or opening time (tpRedYellow) among the trends
// whose green changes between the two phases. Alternative times are used when the pair is not
// sequential. The result is 0 when no trend changes or the phase has no transition of its own.
int TransitionLength(const TPhase& current, const TPhase& next) {
  if (HasNoTransition(current)) return 0;
  const bool alternative = !IsSequential(current, next);
  int length = 0;
  ForEachTrendPair(current, next, [&](const TTrend& t, uint8_t a, uint8_t b) {
    const bool greenA = IsGreenState(a), greenB = IsGreenState(b);
    if (greenA == greenB) return;
    const int v = t.GetTPromOf(greenA ? tpGreenBlink : tpRedYellow, alternative);
    if (v > length) length = v;
  });
  return length;
}

void RecalcMoments(TPhase& phase, const TPhase& next) {
  // Moments are whole seconds from 1 to 255: collect them as a set first, and touch the
  // phase's list only when the set differs (one edit changes few transitions).
  std::bitset<256> found;
  // A phase without a transition of its own ends up with no moments.
  if (!HasNoTransition(phase)) {
    // Closing trends add the moments of their closing states and opening trends those of their
    // opening states, each only where the trend has that state.
    ForEachTrendPair(phase, next, [&](const TTrend& t, uint8_t a, uint8_t b) {
      const bool closing = IsGreenState(a), opening = IsGreenState(b);
      if (closing == opening) return;
      static constexpr int closingStates[] = {tpGreenBlink, tpYellow, tpRedFwd};
      static constexpr int openingStates[] = {tpRedYellow, tpGreenFwd};
      for (int s : closing ? std::span<const int>(closingStates) : std::span<const int>(openingStates))
        if (t.HasState(s)) found.set(t.GetTProm(s));
    });
  }
  // Moment 0 is dropped, so a state timed at 0 makes no step.
  found.reset(0);
  TIntList& moments = phase.MomentsRef();
  // The list counts as unchanged when its size matches the set and every listed moment is in the
  // set.
  bool same = static_cast<int>(found.count()) == moments.Count();
  for (int i = 0; same && i < moments.Count(); ++i) same = found.test(static_cast<size_t>(moments[i]));
  if (!same) {
    moments.Clear();
    // The list is refilled in ascending order, so its last moment is the largest.
    for (int v = 1; v < 256; ++v)
      if (found.test(static_cast<size_t>(v))) moments.Add(v);
  }
  // Flags of steps that no longer exist go; those of existing steps stay.
  const int n = moments.Count();
  // Keeps bits 0 to n, so with 3 moments the mask is 0b1111. From 31 moments on, the shift would
  // reach the word's width, so every flag is kept.
  if (n < 31) phase.SetStepFlags(phase.StepFlags() & ((2u << n) - 1));
  // Only a phase that belongs to a store calls SyncDurations, passing the store's work cycle
  // count.
  if (const TPhaseStg* store = phase.Store()) phase.SyncDurations(store->WorkCycleCount());
}

TTprom CalcTPromAt(const TTrend& trend, int moment, const TPhase& current, const TPhase& next) {
  const TTrendGroup* group = trend.Group();
  // If any of the group's first three trends shows a state outside tpRedFwd to tpRedExt, for
  // example tpRedYellow or tpAllRed, the result is tpRedExt. Only when all three are red is it
  // tpGreenExt.
  if (trend.Kind() == 7) {
    // The tram's upper lamps together: lit only while all three trends show red.
    for (int i = 0; i < 3; ++i) {
      const TTrend& t = *group->Trend(i);
      const TTprom r = group->CalcTProm(t, moment, current.GetState(&t), next.GetState(&t));
      if (r < tpRedFwd || r > tpRedExt) return tpRedExt;
    }
    return tpGreenExt;
  }
  // Any other trend asks its group, passing its own state in both phases.
  return group->CalcTProm(trend, moment, current.GetState(&trend), next.GetState(&trend));
}

TTprom TPromAtStep(const TPhase& phase, const TTrend& trend, int step) {
  OwnerOf(phase);
  // A negative step asks at moment -1, with the phase as both current and next.
  if (step < 0) return CalcTPromAt(trend, -1, phase, phase);
  const TIntList& moments = phase.Moments();
  if (step >= moments.Count()) throw EModelError(StrFormat("Incorrect Step number %d", step));
  // Steps count from the end of the moment list: with moments 3, 5 and 8, step 0 reads 8 and step
  // 2 reads 3. The next phase is the one Following returns.
  return CalcTPromAt(trend, moments[moments.Count() - 1 - step], phase, *phase.Following());
}

// Reduces a transitional state to a display code. All green states share 0 and all red states
// share 3, and a value outside the enumeration throws.
int TPromCode(int state) {
  switch (state) {
    case tpGreen:
    case tpGreenExt:
    case tpGreenFwd: return 0;
    case tpGreenBlink: return 1;
    case tpYellow: return 2;
    case tpRedFwd:
    case tpRed:
    case tpRedExt:
    case tpAllRed: return 3;
    case tpRedYellow: return 4;
    case tpStopped: return 7;
    case tpYellowBlink: return 8;
    default: throw EModelError("unknown tprom");
  }
}

int TPromDisplayCode(const TPhase& phase, int step, bool expanded, const TTrend& trend) {
  OwnerOf(phase);
  const TPhase& next = *phase.Following();
  int moment = 0;
  // Collapsed steps from 1 on show one code for the whole transition. That code is 5 for a trend
  // that stops being green and has closing states, and 6 for one that becomes green and has
  // opening states.
  if (step >= 1 && !expanded) {
    const bool green = phase.IsGreen(&trend), nextGreen = next.IsGreen(&trend);
    if (green && !nextGreen && trend.HasClosingTProm()) return 5;
    if (!green && nextGreen && trend.HasOpeningTProm()) return 6;
  } else if (step >= 1) {
    const TIntList& moments = phase.Moments();
    if (step > moments.Count()) throw EModelError(StrFormat("Incorrect Step number %d", step));
    // Expanded steps start at 1 and read the moments from the end, so step 1 is the last moment
    // and step Count is the first.
    moment = moments[moments.Count() - step];
  }
  // Step 0, and collapsed steps of trends that do not change, read moment 0.
  return TPromCode(CalcTPromAt(trend, moment, phase, next));
}

TTPromChange GetTPromState(const TTrend& trend, const TPhase* from, const TPhase& to, int second, bool sequential,
                           bool firstWorkCycle) {
  // Reversible directions stay off while the first work cycle runs.
  if ((trend.Kind() == 10 || trend.Kind() == 11) && firstWorkCycle) return {from == nullptr, tpStopped};
  // Without a previous phase the answer is the phase's own state, always marked as a change so
  // that the phase step records it.
  if (!from) {
    const uint8_t state = to.GetState(&trend);
    if (state >= PhaseStateCount) throw EModelError("Unknown error in GetTPromState");
    return {true, PhaseStateTProm(state)};
  }
  const bool greenFrom = from->IsGreen(&trend), greenTo = to.IsGreen(&trend);
  // A trend whose green does not change keeps its state; BuildCycleSteps uses only results whose
  // Changes is set.
  if (greenFrom == greenTo) return {};
  const bool alternative = !sequential;
  // A state starts at second s when its time, ordinary or alternative, equals s. BuildCycleSteps
  // counts s down from the transition length to 1.
  const auto at = [&](int s) { return trend.GetTPromOf(s, alternative) == second; };
  // Checked in the order the states follow each other, so with equal moments the later
  // state is the one shown.
  TTPromChange change;
  const auto set = [&](TTprom s) { change = {true, s}; };
  if (greenTo) {
    if (at(tpRedYellow)) set(tpRedYellow);
    // When opening into a phase where the trend blinks green, the forward-green time shows
    // tpGreenBlink.
    if (at(tpGreenFwd)) set(to.GetState(&trend) == psGreenBlink ? tpGreenBlink : tpGreenFwd);
  } else {
    if (at(tpGreenBlink)) set(tpGreenBlink);
    if (at(tpYellow)) set(tpYellow);
    if (at(tpRedFwd)) set(tpRedFwd);
  }
  return change;
}

TCycleSteps BuildCycleSteps(const TPhaseStg& store, std::span<const TCycleEntry> cycle, bool firstWorkCycle) {
  TCycleSteps result;
  const TProject& project = store.Project();
  std::vector<const TTrend*> trends;
  // Every step lists its states in the project's trend order.
  for (int i = 0, n = project.TrendCount(); i < n; ++i) trends.push_back(project.TrendByIndex(i));
  result.Steps.reserve(100);

  const size_t count = cycle.size();
  for (size_t i = 0; i < count; ++i) {
    const TPhase& p = *cycle[i].Phase;
    // The cycle wraps, so the last phase's transition leads into the first phase. An empty cycle
    // gives no steps.
    const TPhase& n = *cycle[(i + 1) % count].Phase;

    TStepItem phaseStep;
    phaseStep.Kind = p.Number();
    const bool allRed = p.PhaseType() == ptAllRedEntry;
    // An all-red entry phase lasts the project's all-red time instead of its cycle duration.
    phaseStep.Duration = static_cast<int16_t>(allRed ? project.AllRedDuration() : cycle[i].Duration);
    phaseStep.MinDuration = static_cast<int16_t>(allRed ? project.AllRedDuration() : p.Tmin());
    result.CycleTime += phaseStep.Duration;
    result.MinCycleTime += phaseStep.MinDuration;
    phaseStep.States.reserve(trends.size());
    // A phase step holds each trend's own state in that phase.
    for (const TTrend* t : trends) phaseStep.States.push_back(GetTPromState(*t, nullptr, p, 0, true, firstWorkCycle).State);
    result.Steps.push_back(std::move(phaseStep));

    const int length = TransitionLength(p, n);
    if (length <= 0) continue;
    const bool sequential = IsSequential(p, n);
    result.CycleTime += length;
    result.MinCycleTime += length;
    // Second s counts down towards the next phase. A step opened at s runs to the end of the
    // transition, and the transition step before it is shortened by s. Example: a length of 5 with
    // changes at seconds 5 and 2 gives steps of 3 and 2 seconds.
    for (int s = length; s >= 1; --s) {
      TStepItem step;
      bool changed = false;
      for (size_t k = 0; k < trends.size(); ++k) {
        const TTPromChange c = GetTPromState(*trends[k], &p, n, s, sequential, firstWorkCycle);
        if (!c.Changes) continue;
        if (!changed) {
          // The new step starts from the previous step's states, copied only once some trend
          // changes at this second.
          step.States = result.Steps.back().States;
          changed = true;
        }
        step.States[k] = c.State;
      }
      if (!changed) continue;
      TStepItem& previous = result.Steps.back();
      // A phase step keeps its full duration; only an earlier transition step gives up the seconds
      // the new one takes.
      if (previous.Kind == TStepItem::TransitionKind) {
        previous.Duration = static_cast<int16_t>(previous.Duration - s);
        previous.MinDuration = static_cast<int16_t>(previous.MinDuration - s);
      }
      step.Kind = TStepItem::TransitionKind;
      step.Duration = step.MinDuration = static_cast<int16_t>(s);
      result.Steps.push_back(std::move(step));
    }
  }
  // Indexes are set at the end and count phase and transition steps together.
  for (size_t i = 0; i < result.Steps.size(); ++i) result.Steps[i].Index = static_cast<int16_t>(i);
  return result;
}

std::vector<TCycleEntry> MainPhasesCycle(const TPhaseStg& store, int cycle) {
  std::vector<TCycleEntry> entries;
  // Lists each main phase with its duration in the given cycle, in the store's order.
  for (const TPhase* p : store.MainPhases()) entries.push_back({p, p->Duration(cycle)});
  return entries;
}

}  // namespace zrx
