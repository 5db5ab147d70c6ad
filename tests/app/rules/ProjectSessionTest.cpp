/*
 * Checks what ProjectSession tells the rules about a project and how it sets up a first
 * controller. The first test adds a bare controller and confirms a page is hidden. It then sets
 * project options, adds one item per row, and expects the matching fact to count that item.
 * ComputeControlState must then show the page and leave no options to clear. The second test
 * starts a new project for a model's device kind and adds one controller, then reads the DMQ block
 * layout the session made for it.
 */
#include "app/core/ProjectSession.h"

#include "app/core/OptionSwitch.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// What the rules are told about the project decides which pages stay reachable and which
// options survive; each row gives the project one thing a model without the matching
// capability still holds (as an older project opened in the window does).
TEST(ProjectSession, FactsTellWhatTheProjectHolds) {
  // Each row pairs the options to set, a filler that adds one item, a getter for the matching
  // fact, the count that fact should reach, and the page it should make reachable.
  struct Row {
    const char* name;
    uint16_t options;
    std::function<void(TProject&)> fill;
    std::function<int(const ProjectFacts&)> fact;
    int expected;
    PageKind page;  // shown because of it
  };
  // Calls are enabled on the list and the project's call lists refreshed before one phase is
  // added; the call rows expect a count of 1 afterwards.
  auto callPhase = [](TProject& p, TPhaseList& list) {
    list.SetCallEnabled(true);
    p.Phases().UpdateCallLists();
    list.AddPhase(1);
  };
  // The year-plan row inserts once and expects two entries, so the plan already holds one entry
  // before the fill.
  const Row rows[] = {
      {"a special phase", DefaultProjectOptions | poCalcTransitions | poSpecialPhases,
       [](TProject& p) { p.Phases().SpecialPhases().AppendPhase(); },
       [](const ProjectFacts& f) { return f.specialPhases; }, 1, pkSpecPhases},
      {"two year-plan entries", DefaultProjectOptions, [](TProject& p) { p.Plans().YearPlan().InsertAfter(0); },
       [](const ProjectFacts& f) { return f.yearPlanEntries; }, 2, pkYearPlan},
      {"a ТВП1 phase", DefaultProjectOptions,
       [&](TProject& p) { callPhase(p, p.Phases().Call1Phases()); },
       [](const ProjectFacts& f) { return f.call1Phases; }, 1, pkCall1},
      {"a ТВП2 phase", DefaultProjectOptions,
       [&](TProject& p) { callPhase(p, p.Phases().Call2Phases()); },
       [](const ProjectFacts& f) { return f.call2Phases; }, 1, pkCall2},
      {"adaptive detectors", DefaultProjectOptions,
       [](TProject& p) { p.Adaptive().Add(2, TDetectorTarget::None()); },
       [](const ProjectFacts& f) { return int(f.adaptiveHasDetectors); }, 1, pkAdaptive},
  };
  // No special phases, no year plan, no calls, no adaptive control.
  const TZRXModel bare = test::PlainModel(8, 1, mfCalcTransitions);
  // Every row gets a fresh session, so no row sees what an earlier row added.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProjectSession session;
    session.project().AddController(bare);
    const ControlState before = ComputeControlState(session.facts());
    // Checked before options and fill, so the page's appearance can only come from them.
    EXPECT_FALSE(before.pageShown(row.page));

    // Options go in before the fill: the special-phase row needs poSpecialPhases set.
    session.project().SetProjectOptions(row.options);
    row.fill(session.project());
    const ProjectFacts f = session.facts();
    EXPECT_EQ(row.fact(f), row.expected);
    const ControlState after = ComputeControlState(f);
    EXPECT_TRUE(after.pageShown(row.page));
    EXPECT_EQ(after.optionsToClear, 0);
  }
}

// Each row gives a model id, its family, and the DMQ block size and block count expected after
// that model is the first controller added.
TEST(ProjectSession, FirstKvqControllerSetsUpTheDmqBlocks) {
  struct Row {
    int id;
    uint8_t family;
    int blockSize, blocks;
  };
  // Ids 10, 15 and 16 of family 9 get one block, of 9 positions for id 10 and 12 for the others;
  // id 1 of family 1 gets no block and the default size.
  const Row rows[] = {{10, 9, 9, 1}, {15, 9, 12, 1}, {16, 9, 12, 1}, {1, 1, DefaultDmqBlockSize, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    TZRXModel model = test::PlainModel(8, row.family);
    model.InternalID = row.id;
    ProjectSession session;
    session.newProject(DeviceKindForModel(row.id), 3);
    session.addController(model, model);
    const TDMQSettings& dmq = session.project().DmqSettings();
    EXPECT_EQ(dmq.BlockSize(), row.blockSize);
    // ASSERT stops the row when the count is wrong, so Block(0) is never read on a project without
    // blocks.
    ASSERT_EQ(dmq.BlockCount(), row.blocks);
    if (row.blocks) {
      EXPECT_EQ(dmq.Block(0).Count(), row.blockSize);
    }
  }
}

}  // namespace
}  // namespace zrx
