/*
 * Turns a TProject into the plain TPassportData that the passport writers read. BuildPassportData
 * fills it in sections: general settings, models and controllers, direction groups with their
 * trends, the phase lists, one program per work cycle plus the call cycles, the day, week and year
 * plans, the DMQ blocks and the adaptive lines. Each helper appends only to its own fields of the
 * data. Several model-wide values come from the project's first controller, and Models is sorted
 * by catalogue index only after every controller has been seen.
 */
#include "app/passport/PassportData.h"

#include <algorithm>

#include "model/DMQSettings.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Text.h"
#include "model/Transitions.h"
#include "model/WorkCycleOps.h"

namespace zrx {

namespace {

// These captions also name the cycles CycleFromPhases builds from the call lists.
constexpr char kCallCycle1Name[] = "Цикл ТВП1";
constexpr char kCallCycle2Name[] = "Цикл ТВП2";
// A model description containing this word already names its outputs, so no count is appended.
constexpr std::string_view kOutputsWord = "вых";

// The timing slots shown: green blinking, yellow, advance red, red with yellow, advance green.
constexpr int kTimingSlots[] = {tpGreenBlink, tpYellow, tpRedFwd, tpRedYellow, tpGreenFwd};

// Each date field is zero-padded to two digits, the year to four; without any controller only the
// name, date and version are filled and HasController stays false.
TPassportGeneral General(const TProject& project, const TPassportContext& context) {
  TPassportGeneral g;
  g.Description = project.ProjectName();
  const TPassportTime& t = context.Created;
  g.CreationDate = StrFormat("%.2d.%.2d.%.4d %.2d:%.2d", t.Day, t.Month, t.Year, t.Hour, t.Minute);
  g.Version = context.Version;
  const TController* first = project.FirstController();
  if (!first) return g;
  const TZRXModel& model = first->Model();
  g.HasController = true;
  g.AllRedTime = project.AllRedDuration();
  g.Kvq = model.IsKvqFamily();
  if (g.Kvq) {
    const TDMQSettings& dmq = project.DmqSettings();
    // For the DMQ family SeasonTime always holds a value, an empty string when the summer-time
    // type is unknown; for other models without season time it stays unset.
    g.SeasonTime = dmq.IsKnownSummerTimeType() ? std::string(SummerTimeTypeNames[dmq.SummerTimeType]) : std::string();
    g.TimeZoneOffset = dmq.TimeZoneOffset;
  } else if (HasSeasonTime(model)) {
    g.SeasonTime = project.HasOption(poSeasonTimeOff) ? "Отключен" : "Включен";
  }
  g.CalcTimes = project.HasOption(poCalcTransitions);
  g.ExtYearPlan = project.HasOption(poExtendedYearPlan);
  g.Dispatch = HasCentreLink(model);
  // -1 when the model has no centre link, whatever the project stores.
  g.SystemID = g.Dispatch ? project.SystemID() : -1;
  g.FilterOff = project.HasOption(poFilterOff);
  g.KeepDispatchBit = project.HasOption(poKeepDispatchBit);
  return g;
}

// A model matches a catalogue entry by address or by InternalID. Others are numbered after the
// catalogue in order of first use: with a 10-entry catalogue the first unknown model gets 10, the
// next 11, and a model met again keeps its number; without a catalogue the count starts at 0.
int CatalogueIndex(const TZRXModel& model, const TPassportContext& context, std::vector<const TZRXModel*>& seen) {
  if (context.Catalogue) {
    for (size_t i = 0; i < context.Catalogue->Count(); ++i) {
      const TZRXModel& m = (*context.Catalogue)[i];
      if (&m == &model || m.InternalID == model.InternalID) return static_cast<int>(i);
    }
  }
  // Not in the catalogue given: numbered after it, in order of first use.
  const int base = context.Catalogue ? static_cast<int>(context.Catalogue->Count()) : 0;
  auto it = std::find(seen.begin(), seen.end(), &model);
  if (it == seen.end()) it = seen.insert(seen.end(), &model);
  return base + static_cast<int>(it - seen.begin());
}

// Both checks give 3, the fourth option alone 0, the green check alone 2, neither 1.
int OutputKind(const TZRXModelOutput& output) {
  const bool fourth = output.Has(ocFourthOption), green = output.Has(ocGreenMonitor);
  if (fourth && green) return 3;
  if (fourth) return 0;
  if (green) return 2;
  return 1;
}

// Exact comparison with the base description; any other text, including an empty one, gives 2.
int CompositeKind(const TZRXModel& model) {
  if (model.BaseDescription() == "ZRX-3.4Н") return 0;
  if (model.BaseDescription() == "ZRX-3.6Н") return 1;
  return 2;
}

TPassportOutputRef OutputRef(const TProject& project, const TControllerOutput* output) {
  if (!output) return {};
  // Output numbers are 1-based here: output index 0 becomes 1; a null output keeps the -1/-1
  // default.
  return {project.ControllerIndex(output->Controller()), output->Index() + 1};
}

// Controllers are entered in project order; a model is added only the first time its catalogue
// index appears, so two controllers of one model share one TPassportModel.
void ModelsAndControllers(const TProject& project, const TPassportContext& context, TPassportData& data) {
  std::vector<const TZRXModel*> seen;
  const TController* first = project.FirstController();
  for (const TController* c : project.Controllers()) {
    const TZRXModel& model = c->Model();
    const int index = CatalogueIndex(model, context, seen);
    TPassportController pc;
    pc.Name = c->Description();
    pc.Model = index;
    // Heating is a project option, so every controller gets the same value.
    pc.NoHeating = !project.HasOption(poLampHeating);
    for (const TControllerOutput* out : c->Outputs()) {
      const TTrendGroup* group = out->Group();
      // Outputs not bound to a direction group are left out.
      if (!group) continue;
      pc.Outputs.push_back({out->Index(), project.GroupIndex(group), group->SlotOf(out)});
    }
    data.Controllers.push_back(std::move(pc));

    auto known = std::find_if(data.Models.begin(), data.Models.end(),
                              [index](const TPassportModel& m) { return m.CatalogueIndex == index; });
    if (known != data.Models.end()) continue;
    TPassportModel pm;
    pm.CatalogueIndex = index;
    // A model "X" with 12 outputs becomes "X (12 вых.)".
    pm.Description = model.Description.find(kOutputsWord) == std::string::npos
                         ? StrFormat("%s (%d вых.)", model.Description.c_str(), static_cast<int>(model.Outputs.size()))
                         : model.Description;
    pm.Composite = TProject::IsCompositeModel(model);
    // These three come from the first controller whatever the model.
    pm.CompositeKind = CompositeKind(first->Model());
    // For example, 16 outputs give 5 triples and a rest of 1.
    pm.OutputTriples = first->Outputs().Count() / 3;
    pm.OutputRest = first->Outputs().Count() % 3;
    for (const TZRXModelOutput& out : model.Outputs) pm.OutputKinds.push_back(OutputKind(out));
    data.Models.push_back(std::move(pm));
  }
  // Catalogue order here, while Controllers keep project order.
  std::sort(data.Models.begin(), data.Models.end(),
            [](const TPassportModel& a, const TPassportModel& b) { return a.CatalogueIndex < b.CatalogueIndex; });
}

// Slots whose moment is set and differs from the next slot's (an equal one lasts no time).
std::vector<std::pair<int, int>> Timings(const TTrend& trend, bool alternative) {
  std::vector<std::pair<int, int>> times;
  for (int slot : kTimingSlots) {
    const int value = trend.GetTPromOf(slot, alternative);
    // Zero means unset. If yellow is 3 and the next slot is also 3, yellow is left out.
    if (value != 0 && value != trend.GetTPromOf(slot + 1, alternative)) times.emplace_back(slot, value);
  }
  return times;
}

// Trends are taken in the group's listed order; an output is recorded only for slots the trend
// uses and that are bound, and the calculated times only when the project option is on.
void Groups(const TProject& project, TPassportData& data) {
  const bool calc = project.HasOption(poCalcTransitions);
  for (const TTrendGroup* group : project.TrendGroups()) {
    TPassportGroup pg;
    pg.Name = project.GroupName(*group);
    pg.Kind = group->GetKindIndex();
    for (int i = 0; i < group->TrendCount(); ++i) {
      const TTrend& trend = *group->ListedTrend(i);
      TPassportTrend pt;
      pt.Name = trend.Name();
      pt.Kind = trend.Kind();
      pt.RedControl = trend.RedControl();
      pt.GreenControl = trend.GreenControl();
      for (int slot = 0; slot < SlotCount; ++slot) {
        const TControllerOutput* out = trend.Output(slot);
        if (trend.UsesSlot(slot) && out) pt.Outputs.emplace_back(slot, OutputRef(project, out));
      }
      pt.Times = Timings(trend, false);
      if (calc) pt.CalcTimes = Timings(trend, true);
      pg.Trends.push_back(std::move(pt));
    }
    data.Groups.push_back(std::move(pg));
  }
}

// The entry and exit of a call list are the program's own, not the user's phases.
std::vector<TPassportPhase> PhasesOf(const TPhaseList& list) {
  std::vector<TPassportPhase> phases;
  for (const TPhase* p : list) {
    if (list.IsCallList() && p->IsBoundary()) continue;
    // Next is the following phase's number, or 0 when there is none.
    phases.push_back({p->Number(), p->NextPhase() ? p->NextPhase()->Number() : 0, {}});
  }
  return phases;
}

// True when any phase has a user number, 1 up to MaxPhaseNumber; a call list without one gets no
// program.
bool HasOwnPhases(const TPhaseList& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const TPhase* p) { return p->Number() >= 1 && p->Number() <= TPhaseStg::MaxPhaseNumber; });
}

// BuildCycleSteps does the timing; this converts its steps. A transitional step is captioned from
// label 0 with the transitional flag, others by their phase number, and each trend state becomes
// its TPromCode.
TPassportProgram Program(const TProject& project, std::span<const TCycleEntry> entries, bool firstWorkCycle,
                         bool callCycle) {
  const TCycleSteps built = BuildCycleSteps(project.Phases(), entries, firstWorkCycle);
  TPassportProgram program;
  for (const TStepItem& s : built.Steps) {
    TPassportStep step;
    step.Kind = s.Kind;
    step.Index = s.Index;
    step.Duration = s.Duration;
    step.MinDuration = s.MinDuration;
    const bool transitional = s.Kind == TStepItem::TransitionKind;
    step.Caption = project.Phases().PhaseLabel(transitional ? 0 : s.Kind, transitional);
    for (TTprom state : s.States) step.States.push_back(TPromCode(state));
    program.Steps.push_back(std::move(step));
  }
  program.Total = built.CycleTime;
  program.MinTotal = built.MinCycleTime;
  // A call cycle ends where it left: its last step belongs to the return, not to the call.
  if (callCycle && !program.Steps.empty()) {
    // For steps of 10, 20 and 5 seconds the call cycle's Total is 35 - 5 = 30.
    program.Total -= program.Steps.back().Duration;
    program.MinTotal -= program.Steps.back().MinDuration;
  }
  return program;
}

// Work cycles come first with prefix equal to their index and a caption numbered by CycleNumber,
// which depends on the extended year-plan option; only they carry an Offset. The call cycles
// follow with prefixes 254 and 255.
void Programs(const TProject& project, TPassportData& data) {
  const bool extended = project.HasOption(poExtendedYearPlan);
  const TWorkCycles& cycles = project.WorkCycles();
  for (int i = 0; i < cycles.Count(); ++i) {
    const TProgram* cycle = cycles.CycleByIndex(i);
    const auto entries = CycleEntries(project, cycle);
    TPassportProgram program = Program(project, entries, i == 0, false);
    program.Name = StrFormat("WorkProgs[%d]", i);
    program.StepPrefix = i;
    program.Caption = StrFormat("%s № %d", Trim(cycle->Name()).c_str(), cycles.CycleNumber(cycle, extended));
    program.Offset = cycle->Offset();
    data.Programs.push_back(std::move(program));
  }
  const struct {
    const TPhaseList& List;
    const char* Name;
    const char* Caption;
    int Prefix;
  } calls[] = {{project.Phases().Call1Phases(), "Call1Prog", kCallCycle1Name, 254},
               {project.Phases().Call2Phases(), "Call2Prog", kCallCycle2Name, 255}};
  for (const auto& call : calls) {
    if (!HasOwnPhases(call.List)) continue;
    const auto cycle = CycleFromPhases(call.List, call.Caption);
    const auto entries = CycleEntries(*cycle);
    TPassportProgram program = Program(project, entries, false, true);
    program.Name = call.Name;
    program.StepPrefix = call.Prefix;
    program.Caption = call.Caption;
    data.Programs.push_back(std::move(program));
  }
}

// A blank name or the default new-plan name becomes a numbered one from the 1-based position: an
// unnamed third day plan becomes "Суточный план № 3".
std::string PlanName(const std::string& name, std::string_view fresh, const char* numbered, int index) {
  const std::string trimmed = Trim(name);
  if (trimmed.empty() || trimmed == fresh) return StrFormat(numbered, index + 1);
  return trimmed;
}

void Plans(const TProject& project, TPassportData& data) {
  const TPlans& plans = project.Plans();
  const TWorkCycles& cycles = project.WorkCycles();
  for (int i = 0; i < plans.DayPlans().Count(); ++i) {
    const TDayPlan& plan = *plans.DayPlans().Items(i);
    TPassportDayPlan dp;
    dp.Name = PlanName(plan.Name(), NewDayPlanName, "Суточный план № %d", i);
    for (int k = 0; k < plan.Count(); ++k) {
      const TDayPlanItem& item = *plan.Item(k);
      const TCycle* cycle = item.Cycle();
      int index = cycles.CycleIndex(cycle);
      // The yellow-blink and off cycles override CycleIndex with -1 and -2.
      if (cycle == cycles.YellowBlinkCycle()) index = -1;
      if (cycle == cycles.OffCycle()) index = -2;
      // Time is in minutes from midnight: 605 gives 10:05.
      dp.Items.push_back({item.Time() / 60, item.Time() % 60, index, item.IsAbsolute()});
    }
    data.DayPlans.push_back(std::move(dp));
  }
  for (int i = 0; i < plans.WeekPlans().Count(); ++i) {
    const TWeekPlan& plan = *plans.WeekPlans().Items(i);
    TPassportWeekPlan wp;
    wp.Name = PlanName(plan.Name(), NewWeekPlanName, "Недельный план № %d", i);
    for (int k = 0; k < plan.Count(); ++k) {
      const TWeekPlanItem& item = *plan.Item(k);
      wp.Items.emplace_back(item.Weekday(), plans.DayPlanIndex(item.DayPlan()));
    }
    data.WeekPlans.push_back(std::move(wp));
  }
  const TYearPlan& year = plans.YearPlan();
  for (int k = 0; k < year.Count(); ++k) {
    const TYearPlanItem& item = *year.Item(k);
    const auto md = MonthDayOf(item.Date());
    // A chrono month and day, converted through unsigned to plain ints.
    data.YearPlan.push_back({static_cast<int>(static_cast<unsigned>(md.month())),
                             static_cast<int>(static_cast<unsigned>(md.day())), plans.WeekPlanIndex(item.WeekPlan())});
  }
}

void Dmq(const TProject& project, TPassportData& data) {
  const TController* first = project.FirstController();
  // DMQ blocks are filled only when the first controller's model is of the Kvq family; otherwise
  // DmqBlocks stays empty.
  data.HasDmq = first && first->Model().IsKvqFamily();
  if (!data.HasDmq) return;
  const TDMQSettings& dmq = project.DmqSettings();
  for (int b = 0; b < dmq.BlockCount(); ++b) {
    std::vector<TPassportOutputRef> block;
    // Unbound positions become -1/-1 and keep their place in the block.
    for (int p = 0; p < dmq.Block(b).Count(); ++p) block.push_back(OutputRef(project, dmq.Block(b).Output(p)));
    data.DmqBlocks.push_back(std::move(block));
  }
}

}  // namespace

TPassportData BuildPassportData(const TProject& project, const TPassportContext& context) {
  TPassportData data;
  data.General = General(project, context);
  ModelsAndControllers(project, context, data);
  Groups(project, data);
  const TPhaseStg& store = project.Phases();
  const int cycleCount = project.WorkCycles().Count();
  for (const TPhase* p : store.MainPhases()) {
    TPassportPhase phase{p->Number(), 0, {}};
    // One duration per work cycle, in cycle index order; Next stays 0 for working phases.
    for (int c = 0; c < cycleCount; ++c) phase.Durations.push_back(p->Duration(c));
    data.WorkPhases.push_back(std::move(phase));
  }
  data.SpecialPhases = PhasesOf(store.SpecialPhases());
  data.Call1Phases = PhasesOf(store.Call1Phases());
  data.Call2Phases = PhasesOf(store.Call2Phases());
  Programs(project, data);
  Plans(project, data);
  Dmq(project, data);
  data.AdaptiveLines = project.Adaptive().ReportLines();
  return data;
}

}  // namespace zrx
