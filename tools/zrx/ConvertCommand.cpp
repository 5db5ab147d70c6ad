// zrx convert: a project of any format version rewritten in the current one.

#include <filesystem>
#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "tools/zrx/Command.h"

namespace zrx::tool {
namespace {

// Parses the options into an output-table choice and two file names, loads the model catalogue,
// then loads the input through LoadProjectFile. The load callback records whether the loader asked
// about the output table and answers it from --fix-outputs. Catalogue errors are printed but do
// not stop the run. After a successful load the command refuses to go on if the loader asked and
// no choice was given. Otherwise it prints load warnings, checks for an existing output unless
// --force is set, and saves with SaveProject, reporting both format versions on stdout.
constexpr char kUsage[] =
    "Использование: zrx convert [--fix-outputs | --keep-outputs] [--force] ВХОД ВЫХОД\n"
    "Читает проект светофорного объекта (*.zrx) любой версии формата и записывает его\n"
    "в текущей версии. К имени выходного файла добавляется «.zrx», если его нет.\n\n"
    "  --fix-outputs   проект из очень старой версии конфигуратора: перевести таблицу\n"
    "                  выходов в нынешнюю нумерацию (как ответ «Да» в конфигураторе)\n"
    "  --keep-outputs  оставить таблицу выходов как есть\n"
    "  --force         заменить существующий выходной файл\n\n"
    "Для проекта со старой таблицей выходов один из двух первых параметров обязателен.\n";

int Run(const TArgs& args, TOutput& io) {
  // If both --fix-outputs and --keep-outputs are given, the last one wins, because each assignment
  // overwrites the choice.
  enum { Undecided, Fix, Keep } outputs = Undecided;
  bool force = false;
  std::vector<std::string> names;
  for (const auto& a : args) {
    if (a == "--fix-outputs") {
      outputs = Fix;
    } else if (a == "--keep-outputs") {
      outputs = Keep;
    } else if (a == "--force") {
      force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      io.Err << "zrx convert: неизвестный параметр «" << a << "». Справка: zrx convert --help\n";
      return kExitUsage;
    } else {
      names.push_back(a);
    }
  }
  if (names.size() != 2) {
    io.Err << "zrx convert: нужны два имени файла: ВХОД ВЫХОД. Справка: zrx convert --help\n";
    return kExitUsage;
  }
  const std::string& in = names[0];
  // Only the output name goes through ProjectFileName; the input name is opened exactly as given.
  const std::string out = ProjectFileName(names[1]);

  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(AppFolder(), errors);
  for (const auto& e : errors) io.Err << e << "\n";

  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  bool asked = false;
  // With neither option, the callback answers "no" but sets asked, so the load still finishes and
  // the check below can refuse with a clear message.
  context.AskFixOutputs = [&](const std::string&) {
    asked = true;
    return outputs == Fix;
  };
  TProjectLoadReport report;
  const std::string error = LoadProjectFile(project, in, context, &report);
  if (!error.empty()) {
    io.Err << in << ": " << error << "\n";
    return kExitFailure;
  }
  // This check comes after the load-error check, so a file that fails to load reports that error
  // rather than the missing choice.
  if (asked && outputs == Undecided) {
    io.Err << in << ": проект создан в старой версии конфигуратора; укажите --fix-outputs, чтобы исправить "
              "таблицу выходов, или --keep-outputs, чтобы оставить её как есть.\n";
    return kExitFailure;
  }
  for (const auto& w : report.Warnings) io.Err << in << ": предупреждение: " << w << "\n";

  std::error_code ec;
  // The error_code overload does not throw; if the existence check itself fails, exists returns
  // false and the save is attempted.
  if (!force && std::filesystem::exists(out, ec)) {
    io.Err << out << ": файл уже существует (заменить: --force).\n";
    return kExitFailure;
  }
  try {
    SaveProject(project, out, true);
  } catch (const std::exception& e) {
    io.Err << e.what() << "\n";
    return kExitFailure;
  }
  io.Out << in << " (версия " << int(report.FormatVersion) << ") -> " << out << " (версия "
         << int(CurrentFormatVersion) << ")\n";
  return kExitOk;
}

const TRegistration kConvert{{"convert", "перевод проекта *.zrx в текущую версию формата", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
