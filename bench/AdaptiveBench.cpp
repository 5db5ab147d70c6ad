/*
 * Benchmarks the adaptive data on a project filled to MaxDetectors detectors over 14 main phases.
 * It times writing the adaptive block, reading it back, and building and writing the adaptive
 * image section. Each benchmark builds its own project once, outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "files/AdaptiveBlock.h"
#include "files/AdaptiveImage.h"
#include "model/Project.h"

namespace zrx {
namespace {

// 128 detectors over 14 phases and all five algorithms, each with a comment.
struct TFullProject {
  TProject project;
  TFullProject() {
    TPhaseList& main = project.Phases().MainPhases();
    while (main.Count() < 14) main.AppendPhase();
    TAdaptive& a = project.Adaptive();
    // Algorithms cycle with i. Detectors of CallAlgorithm target only phases 0 and 1, and the rest
    // spread over all 14 phases.
    for (int i = 0; a.Count() < MaxDetectors; ++i) {
      const int algorithm = i % AdaptiveAlgorithmCount;
      const int phase = algorithm == CallAlgorithm ? i % 2 : i % 14;
      TDetector* d = a.Add(algorithm, TDetectorTarget::Of(main[phase]));
      d->Comment = "Полоса " + std::to_string(i);
    }
  }
};

void BM_AdaptiveBlockWrite(benchmark::State& state) {
  TFullProject x;
  for (auto _ : state) {
    ByteWriter w;
    WriteAdaptiveBlock(w, x.project.Adaptive());
    benchmark::DoNotOptimize(w.Data().data());
  }
}
BENCHMARK(BM_AdaptiveBlockWrite);

void BM_AdaptiveBlockRead(benchmark::State& state) {
  TFullProject x;
  ByteWriter w;
  WriteAdaptiveBlock(w, x.project.Adaptive());
  // The bytes are written once before timing, so this benchmark measures decoding alone, each pass
  // reading into the same project.
  const auto bytes = w.Take();
  for (auto _ : state) {
    ByteReader r(bytes);
    ReadAdaptiveBlock(r, 0, x.project.Adaptive(), x.project.Phases());
    benchmark::DoNotOptimize(x.project.Adaptive().Count());
  }
}
BENCHMARK(BM_AdaptiveBlockRead);

void BM_AdaptiveSectionBuild(benchmark::State& state) {
  TFullProject x;
  for (auto _ : state) {
    const auto section = BuildAdaptiveSection(x.project);
    ByteWriter image;
    section->Write(image);
    benchmark::DoNotOptimize(image.Data().data());
  }
}
BENCHMARK(BM_AdaptiveSectionBuild);

}  // namespace
}  // namespace zrx
