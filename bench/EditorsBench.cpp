// The working grid and the time line on the largest project the model allows: 255 directions,
// 20 working phases with transitions of several steps each.

#include <benchmark/benchmark.h>

#include "app/core/PhaseGrid.h"
#include "app/core/TimeLine.h"
#include "model/Project.h"

namespace zrx {
namespace {

struct LargestProject {
  LargestProject() {
    TPhaseStg& s = project.Phases();
    s.BeginUpdate();
    static constexpr int kinds[] = {0, 1, 3, 0, 2, 4, 9, 10, 11, 13};
    for (int i = 0; i < TProject::MaxTrendGroups; ++i) project.AddTrendGroup(kinds[i % std::size(kinds)]);
    for (int i = 0; i < 19; ++i) s.MainPhases().AppendPhase();
    const int trends = project.TrendCount();
    for (int i = 0; i < trends; ++i) {
      TTrend* t = project.TrendByIndex(i);
      t->SetTProm(tpGreenBlink, static_cast<uint8_t>(3 + i % 5));
      t->SetTProm(tpYellow, static_cast<uint8_t>(1 + i % 3));
      t->SetTProm(tpRedYellow, static_cast<uint8_t>(1 + i % 2));
      int n = 0;
      for (TPhase* p : s.MainPhases()) p->SetState(t, (i + n++) % 3 == 0 ? psGreen : psRed);
    }
    s.EndUpdate();
  }
  TProject project;
};

void BM_ExpandedWorkingGridEveryCell(benchmark::State& state) {
  LargestProject big;
  for (auto _ : state) {
    const TPhaseGrid grid(big.project, TGridKind::Main, true, true);
    size_t glyphs = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
      for (int c = 0; c < grid.ColumnCount(); ++c) glyphs += size_t(grid.Cell(r, c).Glyph >= 0);
    benchmark::DoNotOptimize(glyphs);
  }
}
BENCHMARK(BM_ExpandedWorkingGridEveryCell)->Unit(benchmark::kMillisecond);

// What a Tmin spin step costs before the page repaints: the edit with its recomputation, the
// visible grid cells (a page shows about 40 rows) and the time line's runs.
void BM_TminEditThroughGridAndTimeLine(benchmark::State& state) {
  LargestProject big;
  TPhase* first = big.project.Phases().MainPhases().First();
  int tmin = 10;
  for (auto _ : state) {
    tmin = tmin == 10 ? 11 : 10;
    first->SetTmin(uint8_t(tmin));
    const TPhaseGrid grid(big.project, TGridKind::Main, false, false);
    size_t cells = 0;
    for (int r = 0; r < std::min(grid.RowCount(), 40); ++r)
      for (int c = 0; c < grid.ColumnCount(); ++c) cells += grid.Cell(r, c).Text.size();
    const TTimeLine line = BuildTimeLine(MinimalProgramSteps(big.project), big.project.TrendCount());
    benchmark::DoNotOptimize(cells);
    benchmark::DoNotOptimize(line.Seconds);
  }
}
BENCHMARK(BM_TminEditThroughGridAndTimeLine)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
