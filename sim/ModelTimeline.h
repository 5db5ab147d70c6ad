#pragma once
// The second-by-second run of one controller computed from the project alone: phases with
// their durations in the work cycle the plans choose, the transitions between them as the
// directions' timings give them, the start-up sequence, the call sequences, yellow blinking
// and lamps off. It follows the same reading of the controller's rules as the image runner
// (see ImageRunner.h) but never looks at an image, so comparing the two checks the image
// builder against the model.
//
// In the extended year plan the image's own plan tables are stubs that always run the reserve
// cycle (the schedule block is not executed); the model timeline then runs the reserve cycle too.

#include <span>
#include <string>
#include <vector>

#include "sim/LampPicture.h"
#include "sim/SimTypes.h"

namespace zrx {
class TPhase;
}

namespace zrx::sim {

struct TModelRun {
  std::vector<TSimSecond> Seconds;  // Record is 0
  TSimStats Stats;
  std::string Error;
};

class TModelTimeline {
 public:
  TModelTimeline(const TProject& project, const TController& controller);

  const TLampPicture& Lamps() const { return lamps_; }
  // What the project cannot run (e.g. a transition whose steps do not add up); empty when none.
  const std::vector<std::string>& Problems() const { return problems_; }

  TModelRun Run(TSimClock from, int seconds, std::span<const TCallRequest> calls = {}) const;
  // The work-cycle code the plans give (1.. work cycle, 254 ЖМ, 255 ОС).
  int PlanCode(TSimClock at) const;

 private:
  struct TStep {
    std::vector<std::pair<uint32_t, uint32_t>> Seconds;  // on, steady
  };
  using TSteps = std::vector<TStep>;
  struct TPhaseRun {
    const TPhase* Phase = nullptr;
    uint8_t Number = 0;
    uint32_t On = 0, Steady = 0;
    TSteps Steps;  // to the next phase of its list
  };
  struct TCallRun {
    bool Active = false;
    TSteps Entry;
    std::vector<TPhaseRun> Phases;
  };
  friend class TModelRunner;

  void CombineTram(std::vector<TTprom>& states) const;
  std::vector<TTprom> PhaseStates(const TPhase& phase) const;
  std::pair<uint32_t, uint32_t> PhaseMasks(const TPhase& phase) const;
  TSteps Transition(const TPhase& from, const TPhase& to);
  TPhaseRun PhaseRun(const TPhase& phase, const TPhase& next);

  const TProject& project_;
  TLampPicture lamps_;
  std::vector<std::string> problems_;
  bool quickCall_ = false;
  bool extended_ = false;
  int cycleCount_ = 0;
  TSteps startup_, allRedSteps_;
  std::pair<uint32_t, uint32_t> allRed_;
  int allRedDuration_ = 0;
  std::vector<TPhaseRun> main_;
  TCallRun calls_[2];
};

}  // namespace zrx::sim
