#pragma once
// Runs a configuration image as the controller does, second by second: the start record, the
// all-red record and the start-up steps, the main phases with the durations of the work cycle
// the plan tables choose, the successor table for calls (ТВП1, ТВП2, quick transition),
// special phases from the phase directory, yellow blinking and lamps off. It reads only the
// image bytes. Every offset is checked; a successor that leads nowhere, a plan table that
// cannot be read or a chain of records that runs no time stops the run with a message.
//
// How the controller reads the table, as this runner does it:
// - at the end of a record a pending call whose successor is set and differs from Next is
//   followed (ТВП1 before ТВП2); the call counts as served unless the successor is the all-red
//   record (the quick transition first passes through it);
// - otherwise, while the plan asks for yellow blinking or lamps off, AltNext is followed (so the
//   cycle is left after its last phase, through the start-up steps and the all-red record, and
//   the start record then repeats); lamps off darkens the start record;
// - otherwise Next;
// - the work cycle is taken from the plan whenever the first main phase record is entered, so a
//   new cycle starts at a cycle boundary; a phase lasts Tmin plus its extra for that cycle;
// - a step marked "Пропускать во всех циклах, кроме особого" runs only in the first work cycle.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/DayItemChoice.h"
#include "sim/ScheduleBlock.h"
#include "sim/SimTypes.h"

namespace zrx::sim {

struct TRunnerRecord {
  uint16_t Offset = 0;
  uint8_t Kind = 0;  // byte 1 as stored
  bool IsPhase = false;
  bool IsDirectoryEntry = false;
  uint8_t Number = 0;  // phase number without marks
  uint32_t OnMask = 0, SteadyMask = 0;
  uint8_t Duration = 0;  // Tmin for a phase
  std::vector<uint8_t> Extras;
  uint16_t Next = 0xFFFF, AltNext = 0xFFFF, Call1Next = 0xFFFF, Call2Next = 0xFFFF;
};

struct TRunResult {
  std::vector<TSimSecond> Seconds;
  TSimStats Stats;
  std::string Error;  // why the run stopped early; empty when it ran its time
};

class TImageRunner {
 public:
  // A plain image (as restored from a file); the bytes are copied.
  explicit TImageRunner(std::span<const uint8_t> image);

  // Empty when the image can run; otherwise why it cannot.
  const std::string& Error() const { return error_; }

  // Power on at the start record at the given time.
  void Start(TSimClock at);
  // A press on call input 1 or 2; held until served.
  void PressCall(int input);
  // Go to the phase directory's entry of this number at the end of the running record
  // (a special phase or any phase the directory lists); false when there is no such entry.
  bool RequestPhase(int number);
  // Runs one second; false (and Error) when the run cannot go on.
  bool Tick(TSimSecond& out);

  // Start, then `seconds` seconds with the calls pressed at their seconds.
  TRunResult Run(TSimClock from, int seconds, std::span<const TCallRequest> calls = {});

  TSimClock Now() const { return now_; }
  // The controller's clock is set (the plans follow it from the next record on).
  void SetClock(TSimClock at) { now_ = at; }
  // Seconds the running record has shown so far.
  int SecondsInRecord() const { return inRecord_; }
  const TSimStats& Stats() const { return stats_; }
  // The work-cycle code the plan tables give for a moment (1.. work cycle, 254 ЖМ, 255 ОС);
  // 0 when the tables cannot say.
  int PlanCode(TSimClock at);

  // The records reached from the start record, and the directory entries.
  const std::vector<TRunnerRecord>& Records() const { return records_; }
  int IndexOf(uint16_t offset) const;
  int StartIndex() const { return start_; }
  int AllRedIndex() const { return allRed_; }
  int FirstMainIndex() const { return firstMain_; }
  bool HasCall2() const { return call2_; }
  int CycleCount() const { return cycles_; }

  // The schedule block of the extended year plan (not present in the ordinary form).
  const TScheduleBlock& Schedule() const { return schedule_; }
  // Seconds of the transitional steps the record chain runs from main or call phase `from`
  // into phase `to`: 0 from a phase to itself; none when the chain does not lead from the one
  // straight to the other.
  std::optional<int> ChainTransition(int from, int to) const;

 private:
  struct TDayItem {
    int Minute = 0;
    bool Hourly = false;
    uint8_t Code = 0;
  };
  struct TWeekItem {
    int Weekday = 0;
    int Day = -1;  // index into days_
  };
  struct TYearItem {
    int Month = 1, Day = 1;
    int Week = -1;  // index into weeks_
  };

  void Load(std::span<const uint8_t> image);
  void LoadDirectory(std::span<const uint8_t> image, size_t at, size_t imageSize);
  void LoadPlans(std::span<const uint8_t> image, size_t year, size_t imageSize);
  bool Enter(int index);
  bool Advance();
  bool Fail(std::string message);

  std::vector<TRunnerRecord> records_;
  std::unordered_map<uint16_t, int> byOffset_;
  std::unordered_map<int, int> directoryByNumber_;
  std::vector<std::vector<TDayItem>> days_;
  std::vector<std::vector<TWeekItem>> weeks_;
  std::vector<TYearItem> year_;
  TScheduleBlock schedule_;
  std::string error_;
  bool call2_ = false;
  int cycles_ = 0;
  int start_ = -1, allRed_ = -1, firstMain_ = -1;

  // Running state.
  TSimClock now_{};
  int current_ = -1;
  int remaining_ = 0;
  int inRecord_ = 0;
  uint8_t phase_ = 0, step_ = 0;
  int cycle_ = 0;             // work-cycle index in force
  int mode_ = -1;             // code in force: work cycle, 254 or 255
  bool dark_ = false;         // lamps off at the start record
  bool calls_[2] = {false, false};
  int requested_ = -1;        // directory entry asked for
  TSimStats stats_;
  int planMinuteKey_ = -1;
  int planCode_ = 0;
};

}  // namespace zrx::sim
