// Images broken by hand in one record mask: the second-by-second safety check and the proof
// over all reachable records both catch them; the untouched image passes both.

#include <gtest/gtest.h>

#include "files/ImageFormat.h"
#include "sim/ImageProof.h"
#include "sim/RunComparison.h"
#include "sim/SafetyCheck.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

void PutMasks(std::vector<uint8_t>& image, size_t record, uint32_t on, uint32_t steady) {
  for (int i = 0; i < 4; ++i) {
    image.at(record + rec::OnMask + static_cast<size_t>(i)) = static_cast<uint8_t>(on >> (8 * i));
    image.at(record + rec::SteadyMask + static_cast<size_t>(i)) = static_cast<uint8_t>(steady >> (8 * i));
  }
}

TEST(SimSafety, TheImageAsBuiltKeepsEveryRule) {
  test::TSimCrossing x;
  x.AddCall1();
  const auto image = x.Image();
  sim::TModelTimeline model(x.project, *x.controller);
  sim::TSafetyCheck safety(x.project, model.Lamps());
  sim::TImageRunner runner(image);
  const std::vector<sim::TCallRequest> calls = {{100, 1}, {700, 1}};
  const auto r = runner.Run(test::At("2026-12-14 00:00"), 3600, calls);
  const auto report = safety.Check(r.Seconds, 3600);
  EXPECT_EQ(report.Count, 0) << (report.Violations.empty() ? "" : report.Violations.front().Text);
  const auto proof = sim::ProveImage(runner, safety);
  EXPECT_TRUE(proof.Proven()) << proof.Summary;
  EXPECT_EQ(proof.Summary, "доказано для " + std::to_string(proof.Records) + " записей");
  EXPECT_EQ(proof.Records, static_cast<int>(runner.Records().size()));
}

TEST(SimSafety, AMaskChangedByHandIsCaught) {
  test::TSimCrossing x;
  const auto good = x.Image();
  const sim::TImageRunner layout(good);
  const auto& records = layout.Records();
  const auto offsetOf = [&](int index) { return static_cast<size_t>(records[static_cast<size_t>(index)].Offset); };
  const size_t allRedStep = layout.IndexOf(records[static_cast<size_t>(layout.AllRedIndex())].Next);
  const size_t phase1 = offsetOf(layout.FirstMainIndex());
  const size_t phase1Step = layout.IndexOf(records[static_cast<size_t>(layout.FirstMainIndex())].Next);
  const struct {
    const char* What;
    size_t Record;
    uint32_t On, Steady;
    char Rule;
    bool Provable;  // (b) needs the order of seconds, the proof does not see it
  } cases[] = {
      {"vehicles and walkers green together in a step", offsetOf(static_cast<int>(phase1Step)), 0x14, 0x14, 'a', true},
      {"vehicles red and green at once", phase1, 0x5 | 0x8, 0xD, 'c', true},
      {"red-yellow before phase 1 shows plain red", offsetOf(static_cast<int>(allRedStep)), 0x9, 0x9, 'b', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto image = good;
    PutMasks(image, c.Record, c.On, c.Steady);
    sim::TModelTimeline model(x.project, *x.controller);
    sim::TSafetyCheck safety(x.project, model.Lamps());
    sim::TImageRunner runner(image);
    const auto r = runner.Run(test::At("2026-12-14 00:00"), 600);
    ASSERT_EQ(r.Error, "");
    const auto report = safety.Check(r.Seconds, 600);
    ASSERT_FALSE(report.Violations.empty());
    EXPECT_EQ(report.Violations.front().Rule, c.Rule) << report.Violations.front().Text;
    // The comparison with the project sees the change too, and names the directions whose lamps differ.
    const auto m = model.Run(test::At("2026-12-14 00:00"), 600);
    const sim::TDivergence d = sim::CompareRuns(r.Seconds, m.Seconds, model.Lamps());
    ASSERT_TRUE(d.Found());
    EXPECT_EQ(d.Second, test::FirstDifference(r.Seconds, m.Seconds, 600));
    EXPECT_EQ(d.ImagePhase, d.ModelPhase);
    EXPECT_FALSE(d.Directions.empty());
    for (const auto& name : d.Directions)
      EXPECT_TRUE(name == x.project.TrendName(*x.vehicles) || name == x.project.TrendName(*x.walkers)) << name;
    const auto proof = sim::ProveImage(runner, safety);
    EXPECT_EQ(proof.Proven(), !c.Provable) << proof.Summary;
    if (c.Provable) {
      ASSERT_FALSE(proof.Path.empty());
      EXPECT_EQ(proof.Path.front(), "@38 старт");
      EXPECT_NE(proof.Path.back().find("@" + std::to_string(c.Record)), std::string::npos) << proof.Summary;
    }
  }
}

}  // namespace
}  // namespace zrx

namespace zrx {
namespace {

// A timing fault the project itself holds: the walkers' advance green starts 6 s before the end
// of the transition while the vehicles still blink green for 5 s, so both go together in
// the transitional step, though no phase lets them.
TEST(SimSafety, AnAdvanceGreenOverlappingTheClosingGreenIsFoundInTheProject) {
  test::TSimCrossing x;
  x.walkers->SetTProm(tpGreenFwd, 6);
  x.project.Phases().Changed();
  const auto image = x.Image();
  sim::TModelTimeline model(x.project, *x.controller);
  sim::TSafetyCheck safety(x.project, model.Lamps());
  sim::TImageRunner runner(image);
  const auto r = runner.Run(test::At("2026-12-14 00:00"), 600);
  const auto report = safety.Check(r.Seconds, 600);
  ASSERT_FALSE(report.Violations.empty());
  EXPECT_EQ(report.Violations.front().Rule, 'a') << report.Violations.front().Text;
  // The image does what the project says: the fault is the project's, not the builder's.
  EXPECT_EQ(test::FirstDifference(r.Seconds, model.Run(test::At("2026-12-14 00:00"), 600).Seconds, 600), -1);
  const auto proof = sim::ProveImage(runner, safety);
  EXPECT_FALSE(proof.Proven());
  EXPECT_NE(proof.Summary.find("путь: @38 старт → "), std::string::npos) << proof.Summary;
}

}  // namespace
}  // namespace zrx
