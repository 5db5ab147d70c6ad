// zrx simulate: runs a controller's configuration image second by second beside the time line
// the project itself gives, compares them and checks the safety rules on the image's run.

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/ProjectImage.h"
#include "model/Controller.h"
#include "model/PhaseList.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "sim/ImageProof.h"
#include "sim/ImageRunner.h"
#include "sim/ModelTimeline.h"
#include "sim/RunComparison.h"
#include "sim/ScheduleTransitions.h"
#include "sim/SafetyCheck.h"
#include "sim/TimelineSvg.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"
#include "tools/zrx/Json.h"
#include "tools/zrx/ToolFiles.h"

namespace zrx::tool {
namespace {

// Run parses the options, builds the configuration image for one controller with BuildImage and
// runs it in a TImageRunner, while a TModelTimeline replays the same window from the project
// itself. Both runs get the same start, length and call presses. CompareRuns looks for where they
// differ, and TSafetyCheck checks the image's seconds. With --prove, the runner and safety check
// go to ProveImage instead and no run is made. Otherwise the seconds are printed as text runs, CSV
// rows, JSON or an SVG timeline, and the exit code is kExitOk only when the image ran through,
// matched the project and broke no rule.
constexpr char kUsage[] =
    "Использование: zrx simulate ПРОЕКТ.zrx [--controller N] [--from \"ГГГГ-ММ-ДД ЧЧ:ММ[:СС]\"]\n"
    "                            [--for 24h|90m|3600s] [--call1 ЧЧ:ММ:СС ...] [--call2 ЧЧ:ММ:СС ...]\n"
    "                            [--csv | --json | --svg ФАЙЛ.svg] [--prove]\n"
    "Строит конфигурацию контроллера и выполняет её посекундно, как контроллер, рядом с ходом,\n"
    "который даёт сам проект; сравнивает их и проверяет правила безопасности на работе образа:\n"
    "  (a) направления, ни в одной фазе проекта не зелёные вместе, не горят зелёным вместе;\n"
    "  (b) направление не переходит с красного на зелёный без своих переходных шагов;\n"
    "  (c) в каждой секунде у каждого направления определённое состояние ламп.\n\n"
    "  --controller N   контроллер N (с 1), по умолчанию первый\n"
    "  --from           начало (местное время контроллера); по умолчанию понедельник этой недели, 00:00\n"
    "  --for            длительность: 24h (по умолчанию), 90m, 3600s\n"
    "  --call1, --call2 нажатия на входы ТВП1 и ТВП2 в указанное время суток (несколько через пробел)\n"
    "  --csv            каждая секунда строкой CSV; --json — весь отчёт в JSON\n"
    "  --svg ФАЙЛ       временная диаграмма выбранного окна (строки — направления)\n"
    "  --prove          доказательство по всем достижимым записям образа вместо прогона\n\n"
    "Буквы направлений: З зелёный, з зелёный мигающий, Ж жёлтый, ж жёлтый мигающий,\n"
    "П красный с жёлтым, К красный, · выключен, ? не определено.\n"
    "Код выхода 1: образ и проект расходятся, нарушено правило или образ не выполняется.\n";

// Output formats. When several of --csv, --json and --svg are given, the last one wins.
enum class TFormat { Text, Csv, Json, Svg };

// Options as parsed. seconds is the window length, 24 hours unless --for says otherwise, and
// controller counts from 1.
struct TOptions {
  std::string project;
  int controller = 1;
  std::string from;
  int seconds = 24 * 3600;
  std::vector<int> call1, call2;  // times of day in seconds
  TFormat format = TFormat::Text;
  std::string svg;
  bool prove = false;
};

// Reads a positive count with an optional unit of s, m or h, and returns -1 on any failure. For
// example, in «90m» stol reads 90 with used = 2, and the unit «m» gives factor 60, so the result
// is 5400. In «1.5h» the unit is «.5h», which fails. The limit is 31 days, 2678400 s.
int ParseDuration(const std::string& text) {
  if (text.empty()) return -1;
  size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    return -1;
  }
  const std::string unit = text.substr(used);
  const long factor = unit.empty() || unit == "s" ? 1 : unit == "m" ? 60 : unit == "h" ? 3600 : -1;
  if (factor < 0 || value <= 0 || value * factor > 31L * 24 * 3600) return -1;
  return static_cast<int>(value * factor);
}

int ParseTimeOfDay(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  // Seconds are optional: «07:30» gives n = 2 and 7*3600 + 30*60 = 27000.
  const int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
  if ((n != 2 && n != 3) || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return h * 3600 + m * 60 + s;
}

bool ParseArgs(const TArgs& args, TOptions& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and advances i; returns false when the option
    // is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string text;
    if (a == "--controller") {
      // ParseControllerNumber prints its own message; in that case the assignment stores -1.
      if (!value(text) || (o.controller = ParseControllerNumber("simulate", text, err)) < 0) return false;
    } else if (a == "--from") {
      if (!value(o.from)) return false;
    } else if (a == "--for") {
      if (!value(text) || (o.seconds = ParseDuration(text)) < 0) {
        err << "zrx simulate: длительность «" << text << "» не вида 24h, 90m или 3600s\n";
        return false;
      }
    } else if (a == "--call1" || a == "--call2") {
      auto& into = a == "--call1" ? o.call1 : o.call2;
      size_t before = into.size();
      // Every following argument that does not start with «-» is read as a time. At least one is
      // required; otherwise false is returned without a message of its own.
      while (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
        const int t = ParseTimeOfDay(args[++i]);
        if (t < 0) {
          err << "zrx simulate: время нажатия «" << args[i] << "» не вида ЧЧ:ММ:СС\n";
          return false;
        }
        into.push_back(t);
      }
      if (into.size() == before) return false;
    } else if (a == "--csv" || a == "--json") {
      o.format = a == "--csv" ? TFormat::Csv : TFormat::Json;
    } else if (a == "--svg") {
      if (!value(o.svg)) return false;
      o.format = TFormat::Svg;
    } else if (a == "--prove") {
      o.prove = true;
    } else if (!a.starts_with("-") && o.project.empty()) {
      o.project = a;
    } else {
      err << "zrx simulate: неизвестный параметр «" << a << "»\n";
      return false;
    }
  }
  // Parsing succeeds only if a project path was given.
  return !o.project.empty();
}

// Start of the current ISO week. iso_encoding is 1 for Monday, so on a Wednesday (3) the start is
// today minus 2 days, at 00:00 of that system_clock day.
sim::TSimClock ThisMonday() {
  using namespace std::chrono;
  const auto today = floor<days>(system_clock::now());
  const unsigned weekday = std::chrono::weekday(today).iso_encoding();  // 1 = Monday
  return sim::TSimClock(today - days(weekday - 1));
}

// A CSV field: in quotes, a quote doubled.
std::string CsvQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// One state letter per direction, in lamps.Trends() order, taken from the lamp state that this
// second's on and steady masks give for that row.
std::string Letters(const sim::TLampPicture& lamps, const sim::TSimSecond& s, const char* separator) {
  std::string out;
  for (size_t i = 0; i < lamps.Trends().size(); ++i) {
    if (i) out += separator;
    const int row = static_cast<int>(i);
    out += sim::TLampPicture::Letter(lamps.DisplayState(row, lamps.StateShown(row, s.OnMask, s.SteadyMask)));
  }
  return out;
}

// Runs of seconds with the same record and lamps.
template <typename F>
void ForEachRun(const std::vector<sim::TSimSecond>& seconds, F&& f) {
  // Each run starts at s and ends before the first second whose record, masks or step differ. For
  // example, records 5, 5, 5, 7 with equal masks and steps call f(0, 3) and then f(3, 1).
  size_t s = 0;
  while (s < seconds.size()) {
    size_t e = s + 1;
    while (e < seconds.size() && seconds[e].Record == seconds[s].Record && seconds[e].OnMask == seconds[s].OnMask &&
           seconds[e].SteadyMask == seconds[s].SteadyMask && seconds[e].Step == seconds[s].Step)
      ++e;
    f(s, e - s);
    s = e;
  }
}

// Phase 0 prints as «КК»; any other phase prints as «Ф» followed by its number.
std::string PhaseText(int phase) { return phase ? StrFormat("Ф%d", phase) : std::string("КК"); }

int Run(const TArgs& args, TOutput& io) {
  TOptions o;
  if (!ParseArgs(args, o, io.Err)) {
    io.Err << kUsage;
    return kExitUsage;
  }
  sim::TSimClock from = ThisMonday();
  if (!o.from.empty()) {
    const auto parsed = sim::ParseSimTime(o.from);
    if (!parsed) {
      io.Err << "zrx simulate: начало «" << o.from << "» не вида ГГГГ-ММ-ДД ЧЧ:ММ[:СС]\n";
      return kExitUsage;
    }
    from = *parsed;
  }
  TOpenedProject opened = OpenProject("simulate", o.project, io);
  if (!opened.Project) return kExitFailure;
  TProject& project = *opened.Project;
  const int count = project.Controllers().Count();
  // Only the upper bound is checked here; ParseControllerNumber has already rejected numbers below
  // 1.
  if (o.controller > count) {
    io.Err << "zrx simulate: в проекте " << count << " контроллер(а/ов), контроллера " << o.controller << " нет\n";
    return kExitFailure;
  }
  const TController& controller = *project.Controllers()[o.controller - 1];
  uint16_t options = project.ProjectOptions();
  // With no special phases in the project, the special-phase option is cleared for this build
  // only; the project's own options are unchanged.
  if ((options & poSpecialPhases) && project.Phases().SpecialPhases().Count() == 0)
    options &= static_cast<uint16_t>(~poSpecialPhases);
  const TImageBuildResult built = BuildImage(project, controller, options, false);
  if (!built.Ok()) {
    io.Err << "zrx simulate: контроллер " << o.controller << ": " << built.Error << "\n";
    return kExitFailure;
  }
  // A runner that cannot load the image reports it through Error() right after construction,
  // before any run or proof.
  sim::TImageRunner runner(built.Image);
  if (!runner.Error().empty()) {
    io.Err << "zrx simulate: образ не выполняется: " << runner.Error() << "\n";
    return kExitFailure;
  }
  sim::TModelTimeline model(project, controller);
  const sim::TLampPicture& lamps = model.Lamps();
  sim::TSafetyCheck safety(project, lamps);

  // --prove replaces the run. Its summary goes to stdout when proven and to stderr otherwise, and
  // no format option applies.
  if (o.prove) {
    const sim::TProofResult proof = sim::ProveImage(runner, safety);
    if (proof.Proven()) {
      io.Out << proof.Summary << "\n";
      return kExitOk;
    }
    io.Err << proof.Summary << "\n";
    return kExitFailure;
  }

  std::vector<sim::TCallRequest> calls;
  // Seconds since midnight of the start, used to turn a time of day into an offset from the start.
  const int fromOfDay = static_cast<int>((from - std::chrono::floor<std::chrono::days>(from)).count());
  for (int input = 1; input <= 2; ++input)
    for (int t : input == 1 ? o.call1 : o.call2) {
      // Offset of the first press at or after the start, repeated every 86400 s inside the window.
      // For example, with a start at 22:00 (79200) and a press at 07:00 (25200), (25200 - 79200 +
      // 86400) % 86400 = 32400, nine hours in; a 48 h window also gets 118800.
      const int at = (t - fromOfDay + 86400) % 86400;
      for (int s = at; s < o.seconds; s += 86400) calls.push_back({s, input});
    }

  // Image and model get identical inputs, so their seconds can be compared one for one.
  const sim::TRunResult image = runner.Run(from, o.seconds, calls);
  const sim::TModelRun timeline = model.Run(from, o.seconds, calls);
  const sim::TDivergence divergence = sim::CompareRuns(image.Seconds, timeline.Seconds, lamps);
  // The safety rules are checked on the image's seconds only; the model's run is used just for the
  // comparison.
  const sim::TSafetyReport report = safety.Check(image.Seconds, o.seconds);
  const sim::TSimStats& stats = image.Stats;
  const std::string summary =
      StrFormat("Секунд: %d, фаз пройдено: %d, смен цикла: %d, вызовов обслужено: %d, нарушений: %d", stats.Seconds,
                stats.PhasesEntered, stats.CycleChanges, stats.CallsServed, report.Count);
  // Formats a second offset together with its clock time, for the divergence and violation
  // messages.
  auto secondText = [&](int s) { return StrFormat("секунда %d (%s)", s, sim::SimTimeText(from + std::chrono::seconds(s)).c_str()); };
  std::string divergenceText;
  if (divergence.Found()) {
    std::string directions;
    for (const auto& d : divergence.Directions) directions += (directions.empty() ? "" : ", ") + d;
    // The directions list is appended only when CompareRuns named some.
    divergenceText = StrFormat("Расхождение образа и проекта: %s, образ %s, проект %s%s%s", secondText(divergence.Second).c_str(),
                               PhaseText(divergence.ImagePhase).c_str(), PhaseText(divergence.ModelPhase).c_str(),
                               directions.empty() ? "" : "; направления: ", directions.c_str());
  }

  switch (o.format) {
    case TFormat::Csv: {
      io.Out << "секунда,время,запись,фаза,шаг,горят,постоянно";
      for (const auto& t : lamps.Trends()) io.Out << "," << CsvQuoted(t.Name);
      io.Out << "\n";
      // One CSV row per simulated second, with the masks as eight hex digits, then the letters in
      // the same column order as the header.
      for (size_t s = 0; s < image.Seconds.size(); ++s) {
        const auto& sec = image.Seconds[s];
        io.Out << s << "," << sim::SimTimeText(from + std::chrono::seconds(s)) << "," << sec.Record << ","
               << static_cast<int>(sec.Phase) << "," << static_cast<int>(sec.Step) << ","
               << StrFormat("%08X,%08X,", sec.OnMask, sec.SteadyMask) << Letters(lamps, sec, ",") << "\n";
      }
      break;
    }
    case TFormat::Json: {
      // The JSON holds everything itself: the violations, the divergence (null when there is
      // none), the run error and the runs grouped by ForEachRun. It must, because the stderr
      // messages below are skipped for this format.
      TJson violations = TJson::array();
      for (const auto& v : report.Violations)
        violations.push_back({{"rule", std::string(1, v.Rule)}, {"second", v.Second}, {"text", v.Text}});
      TJson divergent = nullptr;
      if (divergence.Found())
        divergent = {{"second", divergence.Second},
                     {"imagePhase", divergence.ImagePhase},
                     {"modelPhase", divergence.ModelPhase},
                     {"directions", divergence.Directions}};
      TJson directions = TJson::array();
      for (const auto& t : lamps.Trends()) directions.push_back(t.Name);
      TJson runs = TJson::array();
      ForEachRun(image.Seconds, [&](size_t s, size_t n) {
        const auto& sec = image.Seconds[s];
        runs.push_back({{"second", s},
                        {"length", n},
                        {"record", sec.Record},
                        {"phase", sec.Phase},
                        {"step", sec.Step},
                        {"on", StrFormat("%08X", sec.OnMask)},
                        {"steady", StrFormat("%08X", sec.SteadyMask)},
                        {"states", Letters(lamps, sec, "")}});
      });
      WriteJson(io.Out, TJson{{"project", o.project},
                              {"controller", o.controller},
                              {"from", sim::SimTimeText(from)},
                              {"seconds", stats.Seconds},
                              {"phasesEntered", stats.PhasesEntered},
                              {"cycleChanges", stats.CycleChanges},
                              {"callsServed", stats.CallsServed},
                              {"violations", std::move(violations)},
                              {"violationCount", report.Count},
                              {"runError", image.Error},
                              {"divergence", std::move(divergent)},
                              {"directions", std::move(directions)},
                              {"runs", std::move(runs)}});
      break;
    }
    case TFormat::Svg: {
      const std::string title = StrFormat("%s — контроллер %d, %s, %d с", project.ProjectName().c_str(), o.controller,
                                          sim::SimTimeText(from).c_str(), o.seconds);
      const std::string svg = sim::TimelineSvg(image.Seconds, lamps, from, title);
      try {
        // The file goes through WriteFileAtomically. Its exception becomes a message and
        // kExitFailure, which also skips the summary.
        WriteFileAtomically(o.svg, std::vector<uint8_t>(svg.begin(), svg.end()));
      } catch (const std::exception& e) {
        io.Err << "zrx simulate: " << o.svg << ": " << e.what() << "\n";
        return kExitFailure;
      }
      io.Out << o.svg << ": временная диаграмма, " << image.Seconds.size() << " с\n";
      break;
    }
    case TFormat::Text: {
      io.Out << "Направления:";
      for (size_t i = 0; i < lamps.Trends().size(); ++i)
        io.Out << StrFormat(" %zu) %s", i + 1, lamps.Trends()[i].Name.c_str()) << (i + 1 < lamps.Trends().size() ? ";" : "");
      io.Out << "\n";
      ForEachRun(image.Seconds, [&](size_t s, size_t n) {
        const auto& sec = image.Seconds[s];
        // substr(11) drops the date and space of the ГГГГ-ММ-ДД ЧЧ:ММ:СС text, leaving the clock
        // time. Each line is one run, with its offset, phase, step and length.
        io.Out << StrFormat("%s +%-6zu %-4s шаг %-2d %4zu с  ", sim::SimTimeText(from + std::chrono::seconds(s)).substr(11).c_str(), s,
                            PhaseText(sec.Phase).c_str(), sec.Step, n)
               << Letters(lamps, sec, " ") << "\n";
      });
      break;
    }
  }
  // Diagnostics go to stderr for every format except JSON. For CSV even the summary goes to
  // stderr, so stdout carries only rows; for text and SVG the summary ends stdout.
  if (o.format != TFormat::Json) {
    // The warning and the DescribeSchedule lines are printed whenever the project has the extended
    // year-plan option.
    if (project.HasOption(poExtendedYearPlan)) {
      io.Err << "zrx simulate: расширенный годовой план: блок расписания не выполняется, образ и проект идут по "
                "резервному циклу\n";
      for (const auto& line : sim::DescribeSchedule(runner)) io.Err << "zrx simulate: расписание: " << line << "\n";
    }
    if (!image.Error.empty()) io.Err << "zrx simulate: работа образа прервана: " << image.Error << "\n";
    for (const auto& p : model.Problems()) io.Err << "zrx simulate: проект: " << p << "\n";
    if (!timeline.Error.empty()) io.Err << "zrx simulate: проект: " << timeline.Error << "\n";
    if (divergence.Found()) io.Err << divergenceText << "\n";
    for (const auto& v : report.Violations)
      io.Err << "Нарушение (" << v.Rule << "), " << secondText(v.Second) << ": " << v.Text << "\n";
    (o.format == TFormat::Csv ? io.Err : io.Out) << summary << "\n";
  }
  // Model problems and a timeline error are reported but do not change the exit code; only the
  // image's run error, a divergence or a violation do.
  const bool ok = image.Error.empty() && !divergence.Found() && report.Count == 0;
  return ok ? kExitOk : kExitFailure;
}

}  // namespace

// Registers the command under «simulate» with its summary, usage text and Run.
static const TRegistration reg{{"simulate", "выполнить конфигурацию посекундно, сравнить с проектом, проверить безопасность",
                                kUsage, &Run}};

}  // namespace zrx::tool
