// Load and save of project files: the largest shipped template and a synthetic project at
// the limits of the format (every list as long as a byte count allows).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Loaded once on first use from ZRX_BIN_DIR. Load errors are collected and then dropped.
const zrx::TModelCatalogue& Catalogue() {
  static const zrx::TModelCatalogue catalogue = [] {
    std::vector<std::string> errors;
    return zrx::LoadModelCatalogue(ZRX_BIN_DIR, errors);
  }();
  return catalogue;
}

Bytes LargestTemplate() {
  Bytes largest;
  // Every entry of the templates folder is read. The largest by byte count wins, the first one
  // wins on a tie, and an empty folder yields an empty buffer.
  for (const auto& e : std::filesystem::directory_iterator(ZRX_TEMPLATES_DIR)) {
    std::ifstream in(e.path(), std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() > largest.size()) largest = std::move(b);
  }
  return largest;
}

// Three cascaded controllers, 255 listed trends, 24 main and 4 special phases, 254 work
// cycles, 255 day plans of 84 items, 255 week plans and a year plan of 255 items.
Bytes MaximalProject() {
  zrx::TProject p;
  const zrx::TZRXModel& model = *Catalogue().FindByInternalID(20);
  // Three controllers of the catalogue model with internal ID 20, each switched to cascade mode.
  for (int i = 0; i < 3; ++i) p.AddController(model)->SetCascadeMode(true);
  for (int i = 0; i < 255; ++i) {
    // The return value of AddTrendGroup is used as the trend index. Every third group (i%3 == 2)
    // is of kind 1 and the rest are kind 0.
    zrx::TTrend* t = p.TrendByIndex(p.AddTrendGroup(i % 3 == 2 ? 1 : 0));
    t->SetTProm(zrx::tpGreenBlink, 6);
    t->SetTProm(zrx::tpYellow, 3);
    t->SetName("Направление " + std::to_string(i + 1));
  }
  zrx::TPhaseStg& s = p.Phases();
  while (s.MainPhases().Count() < 24) s.MainPhases().AppendPhase();
  for (int i = 0; i < 4; ++i) s.SpecialPhases().AppendPhase();
  for (int i = 0; i < s.MainPhases().Count(); ++i)
    for (int k = 0; k < 255; ++k) s.MainPhases()[i]->SetState(p.TrendByIndex(k), (i + k) % 4 == 0 ? 0 : 2);
  for (int c = 0; c < 254; ++c) zrx::NewCycle(p)->SetName("Цикл " + std::to_string(c + 1));
  zrx::TPlans& plans = p.Plans();
  for (int d = 0; d < 255; ++d) {
    // Day plan 0 reuses the plan already present, so 254 new ones make 255.
    zrx::TDayPlan* plan = d == 0 ? plans.DayPlans().First() : plans.NewDayPlan();
    // Items are placed at k*17 for k = 1..83 (17 up to 1411). The cycle is (d+k)%254, so each day
    // plan starts one cycle later than the one before.
    for (int k = 1; k < 84; ++k) plan->Append(k * 17, p.WorkCycles().CycleByIndex((d + k) % 254));
  }
  for (int w = 1; w < 255; ++w) plans.NewWeekPlan()->Append(3, plans.DayPlans()[w]);
  // Year entries go at YearStart+1 to YearStart+254, and entry y points at week plan y.
  for (int y = 1; y < 255; ++y) plans.YearPlan().Append(zrx::YearStart + y, plans.WeekPlans()[y]);
  return zrx::BuildProjectFile(p);
}

void Load(benchmark::State& state, const Bytes& file) {
  zrx::TProjectLoadContext context;
  context.Catalogue = &Catalogue();
  for (auto _ : state) {
    // A new project is made each iteration, so its construction and teardown are timed together
    // with the load.
    zrx::TProject p;
    const std::string error = zrx::LoadProject(p, file, context);
    if (!error.empty()) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(p.TrendCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void Save(benchmark::State& state, const Bytes& file) {
  zrx::TProjectLoadContext context;
  context.Catalogue = &Catalogue();
  zrx::TProject p;
  // The project is loaded once outside the timed loop, so only building the file is measured.
  if (!zrx::LoadProject(p, file, context).empty()) state.SkipWithError("load failed");
  for (auto _ : state) benchmark::DoNotOptimize(zrx::BuildProjectFile(p));
  // Bytes processed is the size of the input file, not the size of what BuildProjectFile returns.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

const Bytes& Template() {
  // Built on first call, which is made before the benchmark loop starts, so this cost is not
  // timed.
  static const Bytes b = LargestTemplate();
  return b;
}
const Bytes& Maximal() {
  static const Bytes b = MaximalProject();
  return b;
}

void BM_LoadLargestTemplate(benchmark::State& s) { Load(s, Template()); }
void BM_SaveLargestTemplate(benchmark::State& s) { Save(s, Template()); }
void BM_LoadMaximalProject(benchmark::State& s) { Load(s, Maximal()); }
void BM_SaveMaximalProject(benchmark::State& s) { Save(s, Maximal()); }

BENCHMARK(BM_LoadLargestTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveLargestTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMaximalProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMaximalProject)->Unit(benchmark::kMicrosecond);

}  // namespace
