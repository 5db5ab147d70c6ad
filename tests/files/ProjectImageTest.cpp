// Images of whole projects: the lamp tables, masks, steps, call sequences, plans and sections
// as the project gives them.

#include <gtest/gtest.h>

#include "files/ImageAudit.h"
#include "files/ProjectImage.h"
#include "model/ByteStream.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

TZRXModel SmallModel() {
  TZRXModel m = test::MakeModel({ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain, ocPlain});
  m.Revision = 0x22;
  m.MaxRAMSize = 4096;
  m.Description = "ZRX-T";
  return m;
}

// A transport direction (red, yellow, green on channels 0 to 2) and a pedestrian direction
// (red 3, green 4); phase 1 lets the vehicles go, phase 2 the pedestrians; one work cycle.
struct TCrossing {
  TZRXModel model = SmallModel();
  TProject project;
  TController* controller = nullptr;
  TTrend* vehicles = nullptr;
  TTrend* walkers = nullptr;
  TPhase* p1 = nullptr;
  TPhase* p2 = nullptr;

  TCrossing() {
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
    TProgram* cycle = NewCycle(project);
    p1->SetTmin(10);
    p1->SetDuration(0, 20);
    p2->SetTmin(5);
    p2->SetDuration(0, 15);
    project.Plans().DayPlans().First()->Item(0)->SetCycle(cycle);
  }

  TImageBuildResult Build(bool certified = false) {
    return BuildImage(project, *controller, project.ProjectOptions(), certified);
  }
};

// Worked out by hand from the project above:
//   phase 1: vehicles green (4), walkers red (8); phase 2: vehicles red (1), walkers green (0x10);
//   1 -> 2: moments 5 and 3: green blinking + red for 2 s, then yellow + red for 3 s;
//   2 -> 1: moments 4 and 2: red + blinking green for 2 s, then red-yellow + blinking green for 2 s;
//   start-up: phase 2 -> all red (walkers blink for 4 s), all red 3 s, all red -> phase 1
//   (red-yellow 2 s); start record: the vehicles' yellow.
const std::vector<uint8_t> kCrossingImage = {
    0x26, 0x5A, 0x52, 0x58, 0x22, 0xFB, 0x00, 0xF2, 0x00, 0x72, 0x00, 0x39, 0x00, 0x26, 0x00, 0x02, 0x01, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x17, 0x04,
    // @38 start: yellow 2 blinking, 1 s
    0x13, 0x0E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x26, 0x00, 0xFF, 0xFF, 0x01, 0x94, 0x02,
    // @57 start-up step: red 1 + blinking walkers' green 0x10, 4 s
    0x13, 0x0D, 0x11, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x4C, 0x00, 0xFF, 0xFF, 0x04, 0xCC, 0x02,
    // @76 all red: 1 + 8, 3 s
    0x13, 0x0D, 0x09, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x5F, 0x00, 0x26, 0x00, 0xFF, 0xFF, 0x03, 0xB8, 0x02,
    // @95 all red -> phase 1: red-yellow 3 + walkers' red 8, 2 s
    0x13, 0x0D, 0x0B, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x72, 0x00, 0x72, 0x00, 0xFF, 0xFF, 0x02, 0x1A, 0x03,
    // @114 phase 1: Tmin 10, +10 in the cycle
    0x14, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x86, 0x00, 0x86, 0x00, 0xFF, 0xFF, 0x0A, 0x0A, 0x4B,
    0x03,
    // @134, @153 its steps
    0x13, 0x0D, 0x0C, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x99, 0x00, 0x99, 0x00, 0xFF, 0xFF, 0x02, 0x66, 0x03,
    0x13, 0x0D, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xAC, 0x00, 0xAC, 0x00, 0xFF, 0xFF, 0x03, 0x8D, 0x03,
    // @172 phase 2: Tmin 5, +10; AltNext = the start-up step
    0x14, 0x02, 0x11, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x39, 0x00, 0xFF, 0xFF, 0x05, 0x0A, 0x3E,
    0x03,
    // @192, @211 its steps, the last one back to phase 1
    0x13, 0x0D, 0x11, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xD3, 0x00, 0xD3, 0x00, 0xFF, 0xFF, 0x02, 0xD8, 0x03,
    0x13, 0x0D, 0x13, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x72, 0x00, 0x72, 0x00, 0xFF, 0xFF, 0x02, 0x1A, 0x03,
    // @230 day plan, @236 week plan, @242 year plan, @249 image sum
    0x06, 0x00, 0x00, 0x01, 0x07, 0x00, 0x06, 0x00, 0xE6, 0x00, 0xEC, 0x00, 0x07, 0x01, 0x01, 0xEC, 0x00, 0xF5, 0x00,
    0x5D, 0x2C};

TEST(ProjectImage, SmallProjectMatchesTheImageWorkedOutByHand) {
  TCrossing x;
  const TImageBuildResult r = x.Build();
  ASSERT_TRUE(r.Ok()) << r.Error;
  ASSERT_EQ(r.Size, kCrossingImage.size());
  EXPECT_EQ(std::vector<uint8_t>(r.Image.begin(), r.Image.begin() + static_cast<long>(r.Size)), kCrossingImage);
  EXPECT_EQ(r.Image.size(), r.Size + 21);  // 251 mod 16 = 11
}

TEST(ProjectImage, OnePhaseWithoutTransitions) {
  TZRXModel model = SmallModel();
  TProject project;
  TController* c = project.AddController(model);
  const TTrend* t = project.TrendByIndex(project.AddTrendGroup(0));
  TPhase* p = project.Phases().MainPhases().First();
  p->SetState(t, psGreen);
  const TImageBuildResult r = BuildImage(project, *c, project.ProjectOptions(), false);
  ASSERT_TRUE(r.Ok()) << r.Error;
  const TImageAudit in = AuditImage(r.Image);
  ASSERT_TRUE(in.Ok()) << in.Problems.front();
  // Start record, all-red record, the phase record; then the plans and the sum.
  ASSERT_EQ(in.Records.size(), 3u);
  const auto& phase = in.Records[2];
  EXPECT_EQ(phase.Number, 1);
  EXPECT_EQ(phase.Next, phase.Offset);
  EXPECT_EQ(phase.AltNext, in.Records[1].Offset);
  EXPECT_EQ(phase.Size, 19);  // no work cycle yet: no per-cycle durations
  EXPECT_EQ(phase.OnMask, 0x4u);
}

TEST(ProjectImage, SkipFlagsMarkStepsOfCertifiedBuilds) {
  TCrossing x;
  x.p1->SetStepFlags(1u << 2);  // the second step of phase 1
  const TImageAudit plain = AuditImage(x.Build(false).Image);
  const TImageAudit certified = AuditImage(x.Build(true).Image);
  ASSERT_EQ(certified.Records.size(), 10u);
  EXPECT_EQ(plain.Records[6].Kind, 13);
  EXPECT_EQ(certified.Records[5].Kind, 13);
  EXPECT_EQ(certified.Records[6].Kind, 141);
}

TEST(ProjectImage, PhaseTypesOverrideTheMasks) {
  TCrossing x;
  x.p2->SetPhaseType(ptYellowBlink);
  auto phase2 = [&] {
    const TImageAudit in = AuditImage(x.Build().Image);
    EXPECT_TRUE(in.Ok()) << in.Problems.front();
    for (const auto& r : in.Records)
      if (r.IsPhase && r.Number == 2) return r;
    ADD_FAILURE() << "no record of phase 2";
    return TAuditedRecord{};
  };
  const auto blinking = phase2();
  EXPECT_EQ(blinking.OnMask, 0x2u);  // the start record's yellows, all blinking
  EXPECT_EQ(blinking.SteadyMask, 0u);
  x.p2->SetPhaseType(ptLampsOff);
  EXPECT_EQ(phase2().OnMask, 0u);
}

TEST(ProjectImage, CallSequencesWithTheirInputs) {
  TCrossing x;
  TPhaseStg& store = x.project.Phases();
  store.Call1Phases().SetCallEnabled(true);
  store.Call2Phases().SetCallEnabled(true);
  store.UpdateCallLists();
  TPhase* c1 = store.Call1Phases().AddPhase(1);
  TPhase* c2 = store.Call2Phases().AddPhase(1);
  c1->SetState(x.walkers, psGreen);
  c2->SetState(x.walkers, psGreen);
  const TImageBuildResult r = x.Build();
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Image[3], 'x');
  const TImageAudit in = AuditImage(r.Image);
  ASSERT_TRUE(in.Ok()) << in.Problems.front();
  int callPhases = 0;
  for (const auto& rec : in.Records) {
    EXPECT_EQ(rec.Size, rec.IsPhase ? 22 : 21);
    callPhases += rec.CallPhase;
  }
  EXPECT_EQ(callPhases, 2);
  EXPECT_EQ(r.Image[hdr::PhaseCount], 4);
  // Inputs: the call directions' slot-1 outputs, as output index + 1.
  const TControllerOutput* in1 = store.Call1Phases().Call()->Output(osYellow);
  const TControllerOutput* in2 = store.Call2Phases().Call()->Output(osYellow);
  ASSERT_TRUE(in1 && in2);
  EXPECT_EQ(r.Image[31], in1->Index() + 1);
  EXPECT_EQ(r.Image[32], in2->Index() + 1);
}

TEST(ProjectImage, UniversalTableTakesTheSecondSet) {
  TCrossing x;
  x.project.SetOption(poCalcTransitions, true);
  x.vehicles->SetAltTProm(tpGreenBlink, 7);
  x.vehicles->SetAltTProm(tpYellow, 4);
  x.vehicles->SetAltTProm(tpRedFwd, 1);
  x.vehicles->SetAltTProm(tpRedYellow, 3);
  x.vehicles->SetAltTProm(tpGreenFwd, 2);
  const TImageBuildResult r = x.Build();
  ASSERT_TRUE(r.Ok()) << r.Error;
  ASSERT_EQ(r.Image[0], 40);
  const size_t u = ByteReader(r.Image).U16At(36);
  auto entry = [&](size_t channel) {
    return std::vector<uint8_t>(r.Image.begin() + static_cast<long>(u + 12 * channel),
                                r.Image.begin() + static_cast<long>(u + 12 * channel + 10));
  };
  EXPECT_EQ(entry(0), (std::vector<uint8_t>{1, 0, 0, 0, 3, 2, 0, 0, 0xFF, 0xFF}));  // red
  EXPECT_EQ(entry(1), (std::vector<uint8_t>{3, 2, 0, 0, 4, 1, 0, 0, 0xFF, 0xFF}));  // yellow
  EXPECT_EQ(entry(2), (std::vector<uint8_t>{2, 0, 0, 0, 7, 4, 7, 4, 1, 0}));        // green; yellow on channel 1
  EXPECT_EQ(entry(5), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));  // unbound
  EXPECT_TRUE(AuditImage(r.Image).Ok());
}

TEST(ProjectImage, ExtendedFormAppendsTheScheduleAndRefusesLongCycles) {
  TCrossing x;
  ToExtendedForm(x.project);
  const TImageBuildResult r = x.Build();
  ASSERT_TRUE(r.Ok()) << r.Error;
  const TImageAudit in = AuditImage(r.Image);
  ASSERT_TRUE(in.Ok()) << in.Problems.front();
  EXPECT_TRUE(in.Extended);
  EXPECT_EQ(in.Records[4].Extras.size(), 1u);  // one duration: the reserve cycle's

  TProgram* work = x.project.WorkCycles().CycleByIndex(1);
  ASSERT_NE(work, nullptr);
  work->SetName("Вечер");
  work->Item(0)->SetDuration(250);
  const TImageBuildResult refused = x.Build();
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Error.find("«Вечер»"), std::string::npos) << refused.Error;

  // A reserve cycle that no longer runs the main phases.
  x.project.WorkCycles().CycleByIndex(0)->ClearItems();
  EXPECT_EQ(x.Build().Error, "Invalid reserv program.");
}

TEST(ProjectImage, LedLightSectionOfAKvqController) {
  TZRXModel model = test::MakeModel({ocPlain, ocPlain, ocPlain, ocPlain}, 9);
  model.InternalID = 15;
  model.MaxRAMSize = 4096;
  TProject project;
  TController* c = project.AddController(model);
  project.SetOption(poLedLight, true);
  project.AddTrendGroup(12);
  project.AddTrendGroup(12);
  // The second LED light loses its green output.
  project.TrendGroups()[1]->FirstTrend()->SetOutput(osGreen, nullptr);
  project.LedLight()[0].AllPhases = project.LedLight()[0].InCall1 = true;
  const TImageBuildResult r = BuildImage(project, *c, project.ProjectOptions(), false);
  ASSERT_TRUE(r.Ok()) << r.Error;
  ASSERT_EQ(r.Image[0], 49);
  const size_t led = ByteReader(r.Image).U16At(45);
  const uint32_t green = project.TrendGroups()[0]->Output(osGreen)->Mask();
  EXPECT_EQ(std::vector<uint8_t>(r.Image.begin() + static_cast<long>(led), r.Image.begin() + static_cast<long>(led) + 15),
            (std::vector<uint8_t>{2, 7, 5, 0, static_cast<uint8_t>(green), 0, 0, 0, 7, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(AuditImage(r.Image).Ok());
}

}  // namespace
}  // namespace zrx
