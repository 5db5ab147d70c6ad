#pragma once
// TPassportData: everything the passport shows, taken from the project once, so the
// script file, the help pages and the PDF all read the same values.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zrx {

class TModelCatalogue;
class TProject;

struct TPassportTime {
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0;
};

// What the project does not know: where its models sit in the catalogue, the program's
// version and the moment of writing.
struct TPassportContext {
  const TModelCatalogue* Catalogue = nullptr;  // none: models are numbered in order of use
  std::string Version;
  TPassportTime Created;
};

struct TPassportGeneral {
  std::string Description;  // the project's name
  std::string CreationDate;  // "dd.mm.yyyy hh:nn"
  std::string Version;
  bool HasController = false;
  int AllRedTime = 0;
  bool Kvq = false;                       // first controller of the DMQ family
  std::optional<std::string> SeasonTime;  // none when the model cannot switch it
  int TimeZoneOffset = 0;                 // DMQ family only
  bool CalcTimes = false;
  bool ExtYearPlan = false;
  bool Dispatch = false;  // the model has the dispatch-system options
  int SystemID = -1;
  bool FilterOff = false;
  bool KeepDispatchBit = false;
};

struct TPassportModel {
  int CatalogueIndex = 0;
  std::string Description;  // with its output count when it does not name it
  bool Composite = false;
  int CompositeKind = 2;  // of the first controller's model: 0 ZRX-3.4Н, 1 ZRX-3.6Н, 2 other
  int OutputTriples = 0;  // of the first controller: outputs / 3 and outputs % 3
  int OutputRest = 0;
  std::vector<int> OutputKinds;  // 3 both checks, 0 fourth option, 2 green check, 1 plain
};

struct TPassportControllerOutput {
  int Output = 0;  // position among the controller's outputs
  int Group = 0;   // direction index
  int Signal = 0;  // slot of the direction
};

struct TPassportController {
  std::string Name;
  int Model = 0;  // catalogue index
  bool NoHeating = true;
  std::vector<TPassportControllerOutput> Outputs;  // bound outputs only
};

// An output reference: controller index and output number (1-based), -1/-1 for none.
struct TPassportOutputRef {
  int Controller = -1;
  int Output = -1;
};

struct TPassportTrend {
  std::string Name;
  int Kind = 0;
  bool RedControl = false;
  bool GreenControl = false;
  std::vector<std::pair<int, TPassportOutputRef>> Outputs;  // role -> output
  std::vector<std::pair<int, int>> Times;                   // slot -> seconds
  std::vector<std::pair<int, int>> CalcTimes;
};

struct TPassportGroup {
  std::string Name;
  int Kind = 0;
  std::vector<TPassportTrend> Trends;
};

struct TPassportPhase {
  int Number = 0;
  int Next = 0;  // special phases: the following phase's number or 0
  std::vector<int> Durations;  // working phases: one per work cycle
};

struct TPassportStep {
  int Kind = 0;  // phase number, 255 for a transitional step
  int Index = 0;
  int Duration = 0;
  int MinDuration = 0;
  std::string Caption;  // ">>", "Ф1", "КК"
  std::vector<int> States;  // state code per listed trend
};

struct TPassportProgram {
  std::string Name;  // "WorkProgs[0]", "Call1Prog"
  int StepPrefix = 0;  // cycle index, 254 or 255
  std::string Caption;
  int Total = 0;
  int MinTotal = 0;
  int Offset = 0;
  std::vector<TPassportStep> Steps;
};

struct TPassportDayPlanItem {
  int Hour = 0, Minute = 0;
  int Cycle = -2;  // work cycle index, -1 ЖМ, -2 ОС
  bool Absolute = true;
};

struct TPassportDayPlan {
  std::string Name;
  std::vector<TPassportDayPlanItem> Items;
};

struct TPassportWeekPlan {
  std::string Name;
  std::vector<std::pair<int, int>> Items;  // weekday -> day-plan index
};

struct TPassportYearItem {
  int Month = 1, Day = 1;
  int WeekPlan = 0;
};

struct TPassportData {
  TPassportGeneral General;
  std::vector<TPassportModel> Models;  // by catalogue index
  std::vector<TPassportController> Controllers;
  std::vector<TPassportGroup> Groups;
  std::vector<TPassportPhase> WorkPhases;
  std::vector<TPassportPhase> SpecialPhases;
  std::vector<TPassportPhase> Call1Phases;
  std::vector<TPassportPhase> Call2Phases;
  std::vector<TPassportProgram> Programs;  // work cycles, then the call cycles
  std::vector<TPassportDayPlan> DayPlans;
  std::vector<TPassportWeekPlan> WeekPlans;
  std::vector<TPassportYearItem> YearPlan;
  bool HasDmq = false;
  std::vector<std::vector<TPassportOutputRef>> DmqBlocks;
  std::vector<std::string> AdaptiveLines;  // already script statements
};

TPassportData BuildPassportData(const TProject& project, const TPassportContext& context);

}  // namespace zrx
