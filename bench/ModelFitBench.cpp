#include <benchmark/benchmark.h>

#include <memory>

#include "model/ModelFit.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

// 240 cycles, 7 day plans of 84 entries (every fourth hourly), 7 week plans, 63 year-plan
// entries, ТВП1 and ТВП2 phases, special phases and every option the check looks at.
void FillMaximal(TProject& p) {
  for (int i = 0; i < 8; ++i) p.Phases().MainPhases().AppendPhase();
  p.Phases().Call1Phases().AddPhase(1);
  p.Phases().Call2Phases().AddPhase(1);
  p.Phases().SpecialPhases().AppendPhase();
  for (int i = 0; i < DefaultMaxWorkCycles; ++i) NewCycle(p);
  TPlans& plans = p.Plans();
  while (plans.DayPlans().Count() < 7) plans.NewDayPlan();
  for (int d = 0; d < 7; ++d) {
    TDayPlan& day = *plans.DayPlans()[d];
    for (int t = 15; day.Count() < MaxDayPlanEntries; t += 15)
      day.Append(t, p.WorkCycles().CycleByIndex((t / 15 * 7 + d) % DefaultMaxWorkCycles), (t / 15) % 4 != 0);
  }
  while (plans.WeekPlans().Count() < 7) plans.NewWeekPlan();
  for (int i = 1; i < MaxYearPlanEntries; ++i) plans.YearPlan().Append(YearStart + i * 5, plans.WeekPlans()[i % 7]);
  p.SetProjectOptions(poSpecialPhases | poCalcTransitions | poLampHeating | poKeepDispatchBit | poFilterOff |
                      poSeasonTimeOff);
}

// The smallest shipped kind of model: 4 cycles, 8 entries a day plan, no year plan, no ТВП.
TZRXModel SmallModel() {
  TZRXModel m;
  m.Description = "ZRX-T";
  m.Flags = mfLampHeating | mfSeasonTime;
  m.MaxWorkCyclesCount = 4;
  m.MaxDayplanItemsCount = 8;
  m.MaxYearplanItemsCount = 1;
  return m;
}

void BM_CheckAndCutMaximalProject(benchmark::State& state) {
  const TZRXModel model = SmallModel();
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<TProject>();
    FillMaximal(*p);
    ProjectAdaptiveFacts adaptive(*p);
    state.ResumeTiming();
    const std::string list = ModelMismatches(*p, model, adaptive);
    FitProjectToModel(*p, model, adaptive, false);
    benchmark::DoNotOptimize(list.size());
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CheckAndCutMaximalProject)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx

