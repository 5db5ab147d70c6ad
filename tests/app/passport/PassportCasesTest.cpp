/*
 * Checks single rules of the passport script on small projects. These are the escaping of each
 * user-entered text, genitive month names in year-plan dates, cycle numbering in the ordinary and
 * extended forms, and which general-group lines a model brings. Each test runs a project through
 * BuildPassportData and GeneralJsLines via Lines. It then looks for exact whole lines with HasLine
 * or compares a slice of the output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/passport/GeneralJs.h"
#include "app/passport/MonthNames.h"
#include "app/passport/PassportData.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

const TPassportContext kContext{nullptr, "3.1.0", {2026, 12, 31, 23, 59}};

std::vector<std::string> Lines(const TProject& project) {
  return GeneralJsLines(BuildPassportData(project, kContext));
}

// Only exact whole-line matches count, so a line with an extra prefix or suffix fails.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every text the user typed goes through the same escape, wherever it lands.
TEST(GeneralJs, EveryUserTextIsEscaped) {
  // A three-output model, which is where "(3 вых.)" in the Model line comes from.
  TZRXModel model = test::PlainModel(3, 1, 0);
  model.Description = "Модель 'x'";
  TProject p;
  p.SetProjectName("О'Брайен");
  p.AddController(model);
  TTrend* car = p.TrendByIndex(p.AddTrendGroup(0));
  car->SetName("a'b");
  TProgram* cycle = NewCycle(p);
  cycle->SetName("c\"d");
  p.Plans().DayPlans().Items(0)->SetName("e\\f");
  p.Plans().WeekPlans().Items(0)->SetName("g<h");
  const auto lines = Lines(p);
  // The escapes shown below are: ' becomes \', " becomes \", a backslash becomes \\, and < becomes
  // \x3C.
  EXPECT_EQ(lines.front(), "Description = \"О\\'Брайен\";");
  EXPECT_TRUE(HasLine(lines, "ModelList[0] = new Model('Модель \\'x\\' (3 вых.)', 'false', '2', '1', '0');"));
  EXPECT_TRUE(HasLine(lines, "\tTrends[0] = new Trend(0, 0, 0, 'a\\'b');"));
  EXPECT_TRUE(HasLine(lines, "WorkProgs[0] = new Program(1,1,'c\\\"d № 1',0);"));
  EXPECT_TRUE(HasLine(lines, "DayPlanList[0] = new DayPlan('e\\\\f');"));
  EXPECT_TRUE(HasLine(lines, "WeekPlanList[0] = new WeekPlan('g\\x3Ch');"));
}

TEST(MonthNames, GenitiveFromTheirOwnTable) {
  const char* genitive[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                            "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(GenitiveMonthName(m), genitive[m - 1]) << m;
  // Month numbers outside 1 to 12 give an empty name.
  EXPECT_EQ(GenitiveMonthName(0), "");
  EXPECT_EQ(GenitiveMonthName(13), "");
  // The month comes first and the day second, and the day is zero-padded to two digits.
  EXPECT_EQ(PassportDateText(5, 1), "01 мая");
  EXPECT_EQ(PassportDateText(3, 3), "03 марта");
  EXPECT_EQ(PassportDateText(12, 31), "31 декабря");
}

TEST(GeneralJs, YearPlanDatesInTheGenitive) {
  TProject p;
  TPlans& plans = p.Plans();
  plans.YearPlan().Append(YearDate(3, 3), plans.WeekPlans().Items(0));
  plans.YearPlan().Append(YearDate(5, 1), plans.WeekPlans().Items(0));
  const auto lines = Lines(p);
  // The '01 января' item is present even though it was never appended. The two appended dates
  // follow it as indices 1 and 2.
  EXPECT_TRUE(HasLine(lines, "YearPlan[0] = new YearPlanItem('01 января', 0);"));
  EXPECT_TRUE(HasLine(lines, "YearPlan[1] = new YearPlanItem('03 марта', 0);"));
  EXPECT_TRUE(HasLine(lines, "YearPlan[2] = new YearPlanItem('01 мая', 0);"));
}

// The extended form counts from the reserve cycle #0; the ordinary one from 1.
TEST(GeneralJs, CycleNumbersFollowTheForm) {
  for (bool extended : {false, true}) {
    TProject p;
    p.Phases().MainPhases().First()->SetTmin(10);
    TProgram* morning = NewCycle(p);
    morning->SetName("Утро");
    if (extended) {
      // In extended form a reserve cycle is placed at WorkProgs[0], so the morning cycle moves to
      // WorkProgs[1] and its steps are named step1_*. Its offset of -12 appears as the last
      // Program argument.
      ToExtendedForm(p);
      morning->SetOffset(-12);
    }
    const auto lines = Lines(p);
    if (extended) {
      EXPECT_TRUE(HasLine(lines, "WorkProgs[0] = new Program(10,10,'Резервный цикл № 0',0);"));
      EXPECT_TRUE(HasLine(lines, "WorkProgs[1] = new Program(10,10,'Утро № 1',-12);"));
      EXPECT_TRUE(HasLine(lines, "step1_0 = new Step(1,0,10,10,'Ф1');"));
    } else {
      EXPECT_TRUE(HasLine(lines, "WorkProgs[0] = new Program(10,10,'Утро № 1',0);"));
      EXPECT_TRUE(HasLine(lines, "step0_0 = new Step(1,0,10,10,'Ф1');"));
    }
  }
}

// What the general group says after the version, by the first controller's model.
TEST(GeneralJs, GeneralGroupByModel) {
  const struct {
    const char* what;
    uint8_t family;
    uint32_t flags;
    uint16_t options;
    std::vector<std::string> tail;
  } cases[] = {
      {"no dispatch options", 1, 0, poSeasonTimeOff,
       {"AllRedTime = 3;", "IsCalcTimes = false;", "IsExtYearPlan = false;", "SystemID = -1;"}},
      {"seasonal change switched off", 1, mfSeasonTime, poSeasonTimeOff,
       {"AllRedTime = 3;", "SeasonTime = \"Отключен\";", "IsCalcTimes = false;", "IsExtYearPlan = false;",
        "SystemID = -1;"}},
      {"seasonal change on, dispatch with filter off", 1, mfSeasonTime | mfCentreLink, poFilterOff,
       {"AllRedTime = 3;", "SeasonTime = \"Включен\";", "IsCalcTimes = false;", "IsExtYearPlan = false;",
        "ASSUDSystem = \"Vormitek АСУДД-WQX\";", "SystemID = 1;", "ASUDDFilter = \"Отключен\";", "BittDU = \"Нет\";"}},
      {"DMQ family ignores the model's seasonal flag", 9, mfSeasonTime, poSeasonTimeOff,
       {"AllRedTime = 3;", "SeasonTime = \"Нет перехода\";", "TimeZoneOffset = 0;", "IsCalcTimes = false;",
        "IsExtYearPlan = false;", "SystemID = -1;"}},
  };
  for (const auto& c : cases) {
    // Only the first controller's model matters; each case varies its family, its flags and the
    // project options.
    TZRXModel model = test::PlainModel(3, c.family, c.flags);
    TProject p;
    p.SetProjectOptions(c.options);
    p.AddController(model);
    const auto lines = Lines(p);
    ASSERT_GT(lines.size(), 3 + c.tail.size()) << c.what;
    const std::vector<std::string> tail(lines.begin() + 3, lines.begin() + 3 + static_cast<long>(c.tail.size()));
    EXPECT_EQ(tail, c.tail) << c.what;
    // rfind with position 0 checks for a prefix: ModelList must come right after the general
    // group.
    EXPECT_EQ(lines[3 + c.tail.size()].rfind("ModelList[", 0), 0u) << c.what;
  }
}

}  // namespace
}  // namespace zrx
