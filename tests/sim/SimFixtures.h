#pragma once
// A small crossing to run: vehicles (red, yellow, green on channels 0 to 2) and pedestrians
// (red 3, green 4); phase 1 lets the vehicles go, phase 2 the pedestrians.

#include <string>
#include <vector>

#include "files/ProjectImage.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "sim/ImageRunner.h"
#include "sim/ModelTimeline.h"
#include "tests/model/ModelFixtures.h"

namespace zrx::test {

inline TZRXModel SimModel() {
  TZRXModel m = MakeModel({ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain});
  m.Revision = 0x22;
  m.MaxRAMSize = 4096;
  m.Description = "ZRX-T";
  return m;
}

struct TSimCrossing {
  TZRXModel model = SimModel();
  TProject project;
  TController* controller = nullptr;
  TTrend* vehicles = nullptr;
  TTrend* walkers = nullptr;
  TPhase* p1 = nullptr;
  TPhase* p2 = nullptr;
  TProgram* cycle = nullptr;

  TSimCrossing() {
    controller = project.AddController(model);
    vehicles = project.TrendByIndex(project.AddTrendGroup(0));
    walkers = project.TrendByIndex(project.AddTrendGroup(1));
    vehicles->SetTProm(tpGreenBlink, 5);
    vehicles->SetTProm(tpYellow, 3);
    vehicles->SetTProm(tpRedYellow, 2);
    walkers->SetTProm(tpGreenBlink, 4);
    TPhaseList& main = project.Phases().MainPhases();
    p1 = main.First();
    p2 = main.AppendPhase();
    p1->SetState(vehicles, psGreen);
    p2->SetState(walkers, psGreen);
    cycle = NewCycle(project);
    p1->SetTmin(10);
    p1->SetDuration(0, 20);
    p2->SetTmin(5);
    p2->SetDuration(0, 15);
    project.Plans().DayPlans().First()->Item(0)->SetCycle(cycle);
  }

  // ТВП1 with one phase of its own in which the pedestrians go.
  TPhase* AddCall1() {
    TPhaseStg& store = project.Phases();
    store.Call1Phases().SetCallEnabled(true);
    store.UpdateCallLists();
    TPhase* c = store.Call1Phases().AddPhase(1);
    c->SetState(walkers, psGreen);
    c->SetTmin(7);
    return c;
  }

  std::vector<uint8_t> Image() {
    const TImageBuildResult r = BuildImage(project, *controller, project.ProjectOptions(), false);
    if (!r.Ok()) throw std::runtime_error(r.Error);
    return r.Image;
  }
};

inline sim::TSimClock At(const char* text) { return *sim::ParseSimTime(text); }

// Where the two runs first differ in phase or lamps; -1 when they agree for `seconds`.
inline int FirstDifference(const std::vector<sim::TSimSecond>& a, const std::vector<sim::TSimSecond>& b, int seconds) {
  for (int s = 0; s < seconds; ++s) {
    if (static_cast<size_t>(s) >= a.size() || static_cast<size_t>(s) >= b.size()) return s;
    const auto& x = a[static_cast<size_t>(s)];
    const auto& y = b[static_cast<size_t>(s)];
    if (x.Phase != y.Phase || x.OnMask != y.OnMask || x.SteadyMask != y.SteadyMask) return s;
  }
  return -1;
}

}  // namespace zrx::test
