// zrx phases: one phase grid of a project as text, as the configurator's page shows it.

#include <string>

#include "app/core/PhaseGrid.h"
#include "model/Project.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// Parses the phases command's arguments, opens the one project through OpenProject, builds a
// TPhaseGrid for the chosen phase list and prints each line GridText makes from it. Usage errors
// return kExitUsage before the project is read. A project that fails to open returns kExitFailure.
constexpr char kUsage[] =
    "Использование: zrx phases ПРОЕКТ.zrx [--list main|special|call1|call2] [--expanded]\n"
    "Выводит таблицу фаз так же, как страница конфигуратора: строки «Фаза», «Tmin», для спецфаз\n"
    "«Перейти в», затем по строке на направление. --list выбирает список: рабочие фазы (main,\n"
    "по умолчанию), спецфазы, фазы ТВП1 или ТВП2; --expanded показывает промтакты отдельными\n"
    "столбцами («>>»).\n\n"
    "Сигналы: З — зеленый, З~ — зеленый мигающий, Ж — желтый, К — красный, КЖ — красный с желтым,\n"
    "З> — закрытие, >З — открытие, -- — выключено, Ж~ — желтое мигание.\n";

struct TListName {
  const char* Name;
  TGridKind Kind;
};
// Maps each --list value to its grid kind. The lookup below is an exact, case-sensitive match, so
// «Main» is rejected.
constexpr TListName kLists[] = {
    {"main", TGridKind::Main}, {"special", TGridKind::Special}, {"call1", TGridKind::Call1}, {"call2", TGridKind::Call2}};

int Run(const TArgs& args, TOutput& io) {
  std::string path;
  TGridKind kind = TGridKind::Main;
  bool expanded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // When --list is the last argument it fails the i + 1 check, so its branch is skipped and the
    // dash test below reports «--list» as an unknown parameter.
    if (a == "--expanded") {
      expanded = true;
    } else if (a == "--list" && i + 1 < args.size()) {
      const std::string& name = args[++i];
      const TListName* found = nullptr;
      for (const auto& l : kLists)
        if (name == l.Name) found = &l;
      if (!found) {
        io.Err << "zrx phases: неизвестный список «" << name << "». Справка: zrx phases --help\n";
        return kExitUsage;
      }
      kind = found->Kind;
    } else if (!a.empty() && a[0] == '-') {
      io.Err << "zrx phases: неизвестный параметр «" << a << "». Справка: zrx phases --help\n";
      return kExitUsage;
    } else if (path.empty()) {
      // The first non-option argument becomes the project; a second one is an error and does not
      // replace it.
      path = a;
    } else {
      io.Err << "zrx phases: укажите один проект. Справка: zrx phases --help\n";
      return kExitUsage;
    }
  }
  if (path.empty()) {
    io.Err << "zrx phases: не указан проект. Справка: zrx phases --help\n";
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("phases", path, io);
  if (!opened.Project) return kExitFailure;
  const TPhaseGrid grid(*opened.Project, kind, expanded, false);
  for (const auto& line : GridText(grid)) io.Out << line << "\n";
  return kExitOk;
}

// Namespace-scope registration built from the command name, its one-line summary, the usage text
// and Run.
const TRegistration kPhases{{"phases", "таблица фаз проекта (рабочие, спецфазы, ТВП) в виде текста", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
