#pragma once
// Image contents for the image tests, built by hand so the layout can be checked without a
// project.

#include "files/ImageContent.h"

namespace zrx::test {

// One main phase, no transitions, one work cycle, the default plans: the smallest image.
inline TImageContent MinimalContent() {
  TImageContent c;
  c.Revision = 0x22;
  c.ControllerIndex = 0;
  c.ControllerCount = 1;
  c.GreenMonitorMask = 0x4;
  c.RedMonitorMask = 0x1;
  c.Flags = 0x09;
  c.CycleCount = 1;
  c.StartYellowMask = 0x2;
  c.AllRed = {0x1, 0x1, 3, false};
  TImagePhase phase;
  phase.Number = 1;
  phase.OnMask = phase.SteadyMask = 0x4;
  phase.Tmin = 10;
  phase.Extras = {5};
  c.MainPhases = {phase};
  c.Plans.DayPlans = {{TImageDayItem{0, 0, false, 0}}};
  c.Plans.WeekPlans = {{TImageWeekItem{0, 0}}};
  c.Plans.YearPlan = {TImageYearItem{1, 1, 0}};
  c.MaxRAMSize = 4096;
  c.ModelDescription = "ZRX-2.32";
  return c;
}

inline TImageStep Step(uint32_t on, uint8_t duration, bool skipped = false) { return {on, on, duration, skipped}; }

inline TImagePhase Phase(uint8_t number, uint32_t on, uint8_t tmin, std::vector<uint8_t> extras,
                         std::vector<TImageStep> steps = {}) {
  TImagePhase p;
  p.Number = number;
  p.OnMask = p.SteadyMask = on;
  p.Tmin = tmin;
  p.Extras = std::move(extras);
  p.Steps = std::move(steps);
  return p;
}

// Three main phases with steps, start-up steps and steps from all-red into the first phase.
inline TImageContent ChainContent() {
  TImageContent c = MinimalContent();
  c.StartupSteps = {Step(0x10, 3), Step(0x20, 2)};
  c.AllRedSteps = {Step(0x30, 2)};
  c.MainPhases = {Phase(1, 0x100, 10, {5}, {Step(0x101, 3)}), Phase(2, 0x200, 12, {0}, {Step(0x201, 2), Step(0x202, 1)}),
                  Phase(3, 0x400, 8, {2}, {Step(0x401, 4)})};
  return c;
}

inline TImageCallBlock CallBlock(uint8_t firstNumber, uint32_t mask, int cycles, bool entrySteps = true) {
  TImageCallBlock b;
  if (entrySteps) b.EntrySteps = {Step(mask | 1, 3)};
  b.Phases = {Phase(firstNumber, mask, 7, std::vector<uint8_t>(static_cast<size_t>(cycles), 0), {Step(mask | 2, 2)}),
              Phase(static_cast<uint8_t>(firstNumber + 1), mask << 1, 6, std::vector<uint8_t>(static_cast<size_t>(cycles), 0))};
  return b;
}

}  // namespace zrx::test
