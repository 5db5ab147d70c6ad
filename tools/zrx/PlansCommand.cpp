// zrx plans: the day, week and year plans of a project as the plan pages show them and, for
// a moment, which entries choose the work cycle.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Plans.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// Prints every day plan with its timed entries and their cycles, every week plan with its weekday
// entries and day plans, and the year plan with its dated entries and week plans. With --at, the
// moment is parsed into a date and a minute of the day. ResolvePlans then picks the year, week and
// day entries in force, and each chosen level is printed before the resulting cycle. Only in that
// case does the exit code depend on the plans' content: when no cycle is chosen it is
// kExitFailure.
constexpr char kUsage[] =
    "Использование: zrx plans ПРОЕКТ.zrx [--at ГГГГ-ММ-ДДTЧЧ:ММ]\n"
    "Выводит суточные, недельные планы и годовой план проекта так, как их показывают\n"
    "страницы планов. С --at дополнительно выводит пункты годового, недельного и суточного\n"
    "планов, действующие в этот момент, и выбранный цикл.\n";

// A moment split the way the plans are looked up: a calendar day plus minutes since midnight, so
// 07:45 is 7*60+45 = 465.
struct TMoment {
  std::chrono::year_month_day Day;
  int Minute = 0;
};

bool ParseMoment(const std::string& text, TMoment& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char tail = 0;
  // Exactly five conversions are required. Trailing text fills tail and makes the count 6, and
  // shorter input gives fewer, so both are rejected.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) return false;
  out.Day = std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(mo)} / std::chrono::day{static_cast<unsigned>(d)};
  out.Minute = h * 60 + mi;
  // out is filled before the range checks, so it is meaningful only on true. Day.ok() rejects
  // values sscanf accepted, such as month 13 or day 30 of February.
  return out.Day.ok() && h >= 0 && h < 24 && mi >= 0 && mi < 60;
}

// Plan references read «name (#n)», where n is the 1-based position shown on the plan pages, and
// «—» when an entry names no plan.
std::string DayPlanRef(const TPlans& plans, const TDayPlan* plan) {
  return plan ? StrFormat("%s (#%d)", plan->Name().c_str(), plans.DayPlanIndex(plan) + 1) : "—";
}
std::string WeekPlanRef(const TPlans& plans, const TWeekPlan* plan) {
  return plan ? StrFormat("%s (#%d)", plan->Name().c_str(), plans.WeekPlanIndex(plan) + 1) : "—";
}

int Run(const TArgs& args, TOutput& io) {
  std::string path;
  std::string at;
  for (size_t i = 0; i < args.size(); ++i) {
    // --at without a following value, any second path and any other dash argument all reach the
    // error branch below.
    if (args[i] == "--at" && i + 1 < args.size()) {
      at = args[++i];
    } else if (!args[i].starts_with("-") && path.empty()) {
      path = args[i];
    } else {
      io.Err << "zrx plans: неизвестный параметр «" << args[i] << "»\n" << kUsage;
      return kExitUsage;
    }
  }
  TMoment moment;
  if (path.empty() || (!at.empty() && !ParseMoment(at, moment))) {
    if (!at.empty()) io.Err << "zrx plans: момент «" << at << "» не в виде ГГГГ-ММ-ДДTЧЧ:ММ\n";
    io.Err << kUsage;
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("plans", path, io);
  if (!opened.Project) return kExitFailure;
  const TProject& project = *opened.Project;

  const TPlans& plans = project.Plans();
  const bool extended = project.HasOption(poExtendedYearPlan);
  // Cycle captions depend on the extended year-plan option; a missing cycle prints as «—».
  const auto cycleText = [&](const TCycle* c) { return c ? project.WorkCycles().CycleCaption(c, extended) : "—"; };
  io.Out << "Суточные планы:\n";
  for (int p = 0; p < plans.DayPlans().Count(); ++p) {
    const TDayPlan* plan = plans.DayPlans()[p];
    io.Out << "  " << p + 1 << " " << plan->Name() << "\n";
    for (int i = 0; i < plan->Count(); ++i)
      io.Out << "      " << plan->Item(i)->TimeText() << "  " << cycleText(plan->Item(i)->Cycle()) << "\n";
  }
  io.Out << "Недельные планы:\n";
  for (int p = 0; p < plans.WeekPlans().Count(); ++p) {
    const TWeekPlan* plan = plans.WeekPlans()[p];
    io.Out << "  " << p + 1 << " " << plan->Name() << "\n";
    for (int i = 0; i < plan->Count(); ++i)
      io.Out << "      " << WeekdayNames.at(static_cast<size_t>(plan->Item(i)->Weekday())) << "  "
             << DayPlanRef(plans, plan->Item(i)->DayPlan()) << "\n";
  }
  io.Out << "Годовой план:\n";
  const TYearPlan& year = plans.YearPlan();
  for (int i = 0; i < year.Count(); ++i)
    io.Out << "  " << year.Item(i)->DateText() << "  " << WeekPlanRef(plans, year.Item(i)->WeekPlan()) << "\n";

  if (at.empty()) return kExitOk;
  const TPlanChoice c = ResolvePlans(plans, moment.Day, moment.Minute);
  // iso_encoding counts Monday as 1, so subtracting 1 gives a Monday-first index into
  // WeekdayNames; Sunday, 7, becomes 6.
  const int weekday = static_cast<int>(std::chrono::weekday{std::chrono::sys_days{moment.Day}}.iso_encoding()) - 1;
  io.Out << StrFormat("На %.2u.%.2u.%d %.2d:%.2d (%s):\n", static_cast<unsigned>(moment.Day.day()),
                      static_cast<unsigned>(moment.Day.month()), static_cast<int>(moment.Day.year()),
                      moment.Minute / 60, moment.Minute % 60, std::string(WeekdayNames[static_cast<size_t>(weekday)]).c_str());
  // Each level is printed only when ResolvePlans chose it. A negative item index means no entry
  // applied at that level.
  if (c.YearItem >= 0)
    io.Out << "  годовой план: пункт " << c.YearItem + 1 << " (" << year.Item(c.YearItem)->DateText() << ") → "
           << WeekPlanRef(plans, c.WeekPlan) << "\n";
  if (c.WeekPlan && c.WeekItem >= 0)
    io.Out << "  недельный план: пункт " << c.WeekItem + 1 << " ("
           << WeekdayNames.at(static_cast<size_t>(c.WeekPlan->Item(c.WeekItem)->Weekday())) << ") → "
           << DayPlanRef(plans, c.DayPlan) << "\n";
  if (c.DayPlan && c.DayItem >= 0)
    io.Out << "  суточный план: пункт " << c.DayItem + 1 << " (" << c.DayPlan->Item(c.DayItem)->TimeText() << ") → "
           << cycleText(c.Cycle) << "\n";
  io.Out << "  цикл: " << cycleText(c.Cycle) << "\n";
  // A moment for which the plans select no cycle counts as a failure, even though everything was
  // printed.
  return c.Cycle ? kExitOk : kExitFailure;
}

const TRegistration reg{{"plans", "суточные, недельные и годовой планы проекта; цикл на момент времени", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
