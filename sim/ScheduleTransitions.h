#pragma once
// What the record chain of an image says about the cycles of its schedule block. A schedule
// cycle gives only the moments at which each transition begins; the phases' own durations
// follow from them once the length of every transition between consecutive phases is known.
// The chain carries the transitional steps between neighbouring main phases (and within a call
// sequence); for any other pair of phases the image holds nothing this interpreter can run,
// so such pairs are reported instead of guessed.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/ImageRunner.h"
#include "sim/ScheduleBlock.h"

namespace zrx::sim {

struct TScheduleCyclePlan {
  std::vector<std::pair<int, int>> MissingTransitions;  // phase → phase the chain does not carry
  std::vector<int> Durations;  // per stored item; empty while a transition is missing
  bool Consistent = true;      // false when a duration came out negative
};

TScheduleCyclePlan PlanScheduleCycle(const TImageRunner& runner, const TScheduleCycle& cycle);

// One line per work-cycle record of the schedule block (ЖМ and ОС need no transitions).
std::vector<std::string> DescribeSchedule(const TImageRunner& runner);

}  // namespace zrx::sim
