// zrx: the headless companion of the configurator for service engineers and scripts.

#include <algorithm>
#include <iostream>
#include <string>

#include "model/Paths.h"
#include "tools/zrx/Command.h"

namespace zrx::tool {

// Dispatches the first command-line word to one of the commands registered in a shared table and
// runs it with the remaining arguments. Each command file registers a name, a summary, a usage
// text and a Run function. main looks the name up and prints that command's usage when --help or
// -h appears anywhere among the arguments; otherwise it calls Run and turns any escaping
// std::exception into exit 1. With no arguments, or with "help", "--help" or "-h", it prints the
// sorted command list.
std::vector<TCommand>& Commands() {
  // Function-local, so registrations from other files never meet an unbuilt table.
  static std::vector<TCommand> commands;
  return commands;
}

// Looks at every argument, so "zrx image p.zrx --help -o x" prints the usage instead of building.
bool WantsHelp(const TArgs& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

namespace {

void PrintHelp(std::ostream& out) {
  // A copy, so sorting for display leaves the registration order in the table untouched.
  auto commands = Commands();
  // Names are compared as text, so the list comes out alphabetical.
  std::sort(commands.begin(), commands.end(),
            [](const TCommand& a, const TCommand& b) { return std::string(a.Name) < b.Name; });
  out << "Использование: zrx <команда> [параметры]\n"
         "Командная строка конфигуратора контроллеров ZRX.\n\n"
         "Команды:\n";
  size_t width = 0;
  for (const auto& c : commands) width = std::max(width, std::string(c.Name).size());
  // Each name is padded to the longest name plus two spaces: with "image" and "passport" the width
  // is 8, so "image" gets five spaces.
  for (const auto& c : commands) out << "  " << c.Name << std::string(width + 2 - std::string(c.Name).size(), ' ') << c.Summary << "\n";
  out << "\n"
         "  zrx <команда> --help   справка по команде\n"
         "  zrx --version          версия\n\n"
         "Код выхода: 0 — успех, 1 — ошибка или работа выполнена не полностью (подробности в stderr),\n"
         "2 — неверная команда или параметр.\n";
}

const TCommand* FindCommand(const std::string& name) {
  // Exact match only; if two commands shared a name, the first one registered would win.
  for (const auto& c : Commands())
    if (name == c.Name) return &c;
  return nullptr;
}

}  // namespace
}  // namespace zrx::tool

int main(int argc, char** argv) {
  using namespace zrx::tool;
  TOutput io{std::cout, std::cerr};
  if (argc < 2) {
    // No command at all is a usage error, so the list goes to stderr with exit 2.
    PrintHelp(std::cerr);
    return kExitUsage;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || first == "help") {
    // "help" with an unknown name falls through to the general list and still exits 0.
    if (first == "help" && argc > 2) {
      if (const TCommand* c = FindCommand(argv[2])) {
        std::cout << c->Usage;
        return kExitOk;
      }
    }
    PrintHelp(std::cout);
    return kExitOk;
  }
  if (first == "--version") {
    std::cout << "zrx " << zrx::ProgramVersionText() << "\n";
    return kExitOk;
  }
  const TCommand* command = FindCommand(first);
  if (!command) {
    std::cerr << "zrx: неизвестная команда «" << first << "». Список команд: zrx --help\n";
    return kExitUsage;
  }
  // Only the arguments after the command name are passed on.
  TArgs args(argv + 2, argv + argc);
  if (WantsHelp(args)) {
    std::cout << command->Usage;
    return kExitOk;
  }
  try {
    // Any std::exception from a command ends the run with exit 1, with the command's name prefixed
    // to the message.
    return command->Run(args, io);
  } catch (const std::exception& e) {
    std::cerr << "zrx " << command->Name << ": " << e.what() << "\n";
    return kExitFailure;
  }
}
