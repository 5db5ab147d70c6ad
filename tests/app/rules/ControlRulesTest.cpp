/*
 * Tests ComputeControlState, which turns a ProjectFacts snapshot (device kind, first controller
 * model, option bits, phase and controller counts, file flags) into a ControlState holding page
 * buttons, option boxes, file actions and options to clear. The helpers build minimal models and
 * facts and find buttons by objectName through PageButtons(), which works because
 * ControlState::buttons is read at the same index as PageButtons(). Most tests change one fact at
 * a time and recompute, so each expectation pins down which single fact moves the answer.
 * PageAfterUpdate is checked for falling back when the current page's button has gone.
 */
#include "app/core/ControlRules.h"

#include "model/ZRXModel.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// Builds a model carrying only what the rules read: flag bits, family, internal id and an Inputs
// list of `calls` default entries, whose size is what PedestrianCallButtons varies.
TZRXModel Model(uint32_t flags, int calls = 0, uint8_t family = 1, int id = 1) {
  TZRXModel m;
  m.Flags = flags;
  m.Family = family;
  m.InternalID = id;
  m.Inputs.resize(calls);
  return m;
}

// Looks the name up in PageButtons() and reads the same index of s.buttons; an unknown name adds a
// non-fatal failure, so a mistyped name fails the test even under EXPECT_FALSE.
bool Shown(const ControlState& s, const char* objectName) {
  const auto buttons = PageButtons();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (std::string_view(buttons[i].objectName) == objectName) return s.buttons[i].visible;
  ADD_FAILURE() << "no button " << objectName;
  return false;
}

// Same lookup as Shown, but an unknown name quietly returns an empty QString, so a typo only shows
// up as a caption mismatch.
QString Caption(const ControlState& s, const char* objectName) {
  const auto buttons = PageButtons();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (std::string_view(buttons[i].objectName) == objectName) return s.buttons[i].caption;
  return {};
}

// Facts for a one-controller project; only the pointer to m is stored, so m must outlive the facts
// and every ComputeControlState call made on them.
ProjectFacts WithModel(const TZRXModel& m, uint16_t options = DefaultProjectOptions) {
  ProjectFacts f;
  f.firstModel = &m;
  f.controllerCount = 1;
  f.options = options;
  return f;
}

// For each kind, one button that must be shown and one that must be hidden; the pairs are samples,
// not the full button list.
TEST(ControlRules, ButtonsFollowTheKind) {
  struct Row {
    TDeviceKind kind;
    const char* shown;
    const char* hidden;
  };
  const Row rows[] = {
      {dkZRX, "btnControllers", "btnCheeper"},   {dkSNV, "btnCheeper", "btnCheeperHolidays"},
      {dkSNVM, "btnCheeperHolidays", "btnVX3"},  {dkVX3, "btnVX3PlansRed", "btnTrends"},
      {dkOBM, "btnOBM2", "btnAmpla"},            {dkMFX, "btnAmplaGPRS", "btnAmplaSensors"},
      {dkEWQ, "btnIDs", "btnEWQK"},              {dkUQB, "btnUPS", "btnDTB"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(KindInfo(r.kind).name);
    // Only the kind is set, so these rows run with no controller model.
    ProjectFacts f;
    f.kind = r.kind;
    const ControlState s = ComputeControlState(f);
    EXPECT_TRUE(Shown(s, r.shown));
    EXPECT_FALSE(Shown(s, r.hidden));
    // The controller action group must agree with IsControllerKind for every listed kind.
    EXPECT_EQ(s.controllerActionsVisible, IsControllerKind(r.kind));
  }
}

// The sound page button keeps its objectName across kinds, but its caption follows the kind: SNVM
// and PZW give different captions.
TEST(ControlRules, SoundPageCaptionNamesTheDevice) {
  ProjectFacts f;
  f.kind = dkSNVM;
  EXPECT_EQ(Caption(ComputeControlState(f), "btnCheeper"), QStringLiteral("SNV (М)"));
  f.kind = dkPZW;
  EXPECT_EQ(Caption(ComputeControlState(f), "btnCheeper"), QStringLiteral("PZW"));
}

// The first caption takes its numbered form exactly in the rows where the second button is shown.
// Stored phases keep a button visible even when the model has no inputs. With poExtendedYearPlan,
// the plain two-input model shows neither button, while the model with mfCallWithExtendedYearPlan
// and one phase shows both.
TEST(ControlRules, PedestrianCallButtons) {
  const TZRXModel none = Model(0, 0), one = Model(0, 1), two = Model(0, 2);
  const TZRXModel twoExt = Model(mfCallWithExtendedYearPlan, 2);
  struct Row {
    const TZRXModel* model;
    uint16_t options;
    int call1Phases, call2Phases;
    bool call1, call2;
    const char* call1Caption;
  };
  const Row rows[] = {
      {nullptr, DefaultProjectOptions, 0, 0, true, false, "ТВП"},
      {nullptr, DefaultProjectOptions, 2, 0, true, true, "ТВП1"},
      {&none, DefaultProjectOptions, 0, 0, false, false, "ТВП"},
      {&none, DefaultProjectOptions, 1, 0, true, false, "ТВП"},  // phases keep the page reachable
      {&one, DefaultProjectOptions, 1, 0, true, false, "ТВП"},
      {&two, DefaultProjectOptions, 1, 0, true, true, "ТВП1"},
      {&two, poExtendedYearPlan, 0, 0, false, false, "ТВП"},
      {&twoExt, poExtendedYearPlan, 1, 0, true, true, "ТВП1"},
      {&none, DefaultProjectOptions, 0, 3, false, true, "ТВП1"},
  };
  for (const auto& r : rows) {
    ProjectFacts f;
    f.firstModel = r.model;
    // The controller count follows the pointer, so no row claims a controller without a model.
    f.controllerCount = r.model ? 1 : 0;
    f.options = r.options;
    f.call1Phases = r.call1Phases;
    f.call2Phases = r.call2Phases;
    const ControlState s = ComputeControlState(f);
    EXPECT_EQ(Shown(s, "btnCall1"), r.call1);
    EXPECT_EQ(Shown(s, "btnCall2"), r.call2);
    EXPECT_EQ(Caption(s, "btnCall1"), QString::fromUtf8(r.call1Caption));
  }
}

// A model with zero flags hides all four buttons. Stored data alone (year plan entries, adaptive
// detectors, special phases) brings three of them back. The model built with family 9 and id 15
// shows the DMQ button captioned KVQ.
TEST(ControlRules, YearPlanDmqAdaptiveAndSpecialButtons) {
  const TZRXModel plain = Model(0), yearPlan = Model(mfYearPlan), kvq = Model(0, 0, 9, 15);
  ProjectFacts f = WithModel(plain);
  ControlState s = ComputeControlState(f);
  EXPECT_FALSE(Shown(s, "btnYearPlan"));
  EXPECT_FALSE(Shown(s, "btnDMQ"));
  EXPECT_FALSE(Shown(s, "btnAdaptive"));
  EXPECT_FALSE(Shown(s, "btnSpecPhases"));
  f.yearPlanEntries = 2;  // a year plan made for another model stays editable
  // Configured detectors and one existing special phase are enough to show their buttons, even
  // though the model's flags are zero.
  f.adaptiveHasDetectors = true;
  f.specialPhases = 1;
  s = ComputeControlState(f);
  EXPECT_TRUE(Shown(s, "btnYearPlan"));
  EXPECT_TRUE(Shown(s, "btnAdaptive"));
  EXPECT_TRUE(Shown(s, "btnSpecPhases"));
  // The mfYearPlan flag alone shows the button, with no stored entries.
  EXPECT_TRUE(Shown(ComputeControlState(WithModel(yearPlan)), "btnYearPlan"));
  s = ComputeControlState(WithModel(kvq));
  EXPECT_TRUE(Shown(s, "btnDMQ"));
  EXPECT_EQ(Caption(s, "btnDMQ"), QStringLiteral("KVQ"));
}

TEST(ControlRules, CyclesButtonLeadsToProgramsWithExtendedYearPlan) {
  ProjectFacts f;
  const auto buttons = PageButtons();
  size_t cycles = 0;
  while (std::string_view(buttons[cycles].objectName) != "btnCycles") ++cycles;
  EXPECT_EQ(ComputeControlState(f).buttons[cycles].target, pkCycles);
  f.options |= poExtendedYearPlan;
  const ControlState s = ComputeControlState(f);
  EXPECT_EQ(s.buttons[cycles].target, pkProgs);
  // A page whose button went away falls back to the kind's first page.
  EXPECT_EQ(PageAfterUpdate(s, pkCycles, dkZRX), pkControllers);
  // A page that is still reachable stays the current page.
  EXPECT_EQ(PageAfterUpdate(s, pkProgs, dkZRX), pkProgs);
}

// Rows record the enabling rules for option boxes. With no controller, every box counts as
// supported except special phases, which need poCalcTransitions switched on. A checked box stays
// enabled so it can be cleared, except special phases. poExtendedYearPlan needs both the model
// flag and poCalcTransitions to be switched on. The model with family 9 and id 16 keeps special
// phases disabled despite the model flag.
TEST(ControlRules, OptionBoxesFollowTheFirstModel) {
  const TZRXModel bare = Model(0);
  const TZRXModel rich = Model(mfSeasonTime | mfCalcTransitions | mfLampHeating | mfAdaptive | mfSpecialPhases |
                               mfExtendedYearPlan | mfKeepDispatchBit | mfFilterOff);
  const TZRXModel groupB = Model(mfSpecialPhases | mfCalcTransitions, 0, 9, 16);
  struct Row {
    const TZRXModel* model;
    uint16_t options;
    TProjectOption box;
    bool enabled;
  };
  const Row rows[] = {
      {nullptr, 0, poLampHeating, true},  // no controller: everything counts as supported
      {&bare, 0, poLampHeating, false},
      {&bare, poLampHeating, poLampHeating, true},  // a checked box can always be cleared
      {&rich, 0, poLampHeating, true},
      {&bare, 0, poSeasonTimeOff, false},
      {&bare, 0, poAdaptive, false},
      {&bare, 0, poQuickStart, true},
      {nullptr, 0, poSpecialPhases, false},  // needs universal intervals first
      {nullptr, poCalcTransitions, poSpecialPhases, true},
      {&rich, poCalcTransitions, poSpecialPhases, true},
      {&groupB, poCalcTransitions, poSpecialPhases, false},
      {&rich, poSpecialPhases, poSpecialPhases, false},  // only while universal intervals are on
      {&bare, poCalcTransitions, poExtendedYearPlan, false},
      {&rich, poCalcTransitions, poExtendedYearPlan, true},
      {&rich, 0, poExtendedYearPlan, false},
      {&bare, poExtendedYearPlan, poExtendedYearPlan, true},
  };
  for (const auto& r : rows) {
    // Rows without a model print flags as 0xFFFFFFFF, so they cannot be confused with a model
    // whose flags are zero.
    SCOPED_TRACE(testing::Message() << "box " << r.box << " options " << r.options << " model "
                                    << (r.model ? r.model->Flags : 0xFFFFFFFF));
    ProjectFacts f;
    f.firstModel = r.model;
    f.controllerCount = r.model ? 1 : 0;
    f.options = r.options;
    EXPECT_EQ(ComputeControlState(f).box(r.box).enabled, r.enabled);
  }
}

// The dispatch group is hidden only for the bare model with default options. The model flag
// mfFilterOff, the option poKeepDispatchBit, or having no model at all each shows it.
TEST(ControlRules, DispatchGroupAndLedLight) {
  const TZRXModel bare = Model(0), dispatch = Model(mfFilterOff);
  EXPECT_FALSE(ComputeControlState(WithModel(bare)).dispatchGroupVisible);
  EXPECT_TRUE(ComputeControlState(WithModel(bare, poKeepDispatchBit)).dispatchGroupVisible);
  EXPECT_TRUE(ComputeControlState(WithModel(dispatch)).dispatchGroupVisible);
  EXPECT_TRUE(ComputeControlState(ProjectFacts{}).dispatchGroupVisible);

  ProjectFacts f;
  f.options = poLedLight;
  ControlState s = ComputeControlState(f);
  EXPECT_FALSE(s.box(poLedLight).visible);
  // A box that is hidden while its option is checked has that bit reported in optionsToClear.
  EXPECT_EQ(s.optionsToClear, poLedLight);
  f.kind = dkZRXGroupB;
  s = ComputeControlState(f);
  EXPECT_TRUE(s.box(poLedLight).visible);
  EXPECT_EQ(s.optionsToClear, 0);
  EXPECT_TRUE(Shown(s, "btnLedLight"));
}

// poSpecialPhases is listed for clearing only when a model is present, lacks mfSpecialPhases and
// no special phases exist. Any one of the model flag, existing phases or having no controller
// keeps it.
TEST(ControlRules, SpecialPhasesDroppedWhenTheModelCannotHoldThem) {
  const TZRXModel bare = Model(0), special = Model(mfSpecialPhases);
  EXPECT_EQ(ComputeControlState(WithModel(bare, poSpecialPhases)).optionsToClear, poSpecialPhases);
  EXPECT_EQ(ComputeControlState(WithModel(special, poSpecialPhases)).optionsToClear, 0);
  ProjectFacts withPhases = WithModel(bare, poSpecialPhases);
  withPhases.specialPhases = 1;  // existing phases are not thrown away behind the user's back
  EXPECT_EQ(ComputeControlState(withPhases).optionsToClear, 0);
  ProjectFacts noController;
  noController.options = poSpecialPhases;
  EXPECT_EQ(ComputeControlState(noController).optionsToClear, 0);
}

// Rows give open, save and save-as per kind and file state. DTB, SQZ and UQB allow none of them.
// Save needs the project to be modified, and for MFX an edited title turns save off even then.
TEST(ControlRules, FileActions) {
  struct Row {
    TDeviceKind kind;
    bool modified, mfxTitleEdited;
    bool open, save, saveAs;
  };
  const Row rows[] = {
      {dkZRX, false, false, true, false, true}, {dkZRX, true, false, true, true, true},
      {dkMFX, true, true, true, false, true},   {dkMFX, true, false, true, true, true},
      {dkDTB, true, false, false, false, false}, {dkSQZ, true, false, false, false, false},
      {dkUQB, true, false, false, false, false}, {dkVX3, true, false, true, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(KindInfo(r.kind).name);
    ProjectFacts f;
    f.kind = r.kind;
    f.modified = r.modified;
    f.mfxTitleEdited = r.mfxTitleEdited;
    const ControlState s = ComputeControlState(f);
    EXPECT_EQ(s.canOpen, r.open);
    EXPECT_EQ(s.canSave, r.save);
    EXPECT_EQ(s.canSaveAs, r.saveAs);
    // Export is checked against the open column, so export and open must agree for every listed
    // kind.
    EXPECT_EQ(s.canExport, r.open);
  }
}

// Adding is allowed with no controller, refused for a model without mfCascade, and allowed for a
// cascade model until three controllers exist. It is also refused at two once the first controller
// is in cascade mode.
TEST(ControlRules, AddingControllers) {
  const TZRXModel single = Model(0), cascade = Model(mfCascade);
  EXPECT_TRUE(ComputeControlState(ProjectFacts{}).canAddController);
  EXPECT_FALSE(ComputeControlState(WithModel(single)).canAddController);
  ProjectFacts f = WithModel(cascade);
  EXPECT_TRUE(ComputeControlState(f).canAddController);
  f.controllerCount = 3;
  EXPECT_FALSE(ComputeControlState(f).canAddController);
  f.controllerCount = 2;
  f.firstInCascadeMode = true;  // a composite pair is complete
  EXPECT_FALSE(ComputeControlState(f).canAddController);
}

}  // namespace
}  // namespace zrx
