/*
 * Checks the passport script against one worked project, both line by line and as the bytes
 * written to disk. PassportProject builds the whole project in its constructor. Lines runs
 * BuildPassportData and then GeneralJsLines with a fixed context. The first test compares each
 * produced line with kExpected, then compares WriteGeneralJs with the same lines joined by CR LF
 * and converted to Windows-1251. The second test uses an empty project with a Cyrillic name to pin
 * the encoding, the line ends and which groups disappear when there is no controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/passport/GeneralJs.h"
#include "app/passport/MonthNames.h"
#include "app/passport/PassportData.h"
#include "model/Cp1251.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

// Fixed context so the output is reproducible: the Version and CreationDate lines of kExpected
// come from these fields.
const TPassportContext kContext{nullptr, "3.1.0", {2026, 5, 7, 9, 5}};

// A DMQ-family controller of six outputs with the dispatch options, two directions, three
// main phases, a special phase, one ТВП1 phase, two work cycles and a plan for each level.
struct PassportProject {
  // Six outputs with monitor and option flags. The family number 9 and mfCentreLink are what bring
  // the dispatch lines, the TimeZoneOffset line and the DMQList group into kExpected. The
  // ModelList output codes follow from the flags given here.
  TZRXModel model = test::MakeModel(
      {ocRedMonitor, ocPlain, ocGreenMonitor | ocFourthOption, ocFourthOption, ocPlain, ocGreenMonitor}, 9, mfCentreLink,
      "ZRX-K");
  TProject project;
  TTrend* car = nullptr;
  TTrend* walker = nullptr;

  // The outputs bound to trends and DMQ blocks below all come from the controller added at the
  // start. The cycles are created after the phases exist, and their durations are then set per
  // cycle index 0 and 1.
  PassportProject() {
    model.InternalID = 10;
    // The apostrophe is there so the Description line shows the \' escape.
    project.SetProjectName("Перекресток О'Брайен");
    project.SetSystemID(7);
    project.SetOption(poCalcTransitions, true);
    project.SetOption(poKeepDispatchBit, true);
    TController* c = project.AddController(model);
    // DMQ block 0 gets controller outputs 0 and 4 at positions 0 and 2. Position 1 stays unset and
    // is written as DMQOutput(-1, -1), while the set positions appear with 1-based output numbers
    // as (0, 1) and (0, 5).
    project.DmqSettings().SetupForModel(3);
    project.DmqSettings().TimeZoneOffset = 180;
    // Together with the model family, this setting yields the SeasonTime text seen in kExpected.
    project.DmqSettings().SummerTimeType = 1;
    project.DmqSettings().Block(0).SetOutput(0, c->Output(0));
    project.DmqSettings().Block(0).SetOutput(2, c->Output(4));

    // The group indices 0 and 1 reappear as the TrendGroup and Trend arguments. The unnamed walker
    // is written with an empty name ''.
    car = project.TrendByIndex(project.AddTrendGroup(0, false));
    walker = project.TrendByIndex(project.AddTrendGroup(1, false));
    car->SetName("Главная");
    // Slots 0 to 2 take outputs 0 to 2, written as TrendOutput(0, 1) to (0, 3). The walker binds
    // only osRed and osGreen, so its Outputs list has indices 0 and 2 and skips 1.
    for (int slot : {0, 1, 2}) project.BindOutput(*car, slot, c->Output(slot));
    project.BindOutput(*walker, osRed, c->Output(3));
    project.BindOutput(*walker, osGreen, c->Output(4));
    // Each SetTProm lands as Times[index of the tp constant], and each SetAltTProm lands as the
    // matching CalcTimes entry. That gives Times[2] = 6, Times[3] = 3, Times[7] = 2, CalcTimes[2]
    // = 5 and CalcTimes[3] = 2.
    car->SetTProm(tpGreenBlink, 6);
    car->SetTProm(tpYellow, 3);
    car->SetTProm(tpRedYellow, 2);
    car->SetAltTProm(tpGreenBlink, 5);
    car->SetAltTProm(tpYellow, 2);
    walker->SetTProm(tpGreenBlink, 4);

    // Ф1 opens the cars and Ф2 opens the walkers, while Ф3 sets no state, so its steps show [3,3].
    // The Tmin values 10, 8 and 5 become the fourth argument of each phase Step.
    TPhaseStg& s = project.Phases();
    TPhase* f1 = s.MainPhases().First();
    TPhase* f2 = s.MainPhases().AppendPhase();
    TPhase* f3 = s.MainPhases().AppendPhase();
    f1->SetState(car, 0);
    f2->SetState(walker, 0);
    f1->SetTmin(10);
    f2->SetTmin(8);
    f3->SetTmin(5);
    // The special phase leading to Ф2 is written as DispPhaseList[0] = new PhaseEx(4, 2). The ТВП1
    // phase becomes Call1PhaseList[0].
    TPhase* special = s.SpecialPhases().AppendPhase();
    special->SetNextPhase(f2);
    s.Call1Phases().AddPhase(1);

    TProgram* morning = NewCycle(project);
    TProgram* evening = NewCycle(project);
    // The trailing space still yields a single space before № in 'Утро № 1'.
    morning->SetName("Утро ");
    evening->SetName("Вечер");
    // Ф3 gets no durations here, and kExpected shows its Tmin of 5 in both cycles.
    f1->SetDuration(0, 20);
    f1->SetDuration(1, 30);
    f2->SetDuration(0, 15);
    f2->SetDuration(1, 25);

    TPlans& plans = project.Plans();
    TDayPlan& day = *plans.DayPlans().Items(0);
    day.SetName("Будни");
    // Start times are in minutes: 7 * 60 = 420 prints as '07:00' and 19 * 60 + 30 = 1170 prints as
    // '19:30'. The false flag becomes the third DayPlanItem argument, and the yellow blink cycle
    // is written as program -1. kExpected also shows a 00:00 item with -2 ahead of these three.
    day.Append(7 * 60, morning);
    day.Append(19 * 60 + 30, evening, false);
    day.Append(23 * 60, project.WorkCycles().YellowBlinkCycle());
    // Written as '01 мая'. kExpected shows a '01 января' item at index 0 before it.
    plans.YearPlan().Append(YearDate(5, 1), plans.WeekPlans().Items(0));
  }
};

// Every comparison goes through the same context, so the date and version lines are fixed.
std::vector<std::string> Lines(const TProject& project) {
  return GeneralJsLines(BuildPassportData(project, kContext));
}

// Worked out from the project above: the transition Ф1→Ф2 closes the car direction (green
// blinking at 6 s, yellow at 3 s: two steps of 3 s), Ф2→Ф3 closes the walkers (4 s of green
// blinking), Ф3→Ф1 opens the cars (2 s of red with yellow); cycle 1 = 20+6+15+4+5+2 = 52 s,
// minimal 10+6+8+4+5+2 = 35 s. The call cycle's total leaves out its last step.
const std::vector<std::string> kExpected{
    "Description = \"Перекресток О\\'Брайен\";",
    "CreationDate = \"07.05.2026 09:05\";",
    "Version = \"3.1.0\";",
    "AllRedTime = 3;",
    "SeasonTime = \"Переход по умолчанию\";",
    "TimeZoneOffset = 180;",
    "IsCalcTimes = true;",
    "IsExtYearPlan = false;",
    "ASSUDSystem = \"Vormitek АСУДД-WQX\";",
    "SystemID = 7;",
    "ASUDDFilter = \"Включен\";",
    "BittDU = \"Да\";",
    "ModelList[0] = new Model('ZRX-K (6 вых.)', 'false', '2', '2', '0');",
    "with (ModelList[0]) {",
    "\tOutputs[0] = new ModelOutput(1);",
    "\tOutputs[1] = new ModelOutput(1);",
    "\tOutputs[2] = new ModelOutput(3);",
    "\tOutputs[3] = new ModelOutput(0);",
    "\tOutputs[4] = new ModelOutput(1);",
    "\tOutputs[5] = new ModelOutput(2);",
    "}",
    "ControllerList[0] = new Controller(0,1);",
    "with (ControllerList[0]){",
    "\tOutputs[0] = new ControllerOutput(0, 0);",
    "\tOutputs[1] = new ControllerOutput(0, 1);",
    "\tOutputs[2] = new ControllerOutput(0, 2);",
    "\tOutputs[3] = new ControllerOutput(1, 0);",
    "\tOutputs[4] = new ControllerOutput(1, 2);",
    "}",
    "TrendGroupList[0] = new TrendGroup(0);",
    "with (TrendGroupList[0]){",
    "\tTrends[0] = new Trend(0, 1, 1, 'Главная');",
    "\twith (Trends[0]){",
    "\t\tOutputs[0] = new TrendOutput(0, 1);",
    "\t\tOutputs[1] = new TrendOutput(0, 2);",
    "\t\tOutputs[2] = new TrendOutput(0, 3);",
    "\t\tTimes[2] = 6;",
    "\t\tTimes[3] = 3;",
    "\t\tTimes[7] = 2;",
    "\t\tCalcTimes[2] = 5;",
    "\t\tCalcTimes[3] = 2;",
    "\t}",
    "}",
    "TrendGroupList[1] = new TrendGroup(1);",
    "with (TrendGroupList[1]){",
    "\tTrends[0] = new Trend(1, 0, 0, '');",
    "\twith (Trends[0]){",
    "\t\tOutputs[0] = new TrendOutput(0, 4);",
    "\t\tOutputs[2] = new TrendOutput(0, 5);",
    "\t\tTimes[2] = 4;",
    "\t}",
    "}",
    "WorkPhaseList[0] = new Phase(1);",
    "with (WorkPhaseList[0]){",
    "\tCycles[0] = 20;",
    "\tCycles[1] = 30;",
    "}",
    "WorkPhaseList[1] = new Phase(2);",
    "with (WorkPhaseList[1]){",
    "\tCycles[0] = 15;",
    "\tCycles[1] = 25;",
    "}",
    "WorkPhaseList[2] = new Phase(3);",
    "with (WorkPhaseList[2]){",
    "\tCycles[0] = 5;",
    "\tCycles[1] = 5;",
    "}",
    "with (WorkPhaseList[0]){",
    "\tCycles[0] = 20;",
    "\tCycles[1] = 30;",
    "}",
    "with (WorkPhaseList[1]){",
    "\tCycles[0] = 15;",
    "\tCycles[1] = 25;",
    "}",
    "with (WorkPhaseList[2]){",
    "\tCycles[0] = 5;",
    "\tCycles[1] = 5;",
    "}",
    "DispPhaseList[0] = new PhaseEx(4, 2);",
    "Call1PhaseList[0] = new Phase(5);",
    "step0_0 = new Step(1,0,20,10,'Ф1');",
    "step0_0.TrendStates = [0,3];",
    "step0_1 = new Step(255,1,3,3,'>>');",
    "step0_1.TrendStates = [1,3];",
    "step0_2 = new Step(255,2,3,3,'>>');",
    "step0_2.TrendStates = [2,3];",
    "step0_3 = new Step(2,3,15,8,'Ф2');",
    "step0_3.TrendStates = [3,0];",
    "step0_4 = new Step(255,4,4,4,'>>');",
    "step0_4.TrendStates = [3,1];",
    "step0_5 = new Step(3,5,5,5,'Ф3');",
    "step0_5.TrendStates = [3,3];",
    "step0_6 = new Step(255,6,2,2,'>>');",
    "step0_6.TrendStates = [4,3];",
    "WorkProgs[0] = new Program(52,35,'Утро № 1',0);",
    "WorkProgs[0].Steps = [step0_0,step0_1,step0_2,step0_3,step0_4,step0_5,step0_6];",
    "step1_0 = new Step(1,0,30,10,'Ф1');",
    "step1_0.TrendStates = [0,3];",
    "step1_1 = new Step(255,1,3,3,'>>');",
    "step1_1.TrendStates = [1,3];",
    "step1_2 = new Step(255,2,3,3,'>>');",
    "step1_2.TrendStates = [2,3];",
    "step1_3 = new Step(2,3,25,8,'Ф2');",
    "step1_3.TrendStates = [3,0];",
    "step1_4 = new Step(255,4,4,4,'>>');",
    "step1_4.TrendStates = [3,1];",
    "step1_5 = new Step(3,5,5,5,'Ф3');",
    "step1_5.TrendStates = [3,3];",
    "step1_6 = new Step(255,6,2,2,'>>');",
    "step1_6.TrendStates = [4,3];",
    "WorkProgs[1] = new Program(72,35,'Вечер № 2',0);",
    "WorkProgs[1].Steps = [step1_0,step1_1,step1_2,step1_3,step1_4,step1_5,step1_6];",
    "step254_0 = new Step(0,0,5,5,'КК');",
    "step254_0.TrendStates = [3,3];",
    "step254_1 = new Step(5,1,1,1,'Ф5');",
    "step254_1.TrendStates = [3,3];",
    "step254_2 = new Step(255,2,2,2,'>>');",
    "step254_2.TrendStates = [4,3];",
    "step254_3 = new Step(0,3,10,10,'КК');",
    "step254_3.TrendStates = [0,3];",
    "Call1Prog = new Program(8,8,'Цикл ТВП1',0);",
    "Call1Prog.Steps = [step254_0,step254_1,step254_2,step254_3];",
    "DayPlanList[0] = new DayPlan('Будни');",
    "with (DayPlanList[0]){",
    "\tItems[0] = new DayPlanItem('00:00', -2, true);",
    "\tItems[1] = new DayPlanItem('07:00', 0, true);",
    "\tItems[2] = new DayPlanItem('19:30', 1, false);",
    "\tItems[3] = new DayPlanItem('23:00', -1, true);",
    "}",
    "WeekPlanList[0] = new WeekPlan('Недельный план № 1');",
    "with (WeekPlanList[0]){",
    "\tItems[0] = new WeekPlanItem(0, 0);",
    "}",
    "YearPlan[0] = new YearPlanItem('01 января', 0);",
    "YearPlan[1] = new YearPlanItem('01 мая', 0);",
    "DMQList[0] = new DMQ();",
    "with (DMQList[0]) {",
    "\tOutputs[0] = new DMQOutput(0, 1);",
    "\tOutputs[1] = new DMQOutput(-1, -1);",
    "\tOutputs[2] = new DMQOutput(0, 5);",
    "}",
    "Alg1param1 = new AlgParam('T<sub>экипажное</sub>','4 с');",
    "Algorithm_0 = new AdaptiveAlgorithm(0,'Поиск разрывов',[Alg1param1],[]);",
    "Alg2param1 = new AlgParam('T<sub>экипажное</sub>','4 с');",
    "Algorithm_1 = new AdaptiveAlgorithm(1,'Поиск разрывов с сохранением времени цикла',[Alg2param1],[]);",
    "Alg3param1 = new AlgParam('Задержка вызова','0 с');",
    "Algorithm_2 = new AdaptiveAlgorithm(2,'Вызов ТВП или фазы',[Alg3param1],[]);",
    "Alg4param1 = new AlgParam('T<sub>фазы</sub>','4 с');",
    "Algorithm_3 = new AdaptiveAlgorithm(3,'Пересчет времени фаз',[Alg4param1],[]);",
    "Alg5param1 = new AlgParam('T<sub>экипажное</sub>','0 с');",
    "Algorithm_4 = new AdaptiveAlgorithm(4,'Сокращение фазы',[Alg5param1],[]);",
    "AdaptiveAlgs = new AdaptiveAlgorithms([Algorithm_0,Algorithm_1,Algorithm_2,Algorithm_3,Algorithm_4]);"};

// One test covers both the line builder and the byte writer for the same project.
TEST(GeneralJs, WholeFileForAWorkedProject) {
  PassportProject p;
  const std::vector<std::string> lines = Lines(p.project);
  // Comparing only the shared prefix reports each differing line with its 1-based number. The size
  // check afterwards catches lines that are missing or extra.
  const size_t common = std::min(lines.size(), kExpected.size());
  for (size_t i = 0; i < common; ++i) EXPECT_EQ(lines[i], kExpected[i]) << "line " << i + 1;
  EXPECT_EQ(lines.size(), kExpected.size());

  std::string text;
  // Each expected line followed by CR LF, which is the form WriteGeneralJs must produce before
  // encoding.
  for (const std::string& line : kExpected) text += line + "\r\n";
  // This proves the written file is exactly these lines, converted from UTF-8 to Windows-1251.
  EXPECT_EQ(WriteGeneralJs(BuildPassportData(p.project, kContext)), Utf8ToCp1251(text).bytes);
}

TEST(GeneralJs, FileIsWindows1251WithCrLf) {
  TProject project;
  // Two Cyrillic letters, so the first line checks the single-byte encoding.
  project.SetProjectName("Юг");
  const std::string bytes = WriteGeneralJs(BuildPassportData(project, kContext));
  // "Description = \"" then Ю (0xDE) г (0xE3) in 1251, then "\";" and CR LF.
  const std::string first = "Description = \"\xDE\xE3\";\r\n";
  EXPECT_EQ(bytes.substr(0, first.size()), first);
  // Without a controller the general group ends at the version.
  EXPECT_EQ(bytes.find("AllRedTime"), std::string::npos);
  // Even an empty project emits a WorkPhaseList entry, and it follows Version directly.
  EXPECT_NE(bytes.find("Version = \"3.1.0\";\r\nWorkPhaseList[0] = new Phase(1);\r\n"), std::string::npos);
  for (const char* absent : {"ModelList", "ControllerList", "DMQList"}) EXPECT_EQ(bytes.find(absent), std::string::npos);
}

}  // namespace
}  // namespace zrx
