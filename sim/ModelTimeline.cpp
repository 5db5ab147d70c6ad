/*
 * Computes a controller's run from the project's phases alone. The constructor precomputes
 * on/steady mask pairs second by second for the start-up steps, the all-red picture and its steps,
 * each main phase with its transition to the next, and each active call block with its entry steps
 * and phases. Where step lengths disagree with a transition, it records a problem. TModelRunner
 * then walks these tables as a state machine over the start, all-red, main and call positions. It
 * asks PlanCode at cycle boundaries and emits one TSimSecond per second until the requested count
 * is reached or an error occurs.
 */
#include "sim/ModelTimeline.h"

#include <algorithm>

#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Plans.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Transitions.h"
#include "model/WorkCycles.h"
#include "sim/DayItemChoice.h"

namespace zrx::sim {
namespace {

constexpr int kCodeYellowBlink = 254;
constexpr int kCodeOff = 255;

constexpr int kCombinedTramKind = 7;

// A call list takes part only when active and at least three phases long: an entry, one or more
// served phases, and the last phase, which the final steps lead into.
bool TakesPart(const TPhaseList& list) { return list.Active() && list.Count() >= 3; }

}  // namespace

TModelTimeline::TModelTimeline(const TProject& project, const TController& controller)
    : project_(project), lamps_(project, controller) {
  const TPhaseStg& store = project.Phases();
  extended_ = project.HasOption(poExtendedYearPlan);
  // With the extended year plan a single cycle is counted, so any work cycle there gives code 1.
  cycleCount_ = extended_ ? 1 : project.WorkCycles().Count();
  allRedDuration_ = project.AllRedDuration();
  const TPhaseList& start = store.StartPhases();
  // startup_ holds the steps from the first start phase to the second, whose picture is the
  // all-red one. allRedSteps_ holds the steps from the second to the third, and stays empty under
  // quick start.
  if (start.Count() == 3) {
    startup_ = Transition(*start[0], *start[1]);
    allRed_ = PhaseMasks(*start[1]);
    if (!project.HasOption(poQuickStart)) allRedSteps_ = Transition(*start[1], *start[2]);
  } else {
    problems_.push_back("Последовательность запуска не из трёх фаз");
  }
  const TPhaseList& main = store.MainPhases();
  // Each main phase carries its transition to the following one, with the last wrapping to the
  // first; e.g. with three phases, the third's steps lead to the first.
  for (int i = 0; i < main.Count(); ++i) main_.push_back(PhaseRun(*main[i], *main[(i + 1) % main.Count()]));
  const TPhaseList* lists[2] = {&store.Call1Phases(), &store.Call2Phases()};
  for (int k = 0; k < 2; ++k) {
    const TPhaseList& list = *lists[k];
    TCallRun& run = calls_[k];
    run.Active = TakesPart(list);
    if (!run.Active) continue;
    // A quick transition enters through the all-red record, without steps of its own.
    if (list.First()->PhaseType() != ptAllRedEntry) run.Entry = Transition(*list.First(), *list[1]);
    for (int i = 1; i + 1 < list.Count(); ++i) run.Phases.push_back(PhaseRun(*list[i], *list[i + 1]));
  }
  // Quick call applies only when the option is set and at least one call block takes part.
  quickCall_ = project.HasOption(poQuickCall) && (calls_[0].Active || calls_[1].Active);
}

// The tram's combined trend lights its upper lamps only while its three trends all show red.
void TModelTimeline::CombineTram(std::vector<TTprom>& states) const {
  const auto& trends = lamps_.Trends();
  for (size_t i = 0; i < trends.size(); ++i) {
    if (trends[i].Trend->Kind() != kCombinedTramKind) continue;
    bool allRed = true;
    for (int k = 0; k < 3; ++k) {
      const int index = lamps_.IndexOf(trends[i].Group->Trend(k));
      // A sibling trend missing from the lamp picture counts as red.
      const TTprom s = index < 0 ? tpRed : states[static_cast<size_t>(index)];
      // Relies on the red variants lying from tpRedFwd to tpRedExt in the enum order.
      if (s < tpRedFwd || s > tpRedExt) allRed = false;
    }
    states[i] = allRed ? tpGreenExt : tpRedExt;
  }
}

std::vector<TTprom> TModelTimeline::PhaseStates(const TPhase& phase) const {
  std::vector<TTprom> states;
  for (const TTrendLamps& t : lamps_.Trends())
    states.push_back(GetTPromState(*t.Trend, nullptr, phase, 0, true, false).State);
  CombineTram(states);
  return states;
}

std::pair<uint32_t, uint32_t> TModelTimeline::PhaseMasks(const TPhase& phase) const {
  return lamps_.Masks(PhaseStates(phase));
}

// Second by second as the directions' timings give it, cut into the steps the phase's
// switching moments make (those are what the controller's records hold).
TModelTimeline::TSteps TModelTimeline::Transition(const TPhase& from, const TPhase& to) {
  const int length = TransitionLength(from, to);
  // A transition of zero or negative length yields no steps.
  if (length <= 0) return {};
  const bool sequential = IsSequential(from, to);
  std::vector<TTprom> states = PhaseStates(from);
  std::vector<std::pair<uint32_t, uint32_t>> seconds;
  // Builds one mask pair per second in output order; each trend keeps its previous state unless
  // GetTPromState reports a change.
  for (int s = length; s >= 1; --s) {
    for (size_t k = 0; k < lamps_.Trends().size(); ++k) {
      // The combined tram trend is not asked directly; CombineTram derives it from its siblings
      // every second.
      if (lamps_.Trends()[k].Trend->Kind() == kCombinedTramKind) continue;
      const TTPromChange c = GetTPromState(*lamps_.Trends()[k].Trend, &from, to, s, sequential, false);
      if (c.Changes) states[k] = c.State;
    }
    CombineTram(states);
    seconds.push_back(lamps_.Masks(states));
  }
  TSteps steps;
  const int count = from.StepCount(true);
  int total = 0;
  for (int k = 0; k < count; ++k) total += std::max(0, from.StepLength(k));
  // When the steps do not add up to the transition, the problem is recorded and all seconds go
  // into one step, so the run still shows them. E.g. steps of 3 and 2 s against a 6 s transition
  // give a single 6 s step.
  if (total != length) {
    problems_.push_back(StrFormat("Фаза %d: шаги перехода длятся %d с, а переход %d с", from.Number(), total, length));
    steps.push_back({seconds});
    return steps;
  }
  size_t at = 0;
  for (int k = 0; k < count; ++k) {
    TStep step;
    for (int i = 0; i < from.StepLength(k); ++i) step.Seconds.push_back(seconds[at++]);
    steps.push_back(std::move(step));
  }
  return steps;
}

TModelTimeline::TPhaseRun TModelTimeline::PhaseRun(const TPhase& phase, const TPhase& next) {
  TPhaseRun run;
  run.Phase = &phase;
  run.Number = phase.Number();
  // Yellow-blinking and dark phases too: their picture is their directions' lamp states.
  std::tie(run.On, run.Steady) = PhaseMasks(phase);
  run.Steps = Transition(phase, next);
  return run;
}

int TModelTimeline::PlanCode(TSimClock at) const {
  using namespace std::chrono;
  const auto days = floor<std::chrono::days>(at);
  const TCalendarMoment m = CalendarOf(at);
  const TPlanChoice choice = ResolvePlans(project_.Plans(), year_month_day(days), m.Minute);
  // Without a day plan, or without an item in force, the code is 0, which the runner treats as
  // neither a work cycle nor a leave code.
  if (!choice.DayPlan) return 0;
  std::vector<TDayItemStart> starts;
  for (int i = 0; i < choice.DayPlan->Count(); ++i) {
    const TDayPlanItem* item = choice.DayPlan->Item(i);
    // Absolute items start at their time; the others are hourly and start at their minute.
    starts.push_back({item->IsAbsolute() ? item->Time() : item->Minute(), !item->IsAbsolute()});
  }
  const int index = ChooseDayItem(starts, m.Minute);
  if (index < 0) return 0;
  const TCycle* cycle = choice.DayPlan->Item(index)->Cycle();
  const TWorkCycles& cycles = project_.WorkCycles();
  if (cycle == cycles.YellowBlinkCycle()) return kCodeYellowBlink;
  // A missing cycle reads as lamps off.
  if (!cycle || cycle == cycles.OffCycle()) return kCodeOff;
  if (extended_) return 1;
  // Cycle indices start at 0, so the first work cycle gives code 1.
  return cycles.CycleIndex(cycle) + 1;
}

// One run: the controller's rules over the project's phases.
class TModelRunner {
 public:
  TModelRunner(const TModelTimeline& m, TSimClock from, int seconds, std::span<const TCallRequest> calls)
      : m_(m), now_(from), total_(seconds), calls_(calls.begin(), calls.end()) {
    // The stable sort keeps presses of one second in their given order, so Latch can consume them
    // with a single forward index.
    std::stable_sort(calls_.begin(), calls_.end(), [](const auto& a, const auto& b) { return a.Second < b.Second; });
    out_.Seconds.reserve(static_cast<size_t>(std::max(0, seconds)));
  }

  TModelRun Run();

 private:
  using TSteps = TModelTimeline::TSteps;
  enum TWhere { Start, AllRed, Main, Call };

  bool Done() const { return static_cast<int>(out_.Seconds.size()) >= total_ || !out_.Error.empty(); }
  // Presses up to the coming second: a record ending now already sees them, as in the runner.
  void Latch() {
    const int s = static_cast<int>(out_.Seconds.size());
    for (; nextCall_ < calls_.size() && calls_[nextCall_].Second <= s; ++nextCall_) {
      const int input = calls_[nextCall_].Input;
      // Inputs other than 1 and 2 are ignored; a press while a call is already pending leaves one
      // pending call.
      if (input == 1 || input == 2) pending_[input - 1] = true;
    }
  }
  void Emit(uint32_t on, uint32_t steady) {
    out_.Seconds.push_back({0, phase_, step_, on, steady});
    now_ += std::chrono::seconds(1);
    Latch();
  }
  void Hold(int seconds, uint32_t on, uint32_t steady) {
    for (int i = 0; i < seconds && !Done(); ++i) Emit(on, steady);
  }
  // Runs the steps; inside ТВП1 a pending ТВП2 call leaves after any step. True when it did.
  bool Steps(const TSteps& steps, int block) {
    for (const auto& step : steps) {
      // EnterPhase resets the step to 0, so steps count from 1 and saturate at 255.
      step_ = static_cast<uint8_t>(std::min(step_ + 1, 255));
      for (const auto& [on, steady] : step.Seconds) {
        if (Done()) return false;
        Emit(on, steady);
      }
      // Only block 1 (ТВП1) can be cut short; steps run with blocks 0 and 2 always finish.
      if (block == 1 && pending_[1] && m_.calls_[1].Active) return true;
    }
    return false;
  }
  bool LeaveCycle() const { return IsLeave(m_.PlanCode(now_)); }
  static bool IsLeave(int code) { return code == kCodeYellowBlink || code == kCodeOff; }
  void EnterPhase(const TModelTimeline::TPhaseRun& p) {
    phase_ = p.Number;
    step_ = 0;
    ++out_.Stats.PhasesEntered;
  }
  void Serve(int k) {
    pending_[k] = false;
    ++out_.Stats.CallsServed;
  }
  // Starts the call block k (0 or 1) from its entry steps; returns where to go.
  void EnterBlock(int k) {
    where_ = Call;
    block_ = k;
    index_ = 0;
    // If ТВП2 becomes pending during ТВП1's entry steps, it is served and its own entry runs at
    // once. ТВП2's entry steps always run in full, and index_ 0 then starts the first served
    // phase.
    if (k == 0 && Steps(m_.calls_[0].Entry, 1)) {
      Serve(1);
      EnterBlock(1);
    } else if (k == 1) {
      Steps(m_.calls_[1].Entry, 2);
    }
  }

  const TModelTimeline& m_;
  TSimClock now_;
  int total_;
  std::vector<TCallRequest> calls_;
  size_t nextCall_ = 0;
  TModelRun out_;
  bool pending_[2] = {false, false};
  uint8_t phase_ = 0, step_ = 0;
  TWhere where_ = Start;
  int block_ = 0, index_ = 0;
  int cycle_ = 0, mode_ = -1;
};

TModelRun TModelRunner::Run() {
  const int lastMain = static_cast<int>(m_.main_.size()) - 1;
  if (lastMain < 0) {
    out_.Error = "Нет основных фаз";
    return out_;
  }
  Latch();
  // A change counts only after the first code is set, so the initial mode is not counted.
  auto mode = [&](int code) {
    if (code != mode_) {
      if (mode_ >= 0) ++out_.Stats.CycleChanges;
      mode_ = code;
    }
  };
  while (!Done()) {
    switch (where_) {
      case Start:
      case AllRed: {
        phase_ = step_ = 0;
        if (where_ == Start) {
          // At the start record only blinking or lamps off change the mode; a work-cycle code is
          // taken at the first main phase.
          const int code = m_.PlanCode(now_);
          if (IsLeave(code)) mode(code);
          const bool dark = code == kCodeOff;
          // The start record lasts one second. A steady mask of 0 makes every lit yellow blink;
          // under lamps off it stays dark.
          Hold(1, dark ? 0 : m_.lamps_.YellowBlinkMask(), 0);
        } else {
          Hold(m_.allRedDuration_, m_.allRed_.first, m_.allRed_.second);
        }
        if (Done()) break;
        int served = -1;
        // ТВП1 is checked before ТВП2, and a quick call goes straight to the block's phases
        // without entry steps.
        for (int k = 0; k < 2 && served < 0; ++k)
          if (m_.quickCall_ && pending_[k] && m_.calls_[k].Active) served = k;
        if (served >= 0) {
          Serve(served);
          where_ = Call;
          block_ = served;
          index_ = 0;
        } else if (LeaveCycle()) {
          where_ = Start;
        } else if (where_ == Start) {
          where_ = AllRed;
        } else {
          Steps(m_.allRedSteps_, 0);
          where_ = Main;
          index_ = 0;
        }
        break;
      }
      case Main: {
        const auto& p = m_.main_[static_cast<size_t>(index_)];
        // The cycle is read only at the first main phase, so a plan change takes effect at a cycle
        // boundary. Codes 0, 254 and 255 leave cycle_ unchanged.
        if (index_ == 0) {
          const int code = m_.PlanCode(now_);
          if (code >= 1 && code <= 253) {
            // E.g. code 4 in a project of 3 cycles stops the run with this message.
            if (code > m_.cycleCount_) {
              out_.Error = StrFormat("Суточный план выбирает цикл %d, а в проекте %d циклов", code, m_.cycleCount_);
              break;
            }
            mode(code);
            cycle_ = code - 1;
          }
        }
        EnterPhase(p);
        Hold(p.Phase->Duration(cycle_), p.On, p.Steady);
        if (Done()) break;
        int call = -1;
        for (int k = 0; k < 2 && call < 0; ++k)
          if (pending_[k] && m_.calls_[k].Active && (m_.quickCall_ || index_ == lastMain)) call = k;
        // With quick call, the run passes through the all-red record, whose check then serves the
        // call.
        if (call >= 0 && m_.quickCall_) {
          where_ = AllRed;
        } else if (call >= 0) {
          Serve(call);
          EnterBlock(call);
        } else if (index_ == lastMain && LeaveCycle()) {
          Steps(m_.startup_, 0);
          where_ = AllRed;
        } else {
          Steps(p.Steps, 0);
          index_ = index_ == lastMain ? 0 : index_ + 1;
        }
        break;
      }
      case Call: {
        const auto& block = m_.calls_[block_];
        const auto& p = block.Phases[static_cast<size_t>(index_)];
        const bool last = index_ + 1 == static_cast<int>(block.Phases.size());
        EnterPhase(p);
        // Call phases last Tmin alone, not a work-cycle duration.
        Hold(p.Phase->Tmin(), p.On, p.Steady);
        if (Done()) break;
        // With quick call, a call pressed again by the end of the block's last phase re-enters
        // through all-red.
        if (m_.quickCall_ && last && pending_[block_]) {
          where_ = AllRed;
        } else if (block_ == 0 && pending_[1] && m_.calls_[1].Active) {
          Serve(1);
          EnterBlock(1);
        } else if (Steps(p.Steps, block_ + 1)) {
          Serve(1);
          EnterBlock(1);
        } else if (last) {
          where_ = Main;
          index_ = 0;
        } else {
          ++index_;
        }
        break;
      }
    }
  }
  out_.Stats.Seconds = static_cast<int>(out_.Seconds.size());
  return out_;
}

TModelRun TModelTimeline::Run(TSimClock from, int seconds, std::span<const TCallRequest> calls) const {
  // A fresh runner per call leaves the timeline unchanged, so Run can be repeated with other times
  // and calls.
  return TModelRunner(*this, from, seconds, calls).Run();
}

}  // namespace zrx::sim
