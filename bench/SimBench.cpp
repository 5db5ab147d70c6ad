// 24 hours (86,400 seconds) of the shipped template with the largest image: the image runner
// alone, then the runner, the model's time line and their comparison together, and the
// safety check of the day. Calls are pressed on both inputs during the day.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "files/ProjectFile.h"
#include "files/ProjectImage.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "sim/ImageRunner.h"
#include "sim/ModelTimeline.h"
#include "sim/RunComparison.h"
#include "sim/SafetyCheck.h"

namespace zrx {
namespace {

namespace fs = std::filesystem;

// The result of the template search. The catalogue is kept alive next to the project that was
// loaded with it, and error is set when no template qualified.
struct TLargest {
  std::unique_ptr<TModelCatalogue> catalogue;
  std::unique_ptr<TProject> project;
  std::vector<uint8_t> image;
  std::string name;
  std::string error;
};

// Every template is built; the one with the largest image of its first controller is kept.
const TLargest& Largest() {
  static const TLargest largest = [] {
    TLargest l;
    // The bin folder two levels above the application folder.
    const std::string bin = fs::path(AppFolder()).parent_path().parent_path().string() + "/bin/";
    std::vector<std::string> errors;
    l.catalogue = std::make_unique<TModelCatalogue>(LoadModelCatalogue(bin, errors));
    std::error_code ec;
    // This is the error_code form: a missing folder ends the loop without an exception, and
    // l.error is then set below.
    for (const auto& e : fs::directory_iterator(bin + "Шаблоны перекрестков", ec)) {
      if (e.path().extension() != ".zrx") continue;
      auto project = std::make_unique<TProject>();
      TProjectLoadContext context;
      context.Catalogue = l.catalogue.get();
      // Templates that fail to load or have no controller are passed over.
      if (!LoadProjectFile(*project, e.path().string(), context).empty() || !project->FirstController()) continue;
      const TImageBuildResult r = BuildImage(*project, *project->FirstController(), project->ProjectOptions(), false);
      // Only a strictly larger image replaces the kept one, so among equal sizes the first found
      // is kept. The project is moved in only when it is kept.
      if (r.Ok() && r.Size > l.image.size()) {
        l.image = r.Image;
        l.project = std::move(project);
        l.name = e.path().filename().string();
      }
    }
    if (l.image.empty()) l.error = "no templates beside the program";
    return l;
  }();
  return largest;
}

const sim::TSimClock kMonday = *sim::ParseSimTime("2026-12-14 00:00");
// Call presses given as (second, input): 7 h = 25,200 s on input 1, then 32,400, 43,200 and 61,200
// s, alternating between inputs 2 and 1.
const std::vector<sim::TCallRequest> kCalls = {{7 * 3600, 1}, {9 * 3600, 2}, {12 * 3600, 1}, {17 * 3600, 2}};

void BM_RunnerDay(benchmark::State& state) {
  const TLargest& l = Largest();
  if (!l.error.empty()) return state.SkipWithError(l.error.c_str());
  for (auto _ : state) {
    // A new runner is made each iteration, so its construction is timed together with the run.
    sim::TImageRunner runner(l.image);
    const sim::TRunResult r = runner.Run(kMonday, 86400, kCalls);
    benchmark::DoNotOptimize(r.Seconds.data());
  }
  state.SetLabel(l.name);
}
BENCHMARK(BM_RunnerDay)->Unit(benchmark::kMillisecond);

void BM_RunnerModelAndComparisonDay(benchmark::State& state) {
  const TLargest& l = Largest();
  if (!l.error.empty()) return state.SkipWithError(l.error.c_str());
  const TController& controller = *l.project->FirstController();
  for (auto _ : state) {
    sim::TImageRunner runner(l.image);
    const sim::TRunResult r = runner.Run(kMonday, 86400, kCalls);
    // The model's time line is rebuilt each iteration too, so all three steps are inside the
    // measured time.
    const sim::TModelTimeline model(*l.project, controller);
    const sim::TModelRun m = model.Run(kMonday, 86400, kCalls);
    const sim::TDivergence d = sim::CompareRuns(r.Seconds, m.Seconds, model.Lamps());
    // Any divergence between the image and the project stops the benchmark, so no wrong run is
    // ever timed.
    if (d.Found()) return state.SkipWithError("the image and the project part");
  }
  state.SetLabel(l.name);
}
BENCHMARK(BM_RunnerModelAndComparisonDay)->Unit(benchmark::kMillisecond);

void BM_SafetyCheckDay(benchmark::State& state) {
  const TLargest& l = Largest();
  if (!l.error.empty()) return state.SkipWithError(l.error.c_str());
  sim::TImageRunner runner(l.image);
  // The day is run once before the loop, so only the safety check is timed.
  const sim::TRunResult r = runner.Run(kMonday, 86400, kCalls);
  const sim::TLampPicture lamps(*l.project, *l.project->FirstController());
  const sim::TSafetyCheck safety(*l.project, lamps);
  for (auto _ : state) {
    const sim::TSafetyReport report = safety.Check(r.Seconds, 86400);
    benchmark::DoNotOptimize(report.Count);
  }
  state.SetLabel(l.name);
}
BENCHMARK(BM_SafetyCheckDay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
