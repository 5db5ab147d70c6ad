/*
 * Builds a table, once, of which directions may be green together, taken from the project's main,
 * special and call phases, and then judges runs against it. Check walks the seconds. Only when the
 * masks change does it recompute each direction's shown state and the single-picture faults from
 * CheckPicture, and compare states across that change for red-to-green jumps. Picture faults are
 * reported again for every second they last.
 */
#include "sim/SafetyCheck.h"

#include <set>

#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx::sim {

bool IsGreenShown(int state) {
  return state == tpGreen || state == tpGreenExt || state == tpGreenBlink || state == tpGreenFwd;
}

TSafetyCheck::TSafetyCheck(const TProject& project, const TLampPicture& lamps) : lamps_(lamps) {
  n_ = lamps.Trends().size();
  // allowed_ is an n_×n_ matrix stored row by row and read at a*n_+b; each direction may always be
  // green with itself.
  allowed_.assign(n_ * n_, false);
  for (size_t i = 0; i < n_; ++i) allowed_[i * n_ + i] = true;
  const TPhaseStg& store = project.Phases();
  for (const TPhaseList* list : {&store.MainPhases(), &store.SpecialPhases(), &store.Call1Phases(), &store.Call2Phases()})
    for (const TPhase* phase : *list) {
      std::vector<size_t> green;
      for (size_t i = 0; i < n_; ++i)
        if (phase->IsGreen(lamps.Trends()[i].Trend)) green.push_back(i);
      // Every ordered pair of greens in a phase is marked, so the matrix stays symmetric.
      for (size_t a : green)
        for (size_t b : green) allowed_[a * n_ + b] = true;
    }
}

std::vector<std::pair<char, std::string>> TSafetyCheck::CheckPicture(uint32_t on, uint32_t steady) const {
  std::vector<std::pair<char, std::string>> faults;
  const auto& trends = lamps_.Trends();
  std::vector<int> green;
  // Any steady bit outside the lit mask is a rule (c) fault.
  if (steady & ~on) faults.push_back({'c', StrFormat("постоянно горящие каналы %08X не входят в горящие %08X", steady, on)});
  for (size_t i = 0; i < n_; ++i) {
    const int state = lamps_.StateShown(static_cast<int>(i), on, steady);
    if (state < 0)
      faults.push_back({'c', StrFormat("«%s»: каналы %08X не составляют ни одного состояния", trends[i].Name.c_str(),
                                       on & trends[i].Channels)});
    else if (IsGreenShown(state) && trends[i].Green)
      green.push_back(static_cast<int>(i));
  }
  // Each unordered pair is tested once, with x before y.
  for (size_t x = 0; x < green.size(); ++x)
    for (size_t y = x + 1; y < green.size(); ++y)
      if (!MayBeGreenTogether(green[x], green[y]))
        faults.push_back({'a', StrFormat("«%s» и «%s» зелёные вместе, а ни в одной фазе проекта они не зелёные вместе",
                                         trends[static_cast<size_t>(green[x])].Name.c_str(),
                                         trends[static_cast<size_t>(green[y])].Name.c_str())});
  return faults;
}

TSafetyReport TSafetyCheck::Check(const std::vector<TSimSecond>& seconds, int expected) const {
  TSafetyReport report;
  std::set<std::string> reported;
  // Count grows on every call, while Violations keeps only the first second of each distinct rule
  // and text pair.
  auto add = [&](char rule, int second, const std::string& text) {
    ++report.Count;
    if (reported.insert(std::string(1, rule) + text).second) report.Violations.push_back({rule, second, text});
  };
  // The lamp picture changes rarely: judge each new one once.
  std::vector<int> previous(n_, -1), current(n_, -1);
  // All-ones start values make the first second count as a change, unless its own masks are both
  // all ones.
  uint32_t lastOn = ~0u, lastSteady = ~0u;
  std::vector<std::pair<char, std::string>> faults;
  for (size_t s = 0; s < seconds.size(); ++s) {
    const TSimSecond& sec = seconds[s];
    const bool changed = sec.OnMask != lastOn || sec.SteadyMask != lastSteady;
    if (changed) {
      previous = current;
      for (size_t i = 0; i < n_; ++i) current[i] = lamps_.StateShown(static_cast<int>(i), sec.OnMask, sec.SteadyMask);
      faults = CheckPicture(sec.OnMask, sec.SteadyMask);
      lastOn = sec.OnMask;
      lastSteady = sec.SteadyMask;
      // At s = 0, previous still holds -1 for every direction, so the red-to-green test is skipped
      // there.
      for (size_t i = 0; s > 0 && i < n_; ++i) {
        const TTrendLamps& t = lamps_.Trends()[i];
        if (t.HasOpening && previous[i] == tpRed && (current[i] == tpGreen || current[i] == tpGreenFwd))
          add('b', static_cast<int>(s), StrFormat("«%s» переходит с красного на зелёный без переходных шагов", t.Name.c_str()));
      }
    }
    // Picture faults are added again for each second the picture lasts: a fault held for 5 seconds
    // adds 5 to Count but only one violation.
    for (const auto& [rule, text] : faults) add(rule, static_cast<int>(s), text);
  }
  // A run shorter than expected, e.g. 90 of 120 seconds, adds one rule (c) fault at its first
  // missing second.
  if (static_cast<int>(seconds.size()) < expected)
    add('c', static_cast<int>(seconds.size()),
        StrFormat("с секунды %zu нет состояния ламп: работа образа прервана", seconds.size()));
  return report;
}

}  // namespace zrx::sim
