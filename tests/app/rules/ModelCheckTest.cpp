/*
 * Tests the check that runs before a project is used with a controller model. The fixture builds a
 * project with three work cycles against a model that allows fewer. Each test scripts the fake
 * dialogs' answers, calls RunModelCheck and checks the messages shown and the project's state
 * afterwards. Runs with the fourth argument true stop after a cut, while the others go on. A last
 * test covers RunSpecialPhaseCheck on its own.
 */
#include "app/core/ModelCheck.h"

#include <gtest/gtest.h>

#include "model/ModelFit.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/app/FakeDialogs.h"

namespace zrx {
namespace {

using test::FakeDialogs;

// MaxWorkCyclesCount 2 is below the fixture's three cycles, so unless a test raises it the check
// has a cycle mismatch to report.
TZRXModel SmallModel() {
  TZRXModel m;
  m.Description = "ZRX-T";
  m.Flags = mfYearPlan | mfSeasonTime;
  m.MaxWorkCyclesCount = 2;
  m.MaxDayplanItemsCount = 84;
  m.MaxYearplanItemsCount = 63;
  return m;
}

// Three cycles, the first one run by the day plan, so an image could be built.
struct ModelCheckFixture : ::testing::Test {
  TProject p;
  ProjectAdaptiveFacts adaptive{p};
  FakeDialogs dialogs;
  TZRXModel model = SmallModel();

  // SetModified(false) comes last, so the tests can tell whether the check itself marked the
  // project modified.
  void SetUp() override {
    p.Plans().DayPlans()[0]->Item(0)->SetCycle(NewCycle(p));
    NewCycle(p);
    NewCycle(p);
    p.SetModified(false);
  }
  // Builds the expected text from the same mismatch list the check sees, so it must be called
  // before RunModelCheck changes the project.
  QString Question() const {
    return QString::fromStdString(MismatchQuestion(model, ModelMismatches(p, model, adaptive)));
  }
};

// Answering No returns false and shows exactly one Yes/No dialog with the mismatch question; all
// three cycles stay and the modified flag is untouched.
TEST_F(ModelCheckFixture, NoKeepsTheProject) {
  const QString question = Question();
  dialogs.answers = {Answer::No};
  EXPECT_FALSE(RunModelCheck(p, model, false, dialogs, adaptive));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::YesNo);
  EXPECT_EQ(dialogs.shown[0].text, question);
  EXPECT_EQ(p.WorkCycles().Count(), 3);
  EXPECT_FALSE(p.Modified());
}

// Yes trims the cycles to the model's two, marks the project modified and returns true; a warning
// with FitDoneNotice follows the question.
TEST_F(ModelCheckFixture, YesCutsAndAddingGoesOn) {
  dialogs.answers = {Answer::Yes};
  EXPECT_TRUE(RunModelCheck(p, model, false, dialogs, adaptive));
  EXPECT_EQ(p.WorkCycles().Count(), 2);
  EXPECT_TRUE(p.Modified());
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, MessageKind::Warning);
  EXPECT_EQ(dialogs.shown[1].text, QString::fromStdString(FitDoneNotice(model)));
}

// With the fourth argument true, the check returns false even after a Yes and calls the second
// callback once. The second run finds nothing left to fit and passes without any dialog.
TEST_F(ModelCheckFixture, ExportStopsAfterTheCutAndPassesTheSecondTime) {
  int cuts = 0;
  dialogs.answers = {Answer::Yes};
  EXPECT_FALSE(RunModelCheck(p, model, true, dialogs, adaptive, {nullptr, [&] { ++cuts; }}));
  EXPECT_EQ(cuts, 1);
  dialogs.shown.clear();
  EXPECT_TRUE(RunModelCheck(p, model, true, dialogs, adaptive));
  EXPECT_TRUE(dialogs.shown.empty());
}

// With the only day-plan entry on the off cycle, the check refuses at once with a warning, before
// the mismatch question, so no cycle is removed.
TEST_F(ModelCheckFixture, OffStateOnlyExportRefusedBeforeTheList) {
  p.Plans().DayPlans()[0]->Item(0)->SetCycle(p.WorkCycles().OffCycle());
  EXPECT_FALSE(RunModelCheck(p, model, true, dialogs, adaptive));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MessageKind::Warning);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromStdString(std::string(OnlyOffCycleMessage)));
  EXPECT_EQ(p.WorkCycles().Count(), 3);
}

// Family 9 with one block and MaxBrokenBlocks 1 makes the check refuse; the first callback must
// run, and one dialog is shown.
TEST_F(ModelCheckFixture, DmqRefusalShowsThePage) {
  model.Family = 9;
  p.DmqSettings().AddBlock();
  p.DmqSettings().MaxBrokenBlocks = 1;
  bool shown = false;
  EXPECT_FALSE(RunModelCheck(p, model, true, dialogs, adaptive, {[&] { shown = true; }, nullptr}));
  EXPECT_TRUE(shown);
  ASSERT_EQ(dialogs.shown.size(), 1u);
}

// Adaptive control without a detector: Yes to the question switches it off even when the
// model runs everything else.
TEST_F(ModelCheckFixture, UnusableAdaptiveSwitchedOffOnYes) {
  // Eight cycles remove the cycle mismatch, so only the adaptive question is left. No keeps
  // poAdaptive and fails, and the second run's Yes clears it and passes.
  model.MaxWorkCyclesCount = 8;
  model.Flags |= mfAdaptive;
  p.SetOption(poAdaptive, true);
  dialogs.answers = {Answer::No};
  EXPECT_FALSE(RunModelCheck(p, model, true, dialogs, adaptive));
  EXPECT_TRUE(p.HasOption(poAdaptive));
  dialogs.answers = {Answer::Yes};
  EXPECT_TRUE(RunModelCheck(p, model, true, dialogs, adaptive));
  EXPECT_FALSE(p.HasOption(poAdaptive));
  EXPECT_EQ(dialogs.shown.back().text, QString::fromStdString(std::string(AdaptiveUnusableQuestion)));
}

// Without poSpecialPhases the check shows nothing; with the option set it warns once and clears
// the option.
TEST(SpecialPhaseCheck, WarnsAndClears) {
  TProject p;
  FakeDialogs dialogs;
  RunSpecialPhaseCheck(p, dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  p.SetOption(poSpecialPhases, true);
  RunSpecialPhaseCheck(p, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromStdString(std::string(SpecialPhasesUnusedMessage)));
  EXPECT_FALSE(p.HasOption(poSpecialPhases));
}

}  // namespace
}  // namespace zrx
