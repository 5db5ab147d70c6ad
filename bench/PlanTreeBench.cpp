/*
 * Times a full rebuild of the day-plan tree model, followed by reading every cell's display text
 * and decoration the way a view would. The project gets 16 work cycles and as many day plans as
 * MaxPlansInFile allows, each filled up to MaxDayPlanEntries, so the tree is built at its largest
 * on every iteration.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/ui/PlanTreeModel.h"
#include "model/Plans.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

// Rebuilding the day-plan tree and asking every cell what a view asks (text, image).
void BM_DayPlanTree(benchmark::State& state) {
  // Must be set before the application object is built, so the benchmark needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  TProject project;
  for (int c = 0; c < 16; ++c) NewCycle(project);
  TPlans& plans = project.Plans();
  while (plans.DayPlans().Count() < MaxPlansInFile) plans.NewDayPlan();
  for (TDayPlan* day : plans.DayPlans())
    for (int t = 15; day->Count() < MaxDayPlanEntries; t += 15)
      day->Append(t, project.WorkCycles().CycleByIndex((t / 15) % 16), (t / 15) % 4 != 0);
  PlanTreeModel model(project, PlanTreeKind::Day);
  for (auto _ : state) {
    // The rebuild is inside the loop, so each iteration times the rebuild and the reads together.
    model.rebuild();
    for (int p = 0; p < model.rowCount(); ++p) {
      const QModelIndex plan = model.index(p, 0);
      for (int e = 0; e < model.rowCount(plan); ++e)
        for (int c = 0; c < 2; ++c) {
          const QModelIndex cell = model.index(e, c, plan);
          benchmark::DoNotOptimize(cell.data(Qt::DisplayRole));
          benchmark::DoNotOptimize(cell.data(Qt::DecorationRole));
        }
    }
  }
  state.SetLabel("255 plans × 84 entries");
}
BENCHMARK(BM_DayPlanTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
