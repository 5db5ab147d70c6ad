#pragma once
// What one controller's configuration image holds, already reduced to numbers: channel masks,
// durations, phase numbers, plan tables. The project side (ProjectImage) fills it from the
// model; the image layout (ImageBuilder) turns it into bytes, computing every offset, successor
// and checksum. Keeping the two apart lets the layout be tested against bytes assembled by
// hand, without a project.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/ImageFormat.h"
#include "model/ByteStream.h"

namespace zrx {

// A transitional or all-red step.
struct TImageStep {
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
  uint8_t Duration = 0;
  // "Пропускать во всех циклах, кроме особого" (written as kind 141 only for certified builds).
  bool Skipped = false;
};

// A phase record with the transitional steps to the next phase of its list.
struct TImagePhase {
  uint8_t Number = 0;  // 1 to 32
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
  uint8_t Tmin = 0;
  // Per work cycle: duration in that cycle minus Tmin (zeros for call phases).
  std::vector<uint8_t> Extras;
  std::vector<TImageStep> Steps;
};

// One pedestrian-call sequence (ТВП1 or ТВП2).
struct TImageCallBlock {
  // Steps of the entry phase (none when the entry is the all-red phase of a quick transition).
  std::vector<TImageStep> EntrySteps;
  // The inner phases, entry and exit excluded; never empty.
  std::vector<TImagePhase> Phases;
};

// One entry of the phase directory, for every phase numbered 1 to 32.
struct TImageDirectoryEntry {
  enum TKind : uint8_t { Main, Call, Special };
  TKind Kind = Main;
  uint8_t Number = 0;  // without the call and special marks
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
  uint8_t Tmin = 0;
  // Special phases only: where the controller goes afterwards. A special next phase is named by
  // its index in the directory; any other by its number (0: the all-red record).
  int NextSpecialEntry = -1;
  uint8_t NextPhaseNumber = 0;
};

// Cycle of a day-plan item: a work-cycle index, or one of the two pseudo-cycles.
inline constexpr int kCycleYellowBlink = -1;
inline constexpr int kCycleOff = -2;

struct TImageDayItem {
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  bool Hourly = false;  // relative item: executed every hour at its minute
  int Cycle = kCycleOff;
};

struct TImageWeekItem {
  uint8_t Weekday = 0;  // 0 = Monday
  int DayPlan = 0;      // index into TImagePlans::DayPlans
};

struct TImageYearItem {
  uint8_t Month = 1;  // 1 to 12
  uint8_t Day = 1;    // 1 to 31
  int WeekPlan = 0;   // index into TImagePlans::WeekPlans
};

struct TImagePlans {
  std::vector<std::vector<TImageDayItem>> DayPlans;
  std::vector<std::vector<TImageWeekItem>> WeekPlans;
  std::vector<TImageYearItem> YearPlan;
};

// A work cycle of the extended year plan, as the appended schedule block stores it.
struct TImageScheduleItem {
  uint8_t PhaseNumber = 0;
  int Duration = 0;
  // Length of the transition from the previous item's phase (the last item's for item 0).
  int TransitionBefore = 0;
};

struct TImageScheduleCycle {
  std::string Name;  // for the refusal of a cycle too long to be stored
  int Offset = 0;
  std::vector<TImageScheduleItem> Items;
};

// One listed trend of the smart-signal tables.
struct TImageSmartTrend {
  uint8_t Direction = 0;  // 1-based
  uint8_t Kind = 0;
  std::array<uint8_t, 3> Outputs{};  // output index + 1 of slots 0 to 2, 0 when empty
  bool Enabled = false;
  uint8_t Slots = 0;  // bit s = slot s
};

// A section contributed by an editor (adaptive control, LED light, DMQ). It appends itself to
// the image; offsets inside it count from the image start, which is image.Size() on entry.
class TImageSection {
 public:
  virtual ~TImageSection() = default;
  virtual size_t Size() const = 0;
  virtual void Write(ByteWriter& image) const = 0;
};

struct TImageContent {
  // Header values.
  bool KvqFamily = false;
  uint16_t Options = 0;  // the project's option word, as the builder applies it
  bool Certified = false;
  uint8_t Revision = 0;
  uint8_t ControllerIndex = 0;
  uint8_t ControllerCount = 1;
  uint32_t GreenMonitorMask = 0;
  uint32_t RedMonitorMask = 0;
  std::array<uint8_t, 4> CallInputs{};
  uint8_t Flags = 0;  // THeaderFlag bits
  int16_t DmqTimeZone = 0;
  uint8_t DmqSummerTime = 0;

  // Number of work cycles in the phase records (1 in the extended form).
  int CycleCount = 0;

  // The chain.
  uint32_t StartYellowMask = 0;
  std::vector<TImageStep> StartupSteps;  // last main phase to all-red
  TImageStep AllRed;
  std::vector<TImageStep> AllRedSteps;  // all-red to the first main phase; empty with quick start
  std::vector<TImagePhase> MainPhases;  // never empty
  std::optional<TImageCallBlock> Call1;
  std::optional<TImageCallBlock> Call2;

  // Phase directory (option "Спецфазы"), in number order.
  std::vector<TImageDirectoryEntry> Directory;

  // Plans: tables of the ordinary form, or stubs plus the appended schedule block.
  TImagePlans Plans;
  bool ExtendedForm = false;
  // Extended form: the work cycles in list order (the reserve cycle first).
  std::vector<TImageScheduleCycle> ScheduleCycles;

  // Universal transitional table: bytes 0 to 9 of each channel's entry.
  std::array<std::array<uint8_t, 10>, kUniversalEntries> Universal{};
  // Smart-signal tables, one entry per listed trend.
  std::vector<TImageSmartTrend> Smart;

  // Sections of other editors.
  std::shared_ptr<const TImageSection> Adaptive;  // option "Адаптивное управление"
  std::shared_ptr<const TImageSection> Dmq;       // KVQ family
  std::shared_ptr<const TImageSection> LedLight;  // option "Светильник"

  // The model's memory.
  uint32_t MaxRAMSize = 0;
  std::string ModelDescription;

  bool HasCall2() const { return Call2.has_value(); }
};

}  // namespace zrx
