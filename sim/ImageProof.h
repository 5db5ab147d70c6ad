#pragma once
// Proof of the safety rules (a) and (c) over every record an image can reach, not over a sample
// of seconds: from the start record through every successor (the ordinary one, the one the
// plans take for yellow blinking and lamps off, both call inputs) and from every entry of the
// phase directory (a special phase may be asked for at any time). The record graph is finite,
// so the walk is exhaustive. What it does not cover is timing between records: rule (b) and
// how long anything lasts belong to the second-by-second run.

#include <string>
#include <vector>

#include "sim/ImageRunner.h"
#include "sim/SafetyCheck.h"

namespace zrx::sim {

struct TProofResult {
  int Records = 0;  // records reached and checked
  std::vector<std::string> Faults;
  std::vector<std::string> Path;  // the record chain to the first fault
  std::string Summary;            // "доказано для N записей", or the first fault with its path

  bool Proven() const { return Faults.empty(); }
};

TProofResult ProveImage(const TImageRunner& runner, const TSafetyCheck& safety);

}  // namespace zrx::sim
