// The largest traffic object: 255 directions, 3 controllers, 32 phases across the lists.
// Every edit of a moment, a phase state or a minimal time recomputes all transitions
// before it returns, so these are the latencies an editor sees.

#include <benchmark/benchmark.h>

#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Transitions.h"

namespace zrx {
namespace {

TZRXModel BigModel() {
  TZRXModel m;
  m.Family = 3;
  m.Flags = mfCascade;
  m.Description = "ZRX-B";
  for (int i = 0; i < 96; ++i) {
    TZRXModelOutput out;
    out.Index = i;
    out.PluginDescription = out.Description = StrFormat("%d", i + 1);
    out.Capabilities = static_cast<uint8_t>(i % 3 == 0 ? ocRedMonitor : i % 3 == 2 ? ocGreenMonitor : ocPlain);
    m.Outputs.push_back(out);
  }
  return m;
}

struct BigProject {
  static constexpr int Cycles = 16;

  BigProject() {
    project.SetOption(poCalcTransitions, true);
    project.SetOption(poSpecialPhases, true);
    TPhaseStg& s = project.Phases();
    s.SetWorkCycleLink({[] { return Cycles; }, {}});
    s.BeginUpdate();
    for (int c = 0; c < 3; ++c) project.AddController(model);
    // A mix of kinds, trams included (four trends each).
    static constexpr int kinds[] = {0, 1, 3, 0, 2, 4, 9, 10, 11, 13};
    for (int i = 0; i < TProject::MaxTrendGroups; ++i) project.AddTrendGroup(kinds[i % std::size(kinds)]);
    for (int i = 0; i < 23; ++i) s.MainPhases().AppendPhase();
    for (int i = 0; i < 4; ++i) s.SpecialPhases().AppendPhase();
    s.Call1Phases().SetCallEnabled(true);
    s.Call2Phases().SetCallEnabled(true);
    for (TPhaseList* call : {&s.Call1Phases(), &s.Call2Phases()})
      for (int i = 0; i < 2; ++i) call->AddPhase(1);
    // Every trend opens in some phases and closes in others, with its own timings.
    const int trends = project.TrendCount();
    for (int i = 0; i < trends; ++i) {
      TTrend* t = project.TrendByIndex(i);
      t->SetTProm(tpGreenBlink, static_cast<uint8_t>(3 + i % 5));
      t->SetTProm(tpYellow, static_cast<uint8_t>(1 + i % 3));
      t->SetTProm(tpRedYellow, static_cast<uint8_t>(1 + i % 2));
      t->SetAltTProm(tpGreenBlink, static_cast<uint8_t>(4 + i % 6));
      int n = 0;
      for (TPhaseList* list : {&s.MainPhases(), &s.SpecialPhases(), &s.Call1Phases(), &s.Call2Phases()})
        for (TPhase* p : *list) p->SetState(t, (i + n++) % 3 == 0 ? psGreen : psRed);
    }
    s.EndUpdate();
  }

  TZRXModel model = BigModel();
  TProject project;
};

void BM_EditMoment(benchmark::State& state) {
  BigProject big;
  // A transport trend in the middle of the list (it has yellow, so the edit takes effect).
  TTrend* t = nullptr;
  for (int i = big.project.TrendCount() / 2; !t || t->Kind() != 0; ++i) t = big.project.TrendByIndex(i);
  uint8_t value = 2;
  for (auto _ : state) {
    value = value == 2 ? 3 : 2;
    t->SetTProm(tpYellow, value);
  }
  if (t->GetTProm(tpYellow) != value) state.SkipWithError("the edit did not take");
  state.counters["phases"] = big.project.Phases().PhaseCount();
  state.counters["trends"] = big.project.TrendCount();
}
BENCHMARK(BM_EditMoment)->Unit(benchmark::kMicrosecond);

void BM_EditPhaseState(benchmark::State& state) {
  BigProject big;
  TTrend* t = big.project.TrendByIndex(7);
  TPhase* phase = big.project.Phases().MainPhases()[5];
  for (auto _ : state) phase->SetState(t, phase->GetState(t) == psGreen ? psRed : psGreen);
}
BENCHMARK(BM_EditPhaseState)->Unit(benchmark::kMicrosecond);

void BM_CycleSteps(benchmark::State& state) {
  BigProject big;
  const TPhaseStg& s = big.project.Phases();
  const auto cycle = MainPhasesCycle(s, 0);
  size_t steps = 0;
  for (auto _ : state) {
    const TCycleSteps result = BuildCycleSteps(s, cycle, false);
    steps = result.Steps.size();
    benchmark::DoNotOptimize(result.CycleTime);
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_CycleSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zrx
