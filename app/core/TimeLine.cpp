/*
 * Turns the step list of a cycle into per-trend runs of equal look and the sorted phase borders
 * the time diagram draws, and maps seconds to pixel positions. The three step builders pick the
 * phases behind the minimal program, a work cycle or a call sequence, and hand them to
 * BuildCycleSteps.
 */
#include "app/core/TimeLine.h"

#include <algorithm>

#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace zrx {

TRunLook RunLookOf(TTprom state) {
  switch (state) {
    case tpGreen:
    case tpGreenExt:
    case tpGreenFwd: return TRunLook::Green;
    case tpGreenBlink: return TRunLook::FlashingGreen;
    case tpYellowBlink: return TRunLook::FlashingYellow;
    case tpYellow: return TRunLook::Yellow;
    case tpRedYellow: return TRunLook::RedYellow;
    case tpRedFwd:
    case tpRed:
    case tpRedExt:
    case tpAllRed: return TRunLook::Red;
    case tpStopped: break;
  }
  // tpStopped, and any value outside the switch, draws nothing.
  return TRunLook::Nothing;
}

TTimeLine BuildTimeLine(const TCycleSteps& steps, int trendCount) {
  TTimeLine line;
  line.Runs.resize(size_t(std::max(trendCount, 0)));
  int at = 0;
  for (const TStepItem& step : steps.Steps) {
    const bool phase = step.Kind != TStepItem::TransitionKind;
    if (phase) line.Borders.push_back(at);
    // A step that lists fewer states than there are trends leaves the remaining trends without a
    // run for that time.
    for (size_t t = 0; t < line.Runs.size() && t < step.States.size(); ++t) {
      auto& runs = line.Runs[t];
      const TRunLook look = RunLookOf(step.States[t]);
      // Only a run that ends exactly where this step starts is extended; for example, green over
      // 0..10 followed by green over 10..15 becomes one run of length 15.
      if (!runs.empty() && runs.back().Look == look && runs.back().Start + runs.back().Length == at)
        runs.back().Length += step.Duration;
      else
        runs.push_back({at, step.Duration, look});
    }
    at += step.Duration;
    if (phase) line.Borders.push_back(at);
  }
  line.Seconds = at;
  // Adjacent phases share a border second, so sorting and unique drop the duplicate.
  std::sort(line.Borders.begin(), line.Borders.end());
  line.Borders.erase(std::unique(line.Borders.begin(), line.Borders.end()), line.Borders.end());
  return line;
}

int TimeTitleWidth(int widestName) { return std::max(kTimeTitleWidth, widestName + 6); }
// For example, 60 seconds with the default title width gives 420 + 36 + 20 = 476 pixels.
int TimeLineWidth(int seconds, int titleWidth) { return seconds * kTimeScale + titleWidth + 20; }
int TimeLineHeight(int trends) { return trends * kTimeRowHeight + 32 + 20; }
int TimeLineX(int second, int titleWidth) { return kTimeLeft + titleWidth + second * kTimeScale; }

TCycleSteps MinimalProgramSteps(const TProject& project) {
  const auto entries = MainPhasesCycle(project.Phases(), -1);
  return BuildCycleSteps(project.Phases(), entries, false);
}

TCycleSteps CycleSteps(const TProject& project, const TCycle* cycle) {
  const auto entries = CycleEntries(project, cycle);
  const bool first = project.WorkCycles().CycleIndex(cycle) == 0;
  return BuildCycleSteps(project.Phases(), entries, first);
}

TCycleSteps CallSteps(const TProject& project, int call) {
  const TPhaseList& list = call == 2 ? project.Phases().Call2Phases() : project.Phases().Call1Phases();
  const auto cycle = CycleFromPhases(list, {});
  const auto entries = CycleEntries(*cycle);
  return BuildCycleSteps(project.Phases(), entries, false);
}

}  // namespace zrx
