/*
 * Turns one controller's share of a project into an image content and passes it to CompileImage.
 * BuildImage calls ImageContentFor, which runs a TContentBuilder once. Build refreshes the call
 * lists and settles the options, then fills the content in a fixed order: header, call blocks,
 * start chain, directory, plans, universal table, smart lights and extra sections. TLampMasks
 * works out, once per trend and transitional state, which channels of this controller are lit and
 * which blink. Every phase, step and directory record takes its on and steady masks from it.
 * Exceptions from any stage come back as the result's Error text.
 */
#include "files/ProjectImage.h"

#include <algorithm>
#include <bit>

#include "files/AdaptiveImage.h"
#include "files/DmqImage.h"
#include "files/LampTables.h"
#include "model/Controller.h"
#include "model/Directions.h"
#include "model/Errors.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Transitions.h"
#include "model/WorkCycleOps.h"

namespace zrx {

// Size() reserves 1 + 7 bytes per entry, so each entry here must stay at 7 bytes: the byte 7 (1),
// the switch word (2) and the mask (4). The count is narrowed to a single byte.
void TLedLightSection::Write(ByteWriter& image) const {
  image.U8(static_cast<uint8_t>(entries_.size()));
  for (const auto& e : entries_) {
    image.U8(7);
    image.U16(e.Switches);
    image.U32(e.Mask);
  }
}

namespace {

// Kind indexes compared with GetKindIndex(): transport groups feed the start-up yellow mask, and
// call groups take part in the universal table's choice of direction.
constexpr int kTransportKind = DirectionKindIndex<TTransport>();
constexpr int kCallKind = DirectionKindIndex<TCall>();

// Size and bytes come from DmqBlockSize/WriteDmqBlock. The settings are held by reference, so the
// project's DMQ settings must outlive the section.
class TDmqSection : public TImageSection {
 public:
  TDmqSection(const TDMQSettings& settings, int internalId, int mainPhases, int workCycles)
      : settings_(settings), id_(internalId), mainPhases_(mainPhases), workCycles_(workCycles) {}
  size_t Size() const override { return DmqBlockSize(settings_, id_); }
  void Write(ByteWriter& image) const override { WriteDmqBlock(image, settings_, id_, mainPhases_, workCycles_); }

 private:
  const TDMQSettings& settings_;
  int id_, mainPhases_, workCycles_;
};

// The channels each trend lights (and blinks) in every transitional state, on this controller.
class TLampMasks {
 public:
  // For each trend and each state s, Lit[s] ORs the masks of the group outputs in the slots
  // LitSlots selects, and Blink[s] does the same with BlinkSlots. Outputs on other controllers add
  // nothing.
  TLampMasks(const TProject& project, const TController& controller) : controller_(controller) {
    for (const TTrendGroup* group : project.TrendGroups())
      for (const TTrend* trend : group->Trends()) {
        TTrendLamps t{trend, {}, {}};
        for (int s = 0; s < TpromCount; ++s) {
          t.Lit[static_cast<size_t>(s)] = Channels(*group, LitSlots(trend->Kind(), s));
          t.Blink[static_cast<size_t>(s)] = Channels(*group, BlinkSlots(trend->Kind(), s));
        }
        trends_.push_back(t);
      }
  }

  // The output's mask when it belongs to this controller.
  uint32_t MaskOf(const TControllerOutput* output) const {
    // Returns 0 for no output or an output of another controller, so callers can OR the result in
    // without checking.
    return output && output->Controller() == &controller_ ? output->Mask() : 0;
  }

  // On and steady masks of a record whose trends show the states given by `stateOf`.
  template <typename F>
  std::pair<uint32_t, uint32_t> Record(F&& stateOf) const {
    // Steady means lit but not blinking. For example, trends lighting 0x05 with 0x04 blinking give
    // on 0x05 and steady 0x01.
    uint32_t on = 0, blink = 0;
    for (const auto& t : trends_) {
      const int s = stateOf(*t.Trend);
      // The lamp tables only have TpromCount states, so any other state cannot be indexed.
      if (s < 0 || s >= TpromCount) throw EModelError("Invalid phase state to get blink mask.");
      on |= t.Lit[static_cast<size_t>(s)];
      blink |= t.Blink[static_cast<size_t>(s)];
    }
    return {on, on & ~blink};
  }

 private:
  struct TTrendLamps {
    const TTrend* Trend;
    std::array<uint32_t, TpromCount> Lit;
    std::array<uint32_t, TpromCount> Blink;
  };

  // `slots` is a bit set over output slots. For example, 0b101 ORs the masks of the outputs in
  // slots 0 and 2.
  uint32_t Channels(const TTrendGroup& group, uint8_t slots) const {
    uint32_t mask = 0;
    for (int slot = 0; slot < SlotCount; ++slot)
      if ((slots >> slot) & 1) mask |= MaskOf(group.Output(slot));
    return mask;
  }

  const TController& controller_;
  std::vector<TTrendLamps> trends_;
};

// Collects everything into c_. The private stages rely on the order Build calls them in, and Build
// is meant to run once per builder.
class TContentBuilder {
 public:
  TContentBuilder(TProject& project, const TController& controller, uint16_t options, bool certified,
                  const TImageSections& sections)
      : project_(project),
        store_(project.Phases()),
        controller_(controller),
        model_(controller.Model()),
        lamps_(project, controller) {
    // Kept in c_ rather than used as given, because Build may clear poQuickCall before any stage
    // reads the options.
    c_.Options = options;
    c_.Certified = certified;
  }

  TImageContent Build();

 private:
  bool Has(uint16_t option) const { return (c_.Options & option) != 0; }
  std::pair<uint32_t, uint32_t> PhaseMasks(const TPhase& phase) const;
  std::vector<TImageStep> Steps(const TPhase& phase, bool skipFlags) const;
  TImagePhase Phase(const TPhase& phase, bool callPhase) const;
  std::optional<TImageCallBlock> CallBlock(const TPhaseList& list) const;
  void Header();
  void Chain();
  void Directory();
  void Plans();
  void Universal();
  void Smart();
  void Sections();

  TProject& project_;
  TPhaseStg& store_;
  const TController& controller_;
  const TZRXModel& model_;
  TLampMasks lamps_;
  TImageContent c_;
};

// Yellow-blink phases show StartYellowMask, which only Header fills, so Header must run before any
// phase masks are taken. Lamps-off phases are dark. All other phases use each trend's state as
// TPromAtStep gives it for step -1.
std::pair<uint32_t, uint32_t> TContentBuilder::PhaseMasks(const TPhase& phase) const {
  switch (phase.PhaseType()) {
    case ptYellowBlink: return {c_.StartYellowMask, 0};
    case ptLampsOff: return {0, 0};
    default: return lamps_.Record([&](const TTrend& t) { return TPromAtStep(phase, t, -1); });
  }
}

std::vector<TImageStep> TContentBuilder::Steps(const TPhase& phase, bool skipFlags) const {
  std::vector<TImageStep> steps;
  const int count = phase.StepCount(true);
  for (int k = 0; k < count; ++k) {
    const auto [on, steady] = lamps_.Record([&](const TTrend& t) { return TPromAtStep(phase, t, k); });
    // Lengths are clamped to a byte, so a 300 s step is written as 255.
    TImageStep step{on, steady, static_cast<uint8_t>(std::clamp(phase.StepLength(k), 0, 255)), false};
    // Step k reads bit k + 1 of the phase's step flags; bit 0 never marks a step.
    step.Skipped = skipFlags && ((phase.StepFlags() >> (k + 1)) & 1);
    steps.push_back(step);
  }
  return steps;
}

// Each cycle stores the duration above Tmin as one byte. For example, Tmin 10 and duration 25
// store 15, while duration 300 (290 over) throws. Call phases store 0 for every cycle. There are
// CycleCount extras, which is one in the extended form.
TImagePhase TContentBuilder::Phase(const TPhase& phase, bool callPhase) const {
  TImagePhase p;
  p.Number = phase.Number();
  std::tie(p.OnMask, p.SteadyMask) = PhaseMasks(phase);
  p.Tmin = phase.Tmin();
  for (int cycle = 0; cycle < c_.CycleCount; ++cycle) {
    const int extra = callPhase ? 0 : phase.Duration(cycle) - phase.Tmin();
    if (extra < 0 || extra > 255)
      throw EImageBuildError(StrFormat("Фаза %d: длительность %d с в цикле %d не помещается в конфигурацию.",
                                       phase.Number(), phase.Duration(cycle), cycle + 1));
    p.Extras.push_back(static_cast<uint8_t>(extra));
  }
  p.Steps = Steps(phase, true);
  return p;
}

// A call sequence takes part in the image when it has its call direction and phases of its
// own between entry and exit.
bool TakesPart(const TPhaseList& list) { return list.Active() && list.Count() >= 3; }

// The first phase of the list gives only its entry steps. The phases strictly between the first
// and the last become image phases; for example, a list of 4 yields entries 1 and 2, and the last
// phase is not written.
std::optional<TImageCallBlock> TContentBuilder::CallBlock(const TPhaseList& list) const {
  if (!TakesPart(list)) return std::nullopt;
  TImageCallBlock block;
  block.EntrySteps = Steps(*list.First(), true);
  for (int i = 1; i + 1 < list.Count(); ++i) block.Phases.push_back(Phase(*list[i], true));
  return block;
}

// Monitor masks take green and red outputs only from trends that control and use that slot. The
// start yellow mask ORs the yellow outputs of every transport group on this controller.
void TContentBuilder::Header() {
  c_.KvqFamily = model_.IsKvqFamily();
  c_.Revision = model_.Revision;
  c_.ControllerIndex = static_cast<uint8_t>(std::max(0, project_.ControllerIndex(&controller_)));
  c_.ControllerCount = static_cast<uint8_t>(project_.Controllers().Count());
  for (const TTrendGroup* group : project_.TrendGroups()) {
    for (const TTrend* trend : group->Trends()) {
      if (trend->GreenControl() && trend->UsesSlot(osGreen)) c_.GreenMonitorMask |= lamps_.MaskOf(group->Output(osGreen));
      if (trend->RedControl() && trend->UsesSlot(osRed)) c_.RedMonitorMask |= lamps_.MaskOf(group->Output(osRed));
    }
    if (group->GetKindIndex() == kTransportKind) c_.StartYellowMask |= lamps_.MaskOf(group->Output(osYellow));
  }
  auto callOutput = [&](const TPhaseList& list) -> const TControllerOutput* {
    const TTrendGroup* call = list.Call();
    const TControllerOutput* output = call ? call->Output(osYellow) : nullptr;
    return output && output->Controller() == &controller_ ? output : nullptr;
  };
  // With both calls in use, the first two inputs hold 1-based output indexes, with 0 for none.
  // Otherwise the first call's yellow mask is spread low byte first over all four, so 0x00010200
  // gives 00 02 01 00.
  if (TakesPart(store_.Call2Phases())) {
    const auto* o1 = callOutput(store_.Call1Phases());
    const auto* o2 = callOutput(store_.Call2Phases());
    c_.CallInputs[0] = o1 ? static_cast<uint8_t>(o1->Index() + 1) : 0;
    c_.CallInputs[1] = o2 ? static_cast<uint8_t>(o2->Index() + 1) : 0;
  } else if (const auto* o1 = callOutput(store_.Call1Phases())) {
    const uint32_t mask = o1->Mask();
    for (int i = 0; i < 4; ++i) c_.CallInputs[static_cast<size_t>(i)] = static_cast<uint8_t>(mask >> (8 * i));
  }
  c_.Flags = 0;
  // This flag is inverted: it is set when lamp heating is off.
  if (!Has(poLampHeating)) c_.Flags |= hfNotAllLamps;
  if (Has(poSmartLights)) c_.Flags |= hfSmartLights;
  if (Has(poSeasonTimeOff)) c_.Flags |= hfSeasonTimeOff;
  if (Has(poFilterOff)) c_.Flags |= hfFilterOff;
  if (Has(poKeepDispatchBit)) c_.Flags |= hfKeepDispatchBit;
  // DMQ time settings go only into images for the Kvq family, the same models that get a DMQ
  // section.
  if (c_.KvqFamily) {
    c_.DmqTimeZone = project_.DmqSettings().TimeZoneOffset;
    c_.DmqSummerTime = project_.DmqSettings().SummerTimeType;
  }
}

void TContentBuilder::Chain() {
  const TPhaseList& start = store_.StartPhases();
  // Item 0 gives the start-up steps and item 1 the all-red record; anything else is refused.
  if (start.Count() != 3) throw EModelError("Invalid start-up sequence.");
  // The start-up sequence runs once: its steps are never skipped.
  c_.StartupSteps = Steps(*start[0], false);
  std::tie(c_.AllRed.OnMask, c_.AllRed.SteadyMask) = PhaseMasks(*start[1]);
  c_.AllRed.Duration = project_.AllRedDuration();
  // With quick start, the all-red record keeps its masks and duration but gets no steps.
  if (!Has(poQuickStart)) c_.AllRedSteps = Steps(*start[1], false);
  for (const TPhase* phase : store_.MainPhases()) c_.MainPhases.push_back(Phase(*phase, false));
}

// Phases are gathered by number in ascending order, so a phase's entry index is its position in
// this list. A special phase points to its next phase by entry index when that phase is special
// and listed; otherwise it points by phase number.
void TContentBuilder::Directory() {
  if (!Has(poSpecialPhases)) return;
  std::vector<const TPhase*> phases;
  for (int number = 1; number <= TPhaseStg::OverflowNumber; ++number)
    if (const TPhase* phase = store_.PhaseByNumber(number)) phases.push_back(phase);
  for (const TPhase* phase : phases) {
    TImageDirectoryEntry e;
    const uint8_t kind = phase->Owner()->ListKind();
    e.Kind = kind == plMain ? TImageDirectoryEntry::Main
             : kind == plSpecial ? TImageDirectoryEntry::Special
                                 : TImageDirectoryEntry::Call;
    e.Number = phase->Number();
    std::tie(e.OnMask, e.SteadyMask) = PhaseMasks(*phase);
    e.Tmin = phase->Tmin();
    if (e.Kind == TImageDirectoryEntry::Special) {
      if (const TPhase* next = phase->NextPhase()) {
        const auto it = std::find(phases.begin(), phases.end(), next);
        if (next->Owner()->ListKind() == plSpecial && it != phases.end())
          e.NextSpecialEntry = static_cast<int>(it - phases.begin());
        else
          e.NextPhaseNumber = next->Number();
      }
    }
    c_.Directory.push_back(e);
  }
}

void TContentBuilder::Plans() {
  const TWorkCycles& cycles = project_.WorkCycles();
  const TPlans& plans = project_.Plans();
  // Yellow-blink, off and missing cycles map to the reserved codes. Any other cycle maps to its
  // index, and a cycle outside the list throws.
  auto cycleOf = [&](const TCycle* cycle) {
    if (cycle == cycles.YellowBlinkCycle()) return kCycleYellowBlink;
    if (cycle == cycles.OffCycle() || !cycle) return kCycleOff;
    const int index = cycles.CycleIndex(cycle);
    if (index < 0) throw EModelError("A day plan refers to an unknown work cycle.");
    return index;
  };
  for (const TDayPlan* day : plans.DayPlans()) {
    std::vector<TImageDayItem> items;
    for (int i = 0; i < day->Count(); ++i) {
      const TDayPlanItem* item = day->Item(i);
      // Minutes since midnight are split into hour and minute; 605 gives 10:05. The relative flag
      // is the opposite of IsAbsolute.
      items.push_back({static_cast<uint8_t>(item->Time() / 60), static_cast<uint8_t>(item->Time() % 60),
                       !item->IsAbsolute(), cycleOf(item->Cycle())});
    }
    c_.Plans.DayPlans.push_back(std::move(items));
  }
  for (const TWeekPlan* week : plans.WeekPlans()) {
    std::vector<TImageWeekItem> items;
    for (int i = 0; i < week->Count(); ++i) {
      const TWeekPlanItem* item = week->Item(i);
      items.push_back({static_cast<uint8_t>(item->Weekday()), plans.DayPlanIndex(item->DayPlan())});
    }
    c_.Plans.WeekPlans.push_back(std::move(items));
  }
  const TYearPlan& year = plans.YearPlan();
  for (int i = 0; i < year.Count(); ++i) {
    const TYearPlanItem* item = year.Item(i);
    const std::chrono::month_day md = MonthDayOf(item->Date());
    c_.Plans.YearPlan.push_back({static_cast<uint8_t>(static_cast<unsigned>(md.month())),
                                 static_cast<uint8_t>(static_cast<unsigned>(md.day())),
                                 plans.WeekPlans().IndexOf(item->WeekPlan())});
  }
  // Only the extended form lists the work cycles themselves. Each item carries the transition from
  // the item before it, and item 0 takes the last item as its predecessor.
  if (!c_.ExtendedForm) return;
  for (const TProgram* program : cycles) {
    TImageScheduleCycle cycle{program->Name(), program->Offset(), {}};
    const int count = program->Count();
    for (int i = 0; i < count; ++i) {
      const TProgramPhase* item = program->Item(i);
      const TProgramPhase* previous = program->Item((i + count - 1) % count);
      if (!item->Phase() || !previous->Phase()) throw EModelError("A work cycle item has no phase.");
      cycle.Items.push_back(
          {item->Phase()->Number(), item->Duration(), TransitionLength(*previous->Phase(), *item->Phase())});
    }
    c_.ScheduleCycles.push_back(std::move(cycle));
  }
}

// Each channel's entry is filled from the second transitional set of the direction its output
// serves; an output shared with a call direction's yellow slot takes the other direction.
void TContentBuilder::Universal() {
  // Every channel first gets zeros and 0xFF in bytes 8 and 9. Channels that no direction serves,
  // or all channels when transitions are not calculated, keep this.
  for (auto& entry : c_.Universal) {
    entry.fill(0);
    entry[8] = entry[9] = 0xFF;
  }
  if (!Has(poCalcTransitions)) return;
  for (const TControllerOutput* output : controller_.Outputs()) {
    const TTrendGroup* direction = nullptr;
    int slot = -1;
    for (const TTrendGroup* group : project_.TrendGroups())
      for (int s = 0; s < SlotCount; ++s) {
        if (group->Output(s) != output) continue;
        const bool callYellow = group->GetKindIndex() == kCallKind && s == osYellow;
        // The first group found using the output wins. The one exception is a call group's yellow
        // slot, which gives way to any later group or slot that is not a call yellow.
        if (!direction || (direction->GetKindIndex() == kCallKind && slot == osYellow && !callYellow)) {
          direction = group;
          slot = s;
        }
      }
    if (!direction || output->Mask() == 0 || !direction->FirstTrend()) continue;
    // The entry is indexed by the lowest set bit of the output mask, so mask 0x08 fills entry 3.
    auto& e = c_.Universal[static_cast<size_t>(std::countr_zero(output->Mask()))];
    const TTrend& trend = *direction->FirstTrend();
    auto alt = [&](int state) { return trend.GetAltTProm(state); };
    switch (slot) {
      case osRed:
        e[0] = alt(tpRedFwd), e[4] = alt(tpRedYellow), e[5] = alt(tpGreenFwd);
        break;
      case osYellow:
        e[4] = alt(tpYellow), e[5] = alt(tpRedFwd), e[0] = alt(tpRedYellow), e[1] = alt(tpGreenFwd);
        break;
      case osGreen:
        e[4] = alt(tpGreenBlink), e[5] = alt(tpYellow), e[6] = alt(tpGreenBlink), e[7] = alt(tpYellow);
        e[0] = alt(tpGreenFwd);
        if (trend.Kind() == 2 || trend.Kind() == 9) e[2] = alt(tpGreenFwd);
        if (const TControllerOutput* yellow = direction->Output(osYellow);
            yellow && yellow->Controller() == &controller_ && yellow->Mask() != 0) {
          const auto bit = static_cast<uint16_t>(std::countr_zero(yellow->Mask()));
          // The yellow channel's bit number is stored low byte first in bytes 8 and 9, replacing
          // the 0xFF marker.
          e[8] = static_cast<uint8_t>(bit), e[9] = static_cast<uint8_t>(bit >> 8);
        }
        break;
      // Slots other than red, yellow and green.
      default:
        e[0] = alt(tpGreenBlink), e[1] = alt(tpRedFwd), e[4] = alt(tpRedYellow), e[5] = alt(tpGreenFwd);
        break;
    }
  }
}

// One record per trend in project order. Direction is the 1-based group index. Each of the first
// three slots holds the 1-based output index, or 0 when the output is on another controller or the
// trend does not use that slot. Slots is a bit set of GetSmart.
void TContentBuilder::Smart() {
  if (!Has(poSmartLights)) return;
  for (int i = 0; i < project_.TrendCount(); ++i) {
    const TTrend* trend = project_.TrendByIndex(i);
    const TTrendGroup* group = trend->Group();
    TImageSmartTrend s;
    s.Direction = static_cast<uint8_t>(project_.GroupIndex(group) + 1);
    s.Kind = trend->Kind();
    for (int slot = 0; slot < 3; ++slot) {
      const TControllerOutput* o = group->Output(slot);
      s.Outputs[static_cast<size_t>(slot)] =
          o && o->Controller() == &controller_ && trend->UsesSlot(slot) ? static_cast<uint8_t>(o->Index() + 1) : 0;
    }
    s.Enabled = trend->SmartEnabled();
    for (int slot = 0; slot < SlotCount; ++slot)
      if (trend->GetSmart(slot)) s.Slots |= static_cast<uint8_t>(1u << slot);
    c_.Smart.push_back(s);
  }
}

// Each LED-light entry's mask is its direction's green output on this controller, and is 0
// otherwise.
void TContentBuilder::Sections() {
  if (Has(poAdaptive)) c_.Adaptive = BuildAdaptiveSection(project_);
  if (c_.KvqFamily)
    c_.Dmq = std::make_shared<TDmqSection>(project_.DmqSettings(), model_.InternalID, store_.MainPhases().Count(),
                                           project_.WorkCycles().Count());
  if (Has(poLedLight)) {
    std::vector<TLedLightSection::TEntry> entries;
    for (const TLedLightOptions& e : project_.LedLight())
      entries.push_back({e.SwitchWord(), lamps_.MaskOf(e.Direction->Output(osGreen))});
    c_.LedLight = std::make_shared<TLedLightSection>(std::move(entries));
  }
}

TImageContent TContentBuilder::Build() {
  // Runs first because TakesPart, the quick-call check and every call-related stage read the
  // refreshed call lists.
  store_.UpdateCallLists();
  // Quick call is dropped from the written options when neither call sequence is active.
  if (!store_.Call1Phases().Active() && !store_.Call2Phases().Active()) c_.Options &= ~poQuickCall;
  c_.ExtendedForm = Has(poExtendedYearPlan);
  // ApplyReserve may change the project before anything is read from it.
  if (c_.ExtendedForm) ApplyReserve(project_);
  c_.CycleCount = c_.ExtendedForm ? 1 : project_.WorkCycles().Count();
  // The header first: yellow-blinking phases show the start record's yellows.
  Header();
  c_.Call1 = CallBlock(store_.Call1Phases());
  c_.Call2 = CallBlock(store_.Call2Phases());
  Chain();
  Directory();
  Plans();
  Universal();
  Smart();
  Sections();
  c_.MaxRAMSize = model_.MaxRAMSize;
  c_.ModelDescription = model_.Description;
  return c_;
}

}  // namespace

TImageContent ImageContentFor(TProject& project, const TController& controller, uint16_t options, bool certified,
                              const TImageSections& sections) {
  return TContentBuilder(project, controller, options, certified, sections).Build();
}

TImageBuildResult BuildImage(TProject& project, const TController& controller, uint16_t options, bool certified,
                             const TImageSections& sections) {
  try {
    // Anything derived from std::exception, whether thrown while building the content or while
    // compiling it, becomes the result's Error, with no image.
    return CompileImage(ImageContentFor(project, controller, options, certified, sections));
  } catch (const std::exception& e) {
    TImageBuildResult result;
    result.Error = e.what();
    return result;
  }
}

}  // namespace zrx
