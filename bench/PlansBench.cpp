/*
 * Measures BZX compression and decompression of generated name text at 64 KB and 1 MB, and
 * resolution of a full plan set for every minute of the year. Both byte benchmarks count the
 * uncompressed size as processed, so the two directions report comparable throughput.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "files/BZXStream.h"
#include "model/Plans.h"

namespace zrx {
namespace {

// XML-like text of the given size: what the multifunction controller's name blobs hold.
std::vector<uint8_t> NamesBlob(size_t size) {
  // With a fixed seed the blob is the same on every run, so results compare across runs.
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < size) s += "<n id=\"" + std::to_string(rng() % 1000) + "\">Датчик " + std::to_string(rng() % 97) + "</n>";
  // Whole fragments are appended past the target, then cut to exactly size bytes, possibly inside
  // a fragment or a multi-byte letter.
  s.resize(size);
  return {s.begin(), s.end()};
}

void BM_BZXCompress(benchmark::State& state) {
  const auto blob = NamesBlob(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BZXCompress(blob));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BZXCompress)->Arg(64 << 10)->Arg(1 << 20);

void BM_BZXDecompress(benchmark::State& state) {
  const auto container = BZXCompress(NamesBlob(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    // The output is fresh on each iteration, so its allocation is part of the measured time.
    std::vector<uint8_t> out;
    benchmark::DoNotOptimize(BZXDecompress(container, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BZXDecompress)->Arg(64 << 10)->Arg(1 << 20);

// The largest plans the editors allow: 84 entries per day plan (a quarter hourly), 7 day
// plans, 7-entry week plans and 63 year-plan entries.
void BM_ResolveYearByMinute(benchmark::State& state) {
  TWorkCycles cycles;
  for (int i = 0; i < 16; ++i) cycles.List().New<TProgram>();
  TPlans plans(cycles);
  while (plans.DayPlans().Count() < 7) plans.NewDayPlan();
  for (int d = 0; d < 7; ++d) {
    TDayPlan& day = *plans.DayPlans()[d];
    for (int t = 15; day.Count() < MaxDayPlanEntries; t += 15)
      day.Append(t, cycles.CycleByIndex((t / 15 + d) % 16), (t / 15) % 4 != 0);
  }
  TWeekPlan& week = *plans.WeekPlans()[0];
  // Week plan 0 gets day plans 1 to 6 at positions 1 to 6. The year-plan entries then fall on
  // every fifth date from YearStart+5.
  for (int w = 1; w < 7; ++w) week.Append(w, plans.DayPlans()[w]);
  for (int i = 1; i < MaxYearPlanEntries; ++i) plans.YearPlan().Append(YearStart + i * 5, &week);

  for (auto _ : state) {
    int hits = 0;
    for (int date = YearStart; date <= YearEnd; ++date)
      for (int minute = 0; minute < 1440; ++minute) hits += ResolvePlans(plans, date, (date + 5) % 7, minute).Cycle != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  // 366 × 1440 = 527,040 resolutions per iteration, the count the date loop is taken to make.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 366 * 1440);
}
BENCHMARK(BM_ResolveYearByMinute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
