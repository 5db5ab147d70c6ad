// zrx cycles: the work cycles of a project with their lengths, and the second-by-second step
// sequence the configurator's time diagram draws.

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/TimeLine.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// With no selection, lists every work cycle with its length, minimum length and offset, then
// prints the minimal working-phase cycle's length. With --cycle, --minimal or --call, it computes
// one TCycleSteps and prints a title line. Without --steps it then shows only the phases, with
// transitions dropped. With --steps it shows the full step table, with start times and one signal
// column per trend. Every table goes through Print, which either pads columns by character count
// or joins cells with semicolons. --csv also suppresses the free-text lines. --steps alone, with
// no selection, means the minimal cycle.
constexpr char kUsage[] =
    "Использование: zrx cycles ПРОЕКТ.zrx [--cycle N|--minimal|--call 1|2] [--steps] [--csv]\n"
    "Без выбора выводит рабочие циклы проекта: номер, название, длительность, минимальную\n"
    "длительность и смещение (для расширенного годового плана). С выбором — фазы одного цикла:\n"
    "  --cycle N   цикл с номером N, как в конфигураторе (в расширенном годовом плане\n"
    "              резервный цикл — №0);\n"
    "  --minimal   минимальный цикл рабочих фаз (все фазы по Tmin);\n"
    "  --call 1|2  цикл вызова ТВП1 или ТВП2.\n"
    "--steps выводит последовательность шагов, которую рисует временная диаграмма: фаза или\n"
    "промтакт («>>»), начало, длительность, минимальная длительность и сигнал каждого направления\n"
    "(З, З~, Ж, Ж~, КЖ, К, -- — выключено). --csv выводит то же через точку с запятой.\n";

// TRunLook::Nothing, and any value not listed in the switch, falls out to "--".
const char* LookLetters(TRunLook look) {
  switch (look) {
    case TRunLook::Green: return "З";
    case TRunLook::FlashingGreen: return "З~";
    case TRunLook::FlashingYellow: return "Ж~";
    case TRunLook::Yellow: return "Ж";
    case TRunLook::RedYellow: return "КЖ";
    case TRunLook::Red: return "К";
    case TRunLook::Nothing: break;
  }
  return "--";
}

// Rows of cells, printed aligned or as CSV.
using TTable = std::vector<std::vector<std::string>>;

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "З~" is three
// bytes but has width 2, so Cyrillic cells line up.
size_t Width(const std::string& s) {
  size_t n = 0;
  for (unsigned char ch : s) n += (ch & 0xC0) != 0x80;
  return n;
}

// The first pass finds each column's widest cell over all rows, and rows may differ in length. The
// second pass pads every cell to that width, with two spaces between columns; CSV rows are joined
// with ';' and are not padded.
void Print(const TTable& table, bool csv, std::ostream& out) {
  std::vector<size_t> widths;
  for (const auto& row : table)
    for (size_t c = 0; c < row.size(); ++c) {
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], Width(row[c]));
    }
  for (const auto& row : table) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      if (csv) {
        if (c) line += ';';
        line += row[c];
      } else {
        if (c) line += "  ";
        line += row[c] + std::string(widths[c] - Width(row[c]), ' ');
      }
    }
    while (!csv && !line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

// Offsets only apply in the extended year plan; otherwise the column shows "-". Cycle numbers come
// from CycleNumber with the same extended flag, so they match what --cycle accepts.
TTable CycleList(const TProject& p) {
  const bool extended = p.HasOption(poExtendedYearPlan);
  TTable t{{"№", "Цикл", "Длительность, с", "Минимальная, с", "Смещение, с"}};
  for (const TProgram* c : p.WorkCycles()) {
    const TCycleSteps steps = CycleSteps(p, c);
    t.push_back({std::to_string(p.WorkCycles().CycleNumber(c, extended)), c->Name(), std::to_string(steps.CycleTime),
                 std::to_string(steps.MinCycleTime), extended ? std::to_string(c->Offset()) : "-"});
  }
  return t;
}

// Extends the header with one column per trend, in TrendByIndex order, and fills these columns
// from each step's States in sequence. The start column accumulates durations: steps of 10, 3 and
// 20 s start at 0, 10 and 13.
TTable StepTable(const TProject& p, const TCycleSteps& steps) {
  TTable t{{"Шаг", "Фаза", "Начало", "Длит.", "Мин."}};
  for (int i = 0; i < p.TrendCount(); ++i) t[0].push_back(p.TrendName(*p.TrendByIndex(i)));
  int at = 0;
  for (const TStepItem& s : steps.Steps) {
    const bool transition = s.Kind == TStepItem::TransitionKind;
    // The step is shown 1-based, and PhaseLabel is told whether the step is a transition so it can
    // label it differently.
    std::vector<std::string> row{std::to_string(s.Index + 1), p.Phases().PhaseLabel(s.Kind, transition),
                                 std::to_string(at), std::to_string(s.Duration), std::to_string(s.MinDuration)};
    for (TTprom state : s.States) row.push_back(LookLetters(RunLookOf(state)));
    t.push_back(std::move(row));
    at += s.Duration;
  }
  return t;
}

int Run(const TArgs& args, TOutput& io) {
  std::string path;
  enum { kAll, kCycle, kMinimal, kCall } choice = kAll;
  int number = 0;
  bool steps = false, csv = false;
  auto usage = [&io](const std::string& text) {
    io.Err << "zrx cycles: " << text << ". Справка: zrx cycles --help\n";
    return kExitUsage;
  };
  // Accepts only 1–6 digits, so stoi cannot overflow and signs are rejected ("-1" fails); leading
  // zeros and 0 itself pass.
  auto readNumber = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--steps") {
      steps = true;
    } else if (a == "--csv") {
      csv = true;
    } else if (a == "--minimal" || a == "--cycle" || a == "--call") {
      // A second selection option is rejected even when it repeats the first one.
      if (choice != kAll) return usage("укажите только один из --cycle, --minimal, --call");
      if (a == "--minimal") {
        choice = kMinimal;
        continue;
      }
      if (i + 1 >= args.size() || !readNumber(args[i + 1], number)) return usage("после " + a + " нужен номер");
      ++i;
      choice = a == "--cycle" ? kCycle : kCall;
      // The call number is checked only after choice is set, and --cycle takes any number
      // readNumber accepts.
      if (choice == kCall && number != 1 && number != 2) return usage("--call принимает 1 или 2");
    } else if (!a.empty() && a[0] == '-') {
      return usage("неизвестный параметр «" + a + "»");
    } else if (path.empty()) {
      path = a;
    } else {
      return usage("укажите один проект");
    }
  }
  if (path.empty()) return usage("не указан проект");
  // --steps with no selection shows the steps of the minimal cycle.
  if (choice == kAll && steps) choice = kMinimal;

  const TOpenedProject opened = OpenProject("cycles", path, io);
  if (!opened.Project) return kExitFailure;
  const TProject& p = *opened.Project;
  if (choice == kAll) {
    Print(CycleList(p), csv, io.Out);
    // The minimal-cycle summary is free text, so CSV output leaves it out.
    if (!csv) io.Out << "Минимальный цикл рабочих фаз: " << MinimalProgramSteps(p).CycleTime << " с\n";
    return kExitOk;
  }

  std::string title;
  TCycleSteps result;
  if (choice == kMinimal) {
    title = std::string(MinimalCycleName);
    result = MinimalProgramSteps(p);
  } else if (choice == kCall) {
    // An inactive call phase list means the project has no such call, which is reported as a
    // failure, not a usage error.
    const TPhaseList& list = number == 1 ? p.Phases().Call1Phases() : p.Phases().Call2Phases();
    if (!list.Active()) {
      io.Err << "zrx cycles: в проекте нет вызова ТВП" << number << "\n";
      return kExitFailure;
    }
    title = StrFormat("ТВП%d", number);
    result = CallSteps(p, number);
  } else {
    const bool extended = p.HasOption(poExtendedYearPlan);
    // In the extended plan the number is used directly as the index, since numbering starts at 0
    // there; otherwise number 1 maps to index 0. A null result means no such cycle.
    const TProgram* cycle = p.WorkCycles().CycleByIndex(extended ? number : number - 1);
    if (!cycle) {
      io.Err << "zrx cycles: в проекте нет цикла №" << number << "\n";
      return kExitFailure;
    }
    title = p.WorkCycles().CycleCaption(cycle, extended);
    result = CycleSteps(p, cycle);
  }
  if (!csv) io.Out << title << ": " << result.CycleTime << " с, минимальный " << result.MinCycleTime << " с\n";
  if (steps) {
    Print(StepTable(p, result), csv, io.Out);
    return kExitOk;
  }
  TTable phases{{"Фаза", "Длит.", "Tmin"}};
  // The phase table keeps only real phases; with --steps, transitions are shown in the step table
  // instead.
  for (const TStepItem& s : result.Steps)
    if (s.Kind != TStepItem::TransitionKind)
      phases.push_back({p.Phases().PhaseLabel(s.Kind, false), std::to_string(s.Duration), std::to_string(s.MinDuration)});
  Print(phases, csv, io.Out);
  return kExitOk;
}

const TRegistration kCycles{{"cycles", "рабочие циклы проекта, их длительности и шаги временной диаграммы", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
