/*
 * Turns the collected passport data into script assignment statements that create model,
 * controller, direction group, phase, program, plan and DMQ objects. GeneralJsLines calls one
 * writer per section in a fixed order, each appending to the same vector, and finally appends the
 * adaptive lines unchanged. WriteGeneralJs joins the lines with CR LF and converts the whole text
 * to Windows-1251 in one step. Names, descriptions and captions pass through ScriptLiteral before
 * they are placed between the quote marks of the format strings.
 */
#include "app/passport/GeneralJs.h"

#include "app/passport/MonthNames.h"
#include "model/ScriptLiteral.h"
#include "model/Cp1251.h"
#include "model/StrFormat.h"

namespace zrx {

namespace {

// Gives a flag's script literal; it is used bare, as in IsCalcTimes = true;, and also inside
// quotes in the Model constructor.
const char* Bool(bool value) { return value ? "true" : "false"; }

// The quote marks themselves come from each caller's format string, so the same helper serves both
// single- and double-quoted places.
std::string Quoted(const std::string& text) { return ScriptLiteral(text); }

void GeneralLines(const TPassportGeneral& g, std::vector<std::string>& out) {
  out.push_back(StrFormat("Description = \"%s\";", Quoted(g.Description).c_str()));
  out.push_back(StrFormat("CreationDate = \"%s\";", g.CreationDate.c_str()));
  out.push_back(StrFormat("Version = \"%s\";", Quoted(g.Version).c_str()));
  // Without a controller the block stops after Description, CreationDate and Version.
  if (!g.HasController) return;
  out.push_back(StrFormat("AllRedTime = %d;", g.AllRedTime));
  if (g.SeasonTime) out.push_back(StrFormat("SeasonTime = \"%s\";", Quoted(*g.SeasonTime).c_str()));
  // TimeZoneOffset is written only when Kvq is set; SeasonTime only when it holds a value.
  if (g.Kvq) out.push_back(StrFormat("TimeZoneOffset = %d;", g.TimeZoneOffset));
  out.push_back(StrFormat("IsCalcTimes = %s;", Bool(g.CalcTimes)));
  out.push_back(StrFormat("IsExtYearPlan = %s;", Bool(g.ExtYearPlan)));
  // Without dispatch, SystemID = -1 closes the block and none of the dispatch lines follow.
  if (!g.Dispatch) {
    out.push_back("SystemID = -1;");
    return;
  }
  out.push_back("ASSUDSystem = \"Vormitek АСУДД-WQX\";");
  out.push_back(StrFormat("SystemID = %d;", g.SystemID));
  out.push_back(StrFormat("ASUDDFilter = \"%s\";", g.FilterOff ? "Отключен" : "Включен"));
  out.push_back(StrFormat("BittDU = \"%s\";", g.KeepDispatchBit ? "Да" : "Нет"));
}

void ModelLines(const std::vector<TPassportModel>& models, std::vector<std::string>& out) {
  for (const TPassportModel& m : models) {
    // ModelList is keyed by catalogue index rather than list position, so its keys follow the
    // catalogue; every constructor argument after the index is passed as a quoted string.
    out.push_back(StrFormat("ModelList[%d] = new Model('%s', '%s', '%d', '%d', '%d');", m.CatalogueIndex,
                            Quoted(m.Description).c_str(), Bool(m.Composite), m.CompositeKind, m.OutputTriples,
                            m.OutputRest));
    out.push_back(StrFormat("with (ModelList[%d]) {", m.CatalogueIndex));
    // Output i takes kind OutputKinds[i]: kinds {3, 1} give Outputs[0] = new ModelOutput(3) and
    // Outputs[1] = new ModelOutput(1).
    for (size_t i = 0; i < m.OutputKinds.size(); ++i)
      out.push_back(StrFormat("\tOutputs[%d] = new ModelOutput(%d);", static_cast<int>(i), m.OutputKinds[i]));
    out.push_back("}");
  }
}

void ControllerLines(const std::vector<TPassportController>& controllers, std::vector<std::string>& out) {
  for (size_t i = 0; i < controllers.size(); ++i) {
    const TPassportController& c = controllers[i];
    const int index = static_cast<int>(i);
    // Controllers are keyed by list position, and NoHeating is written as 1 or 0.
    out.push_back(StrFormat("ControllerList[%d] = new Controller(%d,%d);", index, c.Model, c.NoHeating ? 1 : 0));
    out.push_back(StrFormat("with (ControllerList[%d]){", index));
    for (const TPassportControllerOutput& o : c.Outputs)
      out.push_back(StrFormat("\tOutputs[%d] = new ControllerOutput(%d, %d);", o.Output, o.Group, o.Signal));
    out.push_back("}");
  }
}

void GroupLines(const std::vector<TPassportGroup>& groups, std::vector<std::string>& out) {
  for (size_t g = 0; g < groups.size(); ++g) {
    const TPassportGroup& group = groups[g];
    // Groups and the trends inside them are both keyed by list position, nested with-blocks one
    // tab deeper per level.
    out.push_back(StrFormat("TrendGroupList[%d] = new TrendGroup(%d);", static_cast<int>(g), group.Kind));
    out.push_back(StrFormat("with (TrendGroupList[%d]){", static_cast<int>(g)));
    for (size_t t = 0; t < group.Trends.size(); ++t) {
      const TPassportTrend& trend = group.Trends[t];
      const int index = static_cast<int>(t);
      out.push_back(StrFormat("\tTrends[%d] = new Trend(%d, %d, %d, '%s');", index, trend.Kind,
                              trend.RedControl ? 1 : 0, trend.GreenControl ? 1 : 0, Quoted(trend.Name).c_str()));
      out.push_back(StrFormat("\twith (Trends[%d]){", index));
      for (const auto& [role, ref] : trend.Outputs)
        out.push_back(StrFormat("\t\tOutputs[%d] = new TrendOutput(%d, %d);", role, ref.Controller, ref.Output));
      for (const auto& [slot, value] : trend.Times) out.push_back(StrFormat("\t\tTimes[%d] = %d;", slot, value));
      for (const auto& [slot, value] : trend.CalcTimes)
        out.push_back(StrFormat("\t\tCalcTimes[%d] = %d;", slot, value));
      out.push_back("\t}");
    }
    out.push_back("}");
  }
}

// Assigns each duration to Cycles by position: durations {20, 5} give Cycles[0] = 20; and
// Cycles[1] = 5;.
void CycleBlock(int index, const TPassportPhase& phase, std::vector<std::string>& out) {
  out.push_back(StrFormat("with (WorkPhaseList[%d]){", index));
  for (size_t c = 0; c < phase.Durations.size(); ++c)
    out.push_back(StrFormat("\tCycles[%d] = %d;", static_cast<int>(c), phase.Durations[c]));
  out.push_back("}");
}

void PhaseLines(const TPassportData& data, std::vector<std::string>& out) {
  for (size_t i = 0; i < data.WorkPhases.size(); ++i) {
    out.push_back(StrFormat("WorkPhaseList[%d] = new Phase(%d);", static_cast<int>(i), data.WorkPhases[i].Number));
    // Each work phase is created and at once given its cycle block.
    CycleBlock(static_cast<int>(i), data.WorkPhases[i], out);
  }
  // The pages read the durations from this second pass.
  for (size_t i = 0; i < data.WorkPhases.size(); ++i) CycleBlock(static_cast<int>(i), data.WorkPhases[i], out);
  // Special, call-1 and call-2 phases get only their numbers, special ones also the next phase,
  // and no cycle block.
  for (size_t i = 0; i < data.SpecialPhases.size(); ++i)
    out.push_back(StrFormat("DispPhaseList[%d] = new PhaseEx(%d, %d);", static_cast<int>(i),
                            data.SpecialPhases[i].Number, data.SpecialPhases[i].Next));
  for (size_t i = 0; i < data.Call1Phases.size(); ++i)
    out.push_back(StrFormat("Call1PhaseList[%d] = new Phase(%d);", static_cast<int>(i), data.Call1Phases[i].Number));
  for (size_t i = 0; i < data.Call2Phases.size(); ++i)
    out.push_back(StrFormat("Call2PhaseList[%d] = new Phase(%d);", static_cast<int>(i), data.Call2Phases[i].Number));
}

// Comma-joins the codes: {2, 0, 7} gives "2,0,7", and an empty list gives an empty string.
std::string JoinCodes(const std::vector<int>& codes) {
  std::string text;
  for (size_t i = 0; i < codes.size(); ++i) text += (i ? "," : "") + StrFormat("%d", codes[i]);
  return text;
}

void ProgramLines(const TPassportProgram& p, std::vector<std::string>& out) {
  std::string names;
  for (size_t k = 0; k < p.Steps.size(); ++k) {
    const TPassportStep& s = p.Steps[k];
    // Step variables are named step<prefix>_<k>, so prefix 3 with two steps gives step3_0 and
    // step3_1, and programs with different prefixes do not clash.
    const std::string name = StrFormat("step%d_%d", p.StepPrefix, static_cast<int>(k));
    out.push_back(StrFormat("%s = new Step(%d,%d,%d,%d,'%s');", name.c_str(), s.Kind, s.Index, s.Duration,
                            s.MinDuration, Quoted(s.Caption).c_str()));
    // Each step's direction states follow it as an array literal.
    out.push_back(name + ".TrendStates = [" + JoinCodes(s.States) + "];");
    names += (k ? "," : "") + name;
  }
  // The program name is used as the variable name exactly as stored, then its Steps array lists
  // the step variables in order.
  out.push_back(StrFormat("%s = new Program(%d,%d,'%s',%d);", p.Name.c_str(), p.Total, p.MinTotal,
                          Quoted(p.Caption).c_str(), p.Offset));
  out.push_back(p.Name + ".Steps = [" + names + "];");
}

void PlanLines(const TPassportData& data, std::vector<std::string>& out) {
  for (size_t i = 0; i < data.DayPlans.size(); ++i) {
    const int index = static_cast<int>(i);
    out.push_back(StrFormat("DayPlanList[%d] = new DayPlan('%s');", index, Quoted(data.DayPlans[i].Name).c_str()));
    out.push_back(StrFormat("with (DayPlanList[%d]){", index));
    const auto& items = data.DayPlans[i].Items;
    for (size_t k = 0; k < items.size(); ++k)
      out.push_back(StrFormat("\tItems[%d] = new DayPlanItem('%.2d:%.2d', %d, %s);", static_cast<int>(k),
                              items[k].Hour, items[k].Minute, items[k].Cycle, Bool(items[k].Absolute)));
    out.push_back("}");
  }
  for (size_t i = 0; i < data.WeekPlans.size(); ++i) {
    const int index = static_cast<int>(i);
    out.push_back(StrFormat("WeekPlanList[%d] = new WeekPlan('%s');", index, Quoted(data.WeekPlans[i].Name).c_str()));
    out.push_back(StrFormat("with (WeekPlanList[%d]){", index));
    const auto& items = data.WeekPlans[i].Items;
    for (size_t k = 0; k < items.size(); ++k)
      out.push_back(StrFormat("\tItems[%d] = new WeekPlanItem(%d, %d);", static_cast<int>(k), items[k].first,
                              items[k].second));
    out.push_back("}");
  }
  for (size_t i = 0; i < data.YearPlan.size(); ++i) {
    const TPassportYearItem& y = data.YearPlan[i];
    // The date is the day padded to two digits plus the genitive month: month 3, day 8 gives "08
    // марта".
    out.push_back(StrFormat("YearPlan[%d] = new YearPlanItem('%s', %d);", static_cast<int>(i),
                            PassportDateText(y.Month, y.Day).c_str(), y.WeekPlan));
  }
}

void DmqLines(const TPassportData& data, std::vector<std::string>& out) {
  // HasDmq alone decides whether DMQList is written, whatever DmqBlocks holds.
  if (!data.HasDmq) return;
  for (size_t b = 0; b < data.DmqBlocks.size(); ++b) {
    const int index = static_cast<int>(b);
    out.push_back(StrFormat("DMQList[%d] = new DMQ();", index));
    out.push_back(StrFormat("with (DMQList[%d]) {", index));
    const auto& block = data.DmqBlocks[b];
    for (size_t p = 0; p < block.size(); ++p)
      out.push_back(StrFormat("\tOutputs[%d] = new DMQOutput(%d, %d);", static_cast<int>(p), block[p].Controller,
                              block[p].Output));
    out.push_back("}");
  }
}

}  // namespace

std::vector<std::string> GeneralJsLines(const TPassportData& data) {
  std::vector<std::string> out;
  GeneralLines(data.General, out);
  ModelLines(data.Models, out);
  ControllerLines(data.Controllers, out);
  GroupLines(data.Groups, out);
  PhaseLines(data, out);
  for (const TPassportProgram& p : data.Programs) ProgramLines(p, out);
  PlanLines(data, out);
  DmqLines(data, out);
  // Adaptive lines are already finished statements and are appended as they are.
  out.insert(out.end(), data.AdaptiveLines.begin(), data.AdaptiveLines.end());
  return out;
}

std::string WriteGeneralJs(const TPassportData& data) {
  std::string text;
  // Every line, the last one included, ends with CR LF.
  for (const std::string& line : GeneralJsLines(data)) text += line + "\r\n";
  return Utf8ToCp1251(text).bytes;
}

}  // namespace zrx
