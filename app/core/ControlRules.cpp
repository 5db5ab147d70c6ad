/*
 * Computes, from one ProjectFacts snapshot, which page buttons show, where they lead and what they
 * say. It also decides which option boxes are visible and enabled, and which file and controller
 * actions are allowed. ComputeControlState walks PageButtons() in order, applying each button's
 * device-kind mask and its ButtonRule; option rules run only for controller kinds. A missing first
 * model is treated as having every capability. PageAfterUpdate keeps the active page while a
 * visible button still leads to it, otherwise it returns the kind's first page.
 */
#include "app/core/ControlRules.h"

#include "model/ZRXModel.h"


namespace zrx {
namespace {

// Without a controller every model capability counts as present.
bool Supports(const TZRXModel* m, ModelFlag f) { return !m || m->HasFlag(f); }
// Without a model two call inputs are assumed, which is enough for both call buttons.
int CallInputs(const TZRXModel* m) { return m ? static_cast<int>(m->Inputs.size()) : 2; }
bool IsGroupBModel(const TZRXModel* m) { return m && (m->InternalID == 15 || m->InternalID == 16); }

bool CallsAllowed(const ProjectFacts& f) {
  // Calls are barred only when the extended year plan is on and the model lacks calls with it.
  return !(f.options & poExtendedYearPlan) || Supports(f.firstModel, mfCallWithExtendedYearPlan);
}

bool Call2Visible(const ProjectFacts& f) {
  // A call-2 page that already has phases stays visible even where the model would not offer it,
  // so existing data stays reachable; Call1 below follows the same pattern.
  return f.call2Phases > 0 || (CallInputs(f.firstModel) >= 2 && CallsAllowed(f) && f.call1Phases > 0);
}

bool RuleHolds(ButtonRule rule, const ProjectFacts& f) {
  const TZRXModel* m = f.firstModel;
  switch (rule) {
    case ButtonRule::Always: return true;
    // For a model without the year-plan flag, the button shows only when more than one entry
    // exists.
    case ButtonRule::YearPlan: return !m || m->HasFlag(mfYearPlan) || f.yearPlanEntries > 1;
    case ButtonRule::Dmq: return m && m->IsKvqFamily();
    case ButtonRule::Adaptive: return (f.options & poAdaptive) || f.adaptiveHasDetectors;
    case ButtonRule::SpecialPhases: return (f.options & poSpecialPhases) || f.specialPhases > 0;
    case ButtonRule::Call1: return f.call1Phases > 0 || (CallInputs(m) >= 1 && CallsAllowed(f));
    case ButtonRule::Call2: return Call2Visible(f);
    case ButtonRule::LedLight: return f.options & poLedLight;
    case ButtonRule::SmartLights: return f.options & poSmartLights;
    case ButtonRule::MfxEthernet: return f.mfx.ethernet;
    case ButtonRule::MfxGprs: return f.mfx.gprs;
    case ButtonRule::MfxTrafficObject: return f.mfx.trafficObject;
    case ButtonRule::MfxMonitor: return f.mfx.monitor;
    case ButtonRule::MfxSensors: return f.mfx.sensors;
    case ButtonRule::EwqMeters: return f.ewqMeterList;
  }
  return false;
}

QString ButtonCaption(const PageButtonInfo& b, const ProjectFacts& f) {
  switch (b.page) {
    // The call-1 caption takes a number only when the call-2 button is shown as well.
    case pkCall1: return Call2Visible(f) ? QStringLiteral("ТВП1") : QStringLiteral("ТВП");
    case pkDMQ: return IsGroupBModel(f.firstModel) ? QStringLiteral("KVQ") : QStringLiteral("DMQ");
    case pkCheeper: return QString::fromUtf8(KindInfo(f.kind).pageButton);
    default: return QString::fromUtf8(b.caption);
  }
}

void ApplyOptionRules(const ProjectFacts& f, ControlState& s) {
  const TZRXModel* m = f.firstModel;
  const uint16_t o = f.options;
  auto byModel = [&](TProjectOption opt, ModelFlag flag) {
    // A box stays enabled while its option is set, even on a model lacking the flag, so the option
    // can still be turned off.
    s.boxes[OptionBit(opt)].enabled = !m || (o & opt) || m->HasFlag(flag);
  };
  byModel(poSeasonTimeOff, mfSeasonTime);
  byModel(poCalcTransitions, mfCalcTransitions);
  byModel(poLampHeating, mfLampHeating);
  byModel(poAdaptive, mfAdaptive);
  byModel(poKeepDispatchBit, mfKeepDispatchBit);
  byModel(poFilterOff, mfFilterOff);
  s.dispatchGroupVisible = (o & (poFilterOff | poKeepDispatchBit)) || !m || m->HasFlag(mfFilterOff) ||
                           m->HasFlag(mfKeepDispatchBit);

  const bool calc = o & poCalcTransitions;
  // Special phases need calculated transitions on; models 15 and 16 never enable the box, even
  // with the flag.
  s.boxes[OptionBit(poSpecialPhases)].enabled =
      calc && (!m || (m->HasFlag(mfSpecialPhases) && !IsGroupBModel(m)));
  s.boxes[OptionBit(poExtendedYearPlan)].enabled =
      (o & poExtendedYearPlan) || (calc && Supports(m, mfExtendedYearPlan));

  s.boxes[OptionBit(poLedLight)].visible = f.kind == dkZRXGroupB;
  // LED light set on any kind other than dkZRXGroupB is reported in optionsToClear rather than
  // cleared here.
  if (f.kind != dkZRXGroupB && (o & poLedLight)) s.optionsToClear |= poLedLight;
  s.boxes[OptionBit(poSmartLights)].visible = f.kind == dkZRX || f.kind == dkZRXGroupC;

  // The option is dropped only when no special phase exists and the model lacks the flag.
  if (f.controllerCount > 0 && (o & poSpecialPhases) && f.specialPhases == 0 && !m->HasFlag(mfSpecialPhases))
    s.optionsToClear |= poSpecialPhases;
}

}  // namespace

const OptionBoxState& ControlState::box(TProjectOption o) const { return boxes[OptionBit(o)]; }

bool ControlState::pageShown(PageKind page) const {
  for (const auto& b : buttons)
    if (b.visible && b.target == page) return true;
  return false;
}

ControlState ComputeControlState(const ProjectFacts& f) {
  ControlState s;
  const bool controllerKind = IsControllerKind(f.kind);
  for (const auto& b : PageButtons()) {
    ButtonState bs;
    bs.visible = (b.kinds & KindBit(f.kind)) && RuleHolds(b.rule, f);
    // With the extended year plan on, the cycles button leads to pkProgs instead.
    bs.target = (b.page == pkCycles && (f.options & poExtendedYearPlan)) ? pkProgs : b.page;
    bs.caption = ButtonCaption(b, f);
    s.buttons.push_back(bs);
  }
  if (controllerKind) ApplyOptionRules(f, s);

  const bool hasFile = HasProjectFile(f.kind);
  s.canOpen = s.canSaveAs = s.canExport = hasFile;
  // Example: a modified MFX project whose title was edited has canSave false, while canSaveAs
  // stays true.
  s.canSave = hasFile && f.modified && !(f.kind == dkMFX && f.mfxTitleEdited);
  s.controllerActionsVisible = controllerKind;
  // Example: a cascade-capable first model not in cascade mode allows adding controllers until
  // there are three. A model without mfCascade allows only the first one.
  s.canAddController = controllerKind &&
                       (f.controllerCount == 0 || (f.firstModel && f.firstModel->HasFlag(mfCascade) &&
                                                   !f.firstInCascadeMode && f.controllerCount < 3));
  return s;
}

PageKind PageAfterUpdate(const ControlState& state, PageKind active, TDeviceKind kind) {
  // pkNone is never kept, even if a button targeted it.
  if (active != pkNone && state.pageShown(active)) return active;
  return KindInfo(kind).firstPage;
}

}  // namespace zrx
