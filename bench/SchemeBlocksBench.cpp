/*
 * Times encoding and decoding of the scheme-objects block for a project filled to MaxTrendGroups
 * directions with four trajectories each. The block is encoded once in the fixture, and both
 * benchmarks report its size as the bytes processed.
 */
#include <benchmark/benchmark.h>

#include "bench/SchemeFixture.h"
#include "files/SchemeBlocks.h"

namespace zrx {
namespace {

// 255 directions of four trajectories of 76 points each: 1,020 trajectories.
struct TLargest {
  TProject project;
  std::vector<uint8_t> block;
  TLargest() {
    bench::FillScheme(project, TProject::MaxTrendGroups, 4);
    // This encoded block is the input for reading and the size reference for writing.
    block = EncodeSchemeObjects(project.Scheme());
  }
};

void BM_SchemeObjectsWrite(benchmark::State& state) {
  TLargest x;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSchemeObjects(x.project.Scheme()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * x.block.size()));
}
BENCHMARK(BM_SchemeObjectsWrite)->Unit(benchmark::kMillisecond);

void BM_SchemeObjectsRead(benchmark::State& state) {
  TLargest x;
  // Each read decodes into the fixture project's own scheme.
  for (auto _ : state) benchmark::DoNotOptimize(ReadSchemeObjects(x.block, x.project.Scheme()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * x.block.size()));
}
BENCHMARK(BM_SchemeObjectsRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
