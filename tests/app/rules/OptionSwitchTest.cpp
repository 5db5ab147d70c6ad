/*
 * Table-driven test of SwitchOption, which turns a project option on or off and asks Yes/No
 * questions before data would be lost. Each Row gives what the project holds, the options before,
 * the switch, the scripted answers, the questions expected in order, the return value and the
 * options after. The Project helper builds that project against a plain model. After each call the
 * loop checks the questions and that every answer was used. It also checks the cycles' form and
 * that data went only where its question got Yes.
 */
#include "app/core/OptionSwitch.h"

#include "model/Adaptive.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/app/FakeDialogs.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

using test::FakeDialogs;

// What the project holds before the switch.
enum Holds : unsigned {
  hSpecialPhase = 1,
  hRelativeItem = 2,
  hCallPhase = 4,
  hExtended = 8,            // cycles in the extended form, all of them the main phases
  // Because 16 | 8 includes the extended bit, a skipping cycle implies the extended form. A test
  // for it must compare (holds & hSkippingCycle) == hSkippingCycle, since a plain AND is also
  // nonzero for hExtended alone.
  hSkippingCycle = 16 | 8,  // extended, and one cycle leaves out a main phase
  hDetector = 32,           // an adaptive-control detector on the first phase
};

// One table case. option is switched to on, answers feed the fake dialogs, and changed and after
// are the expected return value and options. kind and modelFlags default to a ZRX model with
// mfExtendedYearPlan.
struct Row {
  const char* name;
  unsigned holds;
  uint16_t options;  // before; the extended year plan follows hExtended
  TProjectOption option;
  bool on;
  std::vector<Answer> answers;
  std::vector<const char*> asked;  // the questions, in order
  bool changed;
  uint16_t after;
  TDeviceKind kind = dkZRX;
  uint32_t modelFlags = mfExtendedYearPlan;
};

// kCalc adds poCalcTransitions (the universal intervals of the row names); the extended year plan
// needs it, as the row "extended on needs universal intervals" shows.
constexpr uint16_t kCalc = DefaultProjectOptions | poCalcTransitions;
constexpr uint16_t kCalcSpecial = kCalc | poSpecialPhases;
constexpr uint16_t kCalcExt = kCalc | poExtendedYearPlan;
constexpr uint16_t kAll = kCalcSpecial | poExtendedYearPlan;
const char* const kSpecialQ = kDeleteSpecialPhasesQuestion;
const char* const kLeaveQ = kLeaveExtendedYearPlanQuestion;
const char* const kCallQ = kDeleteCallPhasesQuestion;
const char* const kDetectorsQ = kDeleteDetectorsQuestion;
constexpr uint16_t kAdaptive = DefaultProjectOptions | poAdaptive;
// Only the start of the relative-time question is needed, since the loop compares with startsWith.
// The 1 matches the single relative entry the fixture can add.
const char* const kRelativeQ = "У 1 элементов суточных планов указано относительное время, \n";

// Three main phases, two work cycles used by the day plan, and what the row asks for.
class Project {
 public:
  // Builds three main phases with Tmin 5, 6 and 7, and two work cycles both used by the first day
  // plan.
  explicit Project(const Row& row) : model_(test::PlainModel(8, 1, row.modelFlags)) {
    p.AddController(model_);
    TPhaseList& main = p.Phases().MainPhases();
    main.AppendPhase();
    main.AppendPhase();
    for (int i = 0; i < 3; ++i) main[i]->SetTmin(uint8_t(5 + i));
    NewCycle(p);
    NewCycle(p);
    // Ф2's duration for cycle 1 is set to 21 so conversions can be traced. In the extended form it
    // lands in item 1 of cycle index 2, and leaving that form must give it back to the phase.
    main[1]->SetDuration(1, 21);
    TDayPlan& day = *p.Plans().DayPlans()[0];
    day.Item(0)->SetCycle(p.WorkCycles().CycleByIndex(0));
    // The 08:00 entry is absolute unless the row holds hRelativeItem; the third argument chooses
    // absolute time.
    day.Append(8 * 60, p.WorkCycles().CycleByIndex(1), !(row.holds & hRelativeItem));
    if (row.holds & hSpecialPhase) p.Phases().SpecialPhases().AppendPhase();
    if (row.holds & hDetector) p.Adaptive().Add(0, TDetectorTarget::Of(main[0]));
    if (row.holds & hCallPhase) {
      TPhaseList& call = p.Phases().Call1Phases();
      call.SetCallEnabled(true);
      p.Phases().UpdateCallLists();
      call.AddPhase(1);
    }
    // The extended bit is masked out, so the option is on only through ToExtendedForm below. Rows
    // that refuse to leave the extended form still expect it afterwards, so that conversion sets
    // it.
    p.SetProjectOptions(row.options & ~poExtendedYearPlan);
    if (row.holds & hExtended) ToExtendedForm(p);
    // Cycle index 0 is the reserve. Deleting item 1 of index 2 leaves that cycle without Ф2, so
    // leaving the extended form must ask and drop it.
    if ((row.holds & hSkippingCycle) == hSkippingCycle) p.WorkCycles().CycleByIndex(2)->DeleteItem(1);
  }

  TProject p;

 private:
  TZRXModel model_;
};

// When several questions are asked in a chain, a No to any of them leaves options and data as they
// were, even if an earlier one got Yes.
TEST(OptionSwitch, AsksBeforeDataGoesAndConvertsTheCycles) {
  const Row rows[] = {
      {"special phases go with universal intervals", hSpecialPhase, kCalcSpecial, poCalcTransitions, false,
       {Answer::Yes}, {kSpecialQ}, true, DefaultProjectOptions},
      {"No keeps both", hSpecialPhase, kCalcSpecial, poCalcTransitions, false, {Answer::No}, {kSpecialQ}, false,
       kCalcSpecial},
      {"the extended year plan goes too", hSkippingCycle, kCalcExt, poCalcTransitions, false, {Answer::Yes},
       {kLeaveQ}, true, DefaultProjectOptions},
      {"a refusal of the second question keeps the special phases", hSpecialPhase | hSkippingCycle, kAll,
       poCalcTransitions, false, {Answer::Yes, Answer::No}, {kSpecialQ, kLeaveQ}, false, kAll},
      {"both agreed", hSpecialPhase | hSkippingCycle, kAll, poCalcTransitions, false, {Answer::Yes, Answer::Yes},
       {kSpecialQ, kLeaveQ}, true, DefaultProjectOptions},
      {"compatible cycles go back without a question", hExtended, kCalcExt, poCalcTransitions, false, {}, {}, true,
       DefaultProjectOptions},
      {"no special phase: nothing to ask", 0, kCalcSpecial, poSpecialPhases, false, {}, {}, true, kCalc},
      {"special phases off", hSpecialPhase, kCalcSpecial, poSpecialPhases, false, {Answer::Yes}, {kSpecialQ}, true,
       kCalc},
      {"extended on: relative times and call phases", hRelativeItem | hCallPhase, kCalc, poExtendedYearPlan, true,
       {Answer::Yes, Answer::Yes}, {kRelativeQ, kCallQ}, true, kCalcExt},
      {"extended on: No to relative times", hRelativeItem | hCallPhase, kCalc, poExtendedYearPlan, true,
       {Answer::No}, {kRelativeQ}, false, kCalc},
      {"extended on: No to call phases keeps relative times", hRelativeItem | hCallPhase, kCalc, poExtendedYearPlan,
       true, {Answer::Yes, Answer::No}, {kRelativeQ, kCallQ}, false, kCalc},
      {"extended on: the model runs calls with it", hCallPhase, kCalc, poExtendedYearPlan, true, {}, {}, true,
       kCalcExt, dkZRX, mfExtendedYearPlan | mfCallWithExtendedYearPlan},
      {"extended on needs universal intervals", 0, DefaultProjectOptions, poExtendedYearPlan, true, {}, {}, false,
       DefaultProjectOptions},
      {"extended off: No", hSkippingCycle, kCalcExt, poExtendedYearPlan, false, {Answer::No}, {kLeaveQ}, false,
       kCalcExt},
      {"extended off: Yes", hSkippingCycle, kCalcExt, poExtendedYearPlan, false, {Answer::Yes}, {kLeaveQ}, true,
       kCalc},
      {"group B takes special phases with universal intervals", 0, DefaultProjectOptions, poCalcTransitions, true, {},
       {}, true, kCalcSpecial, dkZRXGroupB},
      {"adaptive off: Yes removes the detectors", hDetector, kAdaptive, poAdaptive, false, {Answer::Yes},
       {kDetectorsQ}, true, DefaultProjectOptions},
      {"adaptive off: No keeps the box and the detectors", hDetector, kAdaptive, poAdaptive, false, {Answer::No},
       {kDetectorsQ}, false, kAdaptive},
      {"adaptive off without detectors asks nothing", 0, kAdaptive, poAdaptive, false, {}, {}, true,
       DefaultProjectOptions},
      {"other options just switch", 0, DefaultProjectOptions, poQuickStart, true, {}, {}, true,
       DefaultProjectOptions | poQuickStart},
  };
  // Each row gets a fresh project and fresh dialogs, so answers and shown messages never carry
  // over between rows.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Project fixture(row);
    TProject& p = fixture.p;
    const int cyclesBefore = p.WorkCycles().Count();
    FakeDialogs dialogs;
    dialogs.answers.assign(row.answers.begin(), row.answers.end());

    EXPECT_EQ(SwitchOption(p, row.kind, row.option, row.on, dialogs), row.changed);
    EXPECT_EQ(p.ProjectOptions(), row.after);
    ASSERT_EQ(dialogs.shown.size(), row.asked.size());
    for (size_t i = 0; i < row.asked.size(); ++i) {
      EXPECT_EQ(dialogs.shown[i].kind, MessageKind::YesNo);
      EXPECT_TRUE(dialogs.shown[i].text.startsWith(QString::fromUtf8(row.asked[i]))) << dialogs.shown[i].text.toStdString();
    }
    // A leftover answer would mean a question the row expects was never asked.
    EXPECT_TRUE(dialogs.answers.empty());

    // The cycles are in the form the option says, and a refusal left them alone.
    const bool extended = p.HasOption(poExtendedYearPlan);
    if (!row.changed) {
      EXPECT_EQ(p.WorkCycles().Count(), cyclesBefore);
    }
    // In the extended form every cycle holds items and the reserve must be valid. In the ordinary
    // form cycles hold no items, and durations stay on the phases.
    if (extended) {
      EXPECT_TRUE(ReserveIsValid(p));
      for (const TProgram* cycle : p.WorkCycles()) EXPECT_GT(cycle->Count(), 0);
    } else {
      for (const TProgram* cycle : p.WorkCycles()) EXPECT_EQ(cycle->Count(), 0);
    }
    // Leaving the extended form from the reserve plus two cycles: the reserve goes, leaving 2.
    // With a skipping cycle that one goes too, leaving 1.
    if (row.changed && (row.holds & hExtended) && !extended) {
      // The unused reserve cycle goes, and so does a cycle that leaves out a phase.
      const bool skipping = (row.holds & hSkippingCycle) == hSkippingCycle;
      EXPECT_EQ(p.WorkCycles().Count(), skipping ? 1 : 2);
      // A kept cycle gives its durations back to the phases.
      if (!skipping) {
        EXPECT_EQ(p.Phases().MainPhases()[1]->Duration(1), 21);
      }
    }
    // Entering the extended form from two ordinary cycles puts the reserve at index 0. The cycle
    // that held the 21 s duration then sits at index 2, and its Ф2 item carries it.
    if (row.changed && !(row.holds & hExtended) && extended) {
      ASSERT_EQ(p.WorkCycles().Count(), 3);  // the reserve cycle first
      EXPECT_EQ(p.WorkCycles().CycleByIndex(2)->Item(1)->Duration(), 21);
    }
    // Data goes only with the question answered Yes.
    const bool specialsGone = !(p.ProjectOptions() & poSpecialPhases) && (row.holds & hSpecialPhase) && row.changed;
    EXPECT_EQ(p.Phases().SpecialPhases().Count(), (row.holds & hSpecialPhase) && !specialsGone ? 1 : 0);
    const bool callsAsked = std::find(row.asked.begin(), row.asked.end(), kCallQ) != row.asked.end();
    // Call phases go only when their question was asked and the switch went through. The row whose
    // model runs calls with the extended plan keeps its call phase without asking.
    EXPECT_EQ(CallPhaseCount(p, plCall1), (row.holds & hCallPhase) && !(callsAsked && row.changed) ? 1 : 0);
    const bool detectorsGone = (row.holds & hDetector) && row.changed && !p.HasOption(poAdaptive);
    EXPECT_EQ(p.Adaptive().Count(), (row.holds & hDetector) && !detectorsGone ? 1 : 0);
    // Relative entries are converted only when the switch to the extended form succeeded. "No to
    // call phases keeps relative times" answered Yes first, yet keeps its relative entry because
    // the whole switch was refused.
    EXPECT_EQ(p.Plans().RelativeItemCount(), (row.holds & hRelativeItem) && !(extended && row.changed) ? 1 : 0);
  }
}

}  // namespace
}  // namespace zrx
