// Building a controller image from the largest shipped template and from the largest project
// the model allows: 255 directions on three cascaded controllers, every phase list filled,
// 32 work cycles, full plans. The maximal project is measured whole (project to bytes), then
// the layout alone and the audit.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "files/ImageBuilder.h"
#include "files/ImageAudit.h"
#include "files/ProjectFile.h"
#include "files/ProjectImage.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

// Builds a cascade-capable model with 32 outputs, each owning one bit of a 32-bit mask (1u << 31
// for the last) and numbered from 1 in its descriptions, plus two inputs.
TZRXModel BigModel() {
  TZRXModel m;
  m.Family = 3;
  m.Flags = mfCascade | mfCalcTransitions | mfSpecialPhases | mfYearPlan;
  m.Description = "ZRX-B";
  m.Revision = 0x36;
  m.MaxRAMSize = 65536;
  for (int i = 0; i < 32; ++i) {
    TZRXModelOutput out;
    out.Index = i;
    out.PluginDescription = out.Description = StrFormat("%d", i + 1);
    out.Mask = 1u << i;
    // Capabilities cycle by i % 3: 0 gives a red monitor, 2 a green monitor, and 1 a plain output,
    // so outputs 0, 3, 6 and so on are red-monitored.
    out.Capabilities = static_cast<uint8_t>(i % 3 == 0 ? ocRedMonitor : i % 3 == 2 ? ocGreenMonitor : ocPlain);
    m.Outputs.push_back(out);
  }
  m.Inputs = {{0}, {1}};
  return m;
}

struct MaximalProject {
  MaximalProject() {
    // Options are set and three controllers added before any directions or phases are created, all
    // inside one BeginUpdate/EndUpdate pair.
    project.SetOption(poCalcTransitions, true);
    project.SetOption(poSpecialPhases, true);
    TPhaseStg& s = project.Phases();
    s.BeginUpdate();
    for (int c = 0; c < 3; ++c) project.AddController(model);
    static constexpr int kinds[] = {0, 1, 3, 0, 2, 4, 9, 10, 11, 13};
    for (int i = 0; i < TProject::MaxTrendGroups; ++i) project.AddTrendGroup(kinds[i % std::size(kinds)]);
    for (int i = 0; i < 19; ++i) s.MainPhases().AppendPhase();
    for (int i = 0; i < 4; ++i) s.SpecialPhases().AppendPhase();
    s.Call1Phases().SetCallEnabled(true);
    s.Call2Phases().SetCallEnabled(true);
    // The call lists are enabled and updated before phases are added to them, two per list through
    // AddPhase(1).
    s.UpdateCallLists();
    for (TPhaseList* call : {&s.Call1Phases(), &s.Call2Phases()})
      for (int i = 0; i < 2; ++i) call->AddPhase(1);
    const int trends = project.TrendCount();
    for (int i = 0; i < trends; ++i) {
      TTrend* t = project.TrendByIndex(i);
      // Moments vary per trend: green blink 3 to 7, yellow 1 to 3, red-yellow 1 to 2, and
      // alternative green blink 4 to 9.
      t->SetTProm(tpGreenBlink, static_cast<uint8_t>(3 + i % 5));
      t->SetTProm(tpYellow, static_cast<uint8_t>(1 + i % 3));
      t->SetTProm(tpRedYellow, static_cast<uint8_t>(1 + i % 2));
      t->SetAltTProm(tpGreenBlink, static_cast<uint8_t>(4 + i % 6));
      int n = 0;
      // n runs over the phases of all four lists in turn, so trend i is green wherever i + n is a
      // multiple of 3. Trend 0 is green in the 1st, 4th, 7th phase and so on.
      for (TPhaseList* list : {&s.MainPhases(), &s.SpecialPhases(), &s.Call1Phases(), &s.Call2Phases()})
        for (TPhase* p : *list) p->SetState(t, (i + n++) % 3 == 0 ? psGreen : psRed);
    }
    s.EndUpdate();
    std::vector<TProgram*> cycles;
    for (int c = 0; c < 32; ++c) cycles.push_back(NewCycle(project));
    for (TPhase* p : s.MainPhases())
      for (int c = 0; c < 32; ++c) p->SetDuration(c, 10 + (c + p->Number()) % 40);
    TPlans& plans = project.Plans();
    for (int d = 0; d < 32; ++d) {
      // The plans already hold a first day plan and a first week plan, which are reused; the rest
      // are created.
      TDayPlan* day = d == 0 ? plans.DayPlans().First() : plans.NewDayPlan();
      day->Item(0)->SetCycle(cycles[static_cast<size_t>(d)]);
      // Each day plan gets 24 items: the first with cycle d, then entries at k * 60 with cycle (d
      // + k) % 32, so day 31's second item uses cycle 0.
      for (int k = 1; k < 24; ++k) day->Append(k * 60, cycles[static_cast<size_t>((d + k) % 32)]);
    }
    for (int w = 0; w < 16; ++w) {
      TWeekPlan* week = w == 0 ? plans.WeekPlans().First() : plans.NewWeekPlan();
      // Week w gets six more entries: day plans (w + k) % 32 for k from 1 to 6.
      for (int k = 1; k < 7; ++k) week->Append(k, plans.DayPlans()[(w + k) % 32]);
    }
    // The year plan gets 62 more entries, five units apart from YearStart, cycling through the 16
    // week plans.
    for (int k = 1; k < 63; ++k) plans.YearPlan().Append(YearStart + 5 * k, plans.WeekPlans()[k % 16]);
  }

  // model is declared before project, so project is destroyed first.
  TZRXModel model = BigModel();
  TProject project;
};

void BM_BuildImageMaximalProject(benchmark::State& state) {
  MaximalProject big;
  const TController& controller = *big.project.Controllers()[0];
  size_t size = 0;
  for (auto _ : state) {
    const TImageBuildResult r = BuildImage(big.project, controller, big.project.ProjectOptions(), true);
    if (!r.Ok()) {
      state.SkipWithError(r.Error.c_str());
      return;
    }
    size = r.Size;
    benchmark::DoNotOptimize(r.Image.data());
  }
  // The counters report the image size from the last pass.
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["trends"] = big.project.TrendCount();
}
BENCHMARK(BM_BuildImageMaximalProject)->Unit(benchmark::kMillisecond);

void BM_LayoutMaximalProject(benchmark::State& state) {
  MaximalProject big;
  // The content is gathered once, so the loop times only CompileImage.
  const TImageContent content =
      ImageContentFor(big.project, *big.project.Controllers()[0], big.project.ProjectOptions(), true);
  for (auto _ : state) {
    const TImageBuildResult r = CompileImage(content);
    if (!r.Ok()) {
      state.SkipWithError(r.Error.c_str());
      return;
    }
    benchmark::DoNotOptimize(r.Image.data());
  }
}
BENCHMARK(BM_LayoutMaximalProject)->Unit(benchmark::kMicrosecond);

void BM_AuditMaximalImage(benchmark::State& state) {
  MaximalProject big;
  // The image is built once and only AuditImage is timed; if the audit fails, its first problem is
  // reported.
  const TImageBuildResult r =
      BuildImage(big.project, *big.project.Controllers()[0], big.project.ProjectOptions(), true);
  if (!r.Ok()) {
    state.SkipWithError(r.Error.c_str());
    return;
  }
  for (auto _ : state) {
    const TImageAudit in = AuditImage(r.Image);
    if (!in.Ok()) {
      state.SkipWithError(in.Problems.front().c_str());
      return;
    }
    benchmark::DoNotOptimize(in.Records.data());
  }
}
BENCHMARK(BM_AuditMaximalImage)->Unit(benchmark::kMicrosecond);


// The largest shipped template, loaded as the configurator loads it.
void BM_BuildImageLargestTemplate(benchmark::State& state) {
  namespace fs = std::filesystem;
  // Templates are looked for in a bin folder two levels above AppFolder.
  const std::string bin = fs::path(AppFolder()).parent_path().parent_path().string() + "/bin/";
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(bin, errors);
  fs::path largest;
  std::error_code ec;
  // Picks the largest .zrx file by size. The error code turns a missing folder into an empty
  // listing, which then skips the benchmark.
  for (const auto& e : fs::directory_iterator(bin + "Шаблоны перекрестков", ec))
    if (e.path().extension() == ".zrx" && (largest.empty() || fs::file_size(e.path()) > fs::file_size(largest)))
      largest = e.path();
  if (largest.empty()) {
    state.SkipWithError("no templates beside the program");
    return;
  }
  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  // The catalogue loaded from beside the program is handed to the loader, and a load error skips
  // the benchmark.
  if (const std::string error = LoadProjectFile(project, largest.string(), context); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t size = 0;
  for (auto _ : state) {
    const TImageBuildResult r = BuildImage(project, *project.FirstController(), project.ProjectOptions(), false);
    if (!r.Ok()) {
      state.SkipWithError(r.Error.c_str());
      return;
    }
    size = r.Size;
    benchmark::DoNotOptimize(r.Image.data());
  }
  state.SetLabel(largest.filename().string());
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BuildImageLargestTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
