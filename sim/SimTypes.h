#pragma once
// What both the image runner and the model timeline give for every simulated second, and the
// inputs they share: the start moment and the call requests.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zrx::sim {

using TSimClock = std::chrono::sys_seconds;  // the controller's local time, no zones

// One second of a run.
struct TSimSecond {
  uint16_t Record = 0;  // image offset of the running record (runner only)
  uint8_t Phase = 0;    // number of the last phase entered; 0 after the start and all-red records
  uint8_t Step = 0;     // 0 inside a phase, start or all-red record; k in the k-th step after it
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
};

// A press on a call input (1 = ТВП1, 2 = ТВП2) during a second counted from the start.
struct TCallRequest {
  int Second = 0;
  int Input = 1;
};

struct TSimStats {
  int Seconds = 0;
  int PhasesEntered = 0;
  int CycleChanges = 0;
  int CallsServed = 0;
};

// "YYYY-MM-DD HH:MM[:SS]"; none for anything else.
std::optional<TSimClock> ParseSimTime(std::string_view text);
std::string SimTimeText(TSimClock t);

// Calendar parts the plans choose by.
struct TCalendarMoment {
  int Month = 1;    // 1..12
  int Day = 1;      // 1..31
  int Weekday = 0;  // 0 = Monday
  int Minute = 0;   // of the day, 0..1439
};
TCalendarMoment CalendarOf(TSimClock t);

}  // namespace zrx::sim
