/*
 * Turns a schedule cycle's transition start moments into phase durations by subtracting the
 * chain's transition lengths, and renders one text line per work-cycle record. Any pair of phases
 * the chain cannot run stops the plan before durations are computed.
 */
#include "sim/ScheduleTransitions.h"

#include "model/StrFormat.h"

namespace zrx::sim {
namespace {

constexpr int kYellowBlinkRecord = 254;

}  // namespace

TScheduleCyclePlan PlanScheduleCycle(const TImageRunner& runner, const TScheduleCycle& cycle) {
  TScheduleCyclePlan plan;
  const size_t n = cycle.Items.size();
  std::vector<int> into(n, 0);  // transition into item k from item k − 1
  for (size_t k = 0; k < n; ++k) {
    // Items are cyclic, so item 0's transition comes from the last item's phase.
    const int from = cycle.Items[(k + n - 1) % n].Phase, to = cycle.Items[k].Phase;
    if (const auto seconds = runner.ChainTransition(from, to))
      into[k] = *seconds;
    else
      plan.MissingTransitions.emplace_back(from, to);
  }
  if (!plan.MissingTransitions.empty()) return plan;
  for (size_t k = 0; k < n; ++k) {
    // Item k runs from the end of its transition until the next transition begins.
    int span = cycle.Items[(k + 1) % n].Start - cycle.Items[k].Start;
    if (span <= 0) span += cycle.Length;
    const int d = span - into[k];
    if (d < 0) plan.Consistent = false;
    plan.Durations.push_back(d);
  }
  return plan;
}

std::vector<std::string> DescribeSchedule(const TImageRunner& runner) {
  std::vector<std::string> lines;
  const TScheduleBlock& schedule = runner.Schedule();
  if (!schedule.Error().empty()) return {schedule.Error()};
  for (const TScheduleCycle& c : schedule.Cycles()) {
    // Records 254 and 255 are skipped.
    if (c.Index >= kYellowBlinkRecord) continue;
    const TScheduleCyclePlan plan = PlanScheduleCycle(runner, c);
    std::string line = StrFormat("цикл #%d (%d с): ", c.Index, c.Length);
    if (!plan.MissingTransitions.empty()) {
      line += "переходы";
      for (size_t k = 0; k < plan.MissingTransitions.size(); ++k)
        line += StrFormat("%s %d→%d", k ? "," : "", plan.MissingTransitions[k].first, plan.MissingTransitions[k].second);
      line += " не заданы цепочкой записей";
    } else {
      for (size_t k = 0; k < plan.Durations.size(); ++k)
        line += StrFormat("%sфаза %d %d с", k ? ", " : "", c.Items[k].Phase, plan.Durations[k]);
      if (!plan.Consistent) line += " — моменты начала противоречат переходам цепочки";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace zrx::sim
