// Fuzz target: the image runner on any bytes, with calls pressed and a special phase asked
// for; the schedule block, when one follows, read and its cycles laid over the record chain.
// A run must end (by its time or with a message) and never crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/ImageRunner.h"
#include "sim/ScheduleTransitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  zrx::sim::TImageRunner runner(bytes);
  const zrx::sim::TCallRequest calls[] = {{5, 1}, {30, 2}, {200, 1}};
  const auto from = *zrx::sim::ParseSimTime("2027-02-28 23:30");
  runner.Run(from, 3600, calls);
  zrx::sim::DescribeSchedule(runner);
  const int cycle = runner.Schedule().CycleAt(from);
  if (cycle >= static_cast<int>(runner.Schedule().Cycles().size())) __builtin_trap();
  if (runner.Error().empty() && size > 0) {
    runner.Start(from);
    runner.RequestPhase(data[size - 1] & 0x1F);
    zrx::sim::TSimSecond second;
    for (int s = 0; s < 600 && runner.Tick(second); ++s) {
    }
  }
  return 0;
}
