// zrx fit: checks a project against a controller model and, on request, cuts what the model
// cannot run, as the configurator does after the user's Yes.

#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/ModelFit.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "tools/zrx/Command.h"

namespace zrx::tool {
namespace {

// Checks a project file against one controller model from the loaded catalogue and can write a
// copy cut down to what that model supports. Run parses the options, loads the catalogue and the
// project, and builds the adaptive facts once. It hands those facts, with the project and model,
// to the export pre-checks when --export is given, then to ModelMismatches, and with -o to
// FitProjectToModel before SaveProject. Exit 0 only when there are no mismatches; a printed
// refusal or mismatch list gives 1, even when the reduced project was written.
constexpr char kUsage[] =
    "Использование: zrx fit ПРОЕКТ.zrx (--model ИМЯ | --id N) [--export] [-o ВЫХОД.zrx]\n"
    "Проверяет, может ли модель контроллера выполнять проект, и перечисляет несоответствия.\n\n"
    "  --model ИМЯ   модель по названию (например ZRX-2.16)\n"
    "  --id N        модель по внутреннему номеру\n"
    "  --export      сначала проверки перед формированием конфигурации; вопрос считается\n"
    "                отвеченным «Нет»\n"
    "  -o ВЫХОД.zrx  записать проект, урезанный под модель\n\n"
    "Код выхода 0, когда проект соответствует модели; 1, когда выведен отказ или список\n"
    "несоответствий (с -o урезанный проект при этом записан).\n";

// Parsed command line; id stays -1 when --id is not given, which is how the model and id choices
// are told apart.
struct TOptions {
  std::string project, model, output;
  int id = -1;
  bool exportMode = false;
};

// Options may come in any order. The first argument not starting with "-" is the project, and a
// second one is an error. An option with no value after it falls through to the final branch and
// fails.
bool ParseArgs(const TArgs& args, TOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--model" && hasValue) {
      o.model = args[++i];
    } else if (a == "--id" && hasValue) {
      try {
        // std::stoi throws on text with no leading number; that becomes a usage error instead of
        // escaping to main.
        o.id = std::stoi(args[++i]);
      } catch (const std::exception&) {
        return false;
      }
    } else if (a == "--export") {
      o.exportMode = true;
    } else if (a == "-o" && hasValue) {
      o.output = args[++i];
    } else if (!a.starts_with("-") && o.project.empty()) {
      o.project = a;
    } else {
      return false;
    }
  }
  // Exactly one of --model and --id must be given. With --model ZRX-2.16 and no --id, model is
  // non-empty and id is -1, so false != true holds; giving both or neither fails. A negative --id
  // counts as absent.
  return !o.project.empty() && (o.model.empty() != (o.id < 0));
}

const TZRXModel* FindModel(const TModelCatalogue& catalogue, const TOptions& o) {
  // With --id the catalogue's own lookup is used; otherwise the first model whose Description
  // equals the name exactly wins.
  if (o.id >= 0) return catalogue.FindByInternalID(o.id);
  for (const TZRXModel& m : catalogue)
    if (m.Description == o.model) return &m;
  return nullptr;
}

// Line ends as the message box has them; the terminal wants plain ones.
std::string Plain(std::string text) {
  // Erases only the "\r" of each pair, so "a\r\nb" becomes "a\nb"; the search restarts from the
  // beginning each time.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

int Run(const TArgs& args, TOutput& io) {
  TOptions o;
  if (!ParseArgs(args, o)) {
    io.Err << kUsage;
    return kExitUsage;
  }
  std::vector<std::string> errors;
  // Library load errors are printed but do not stop the run; only a model that cannot be found
  // does.
  const TModelCatalogue catalogue = LoadModelCatalogue(AppFolder(), errors);
  for (const auto& e : errors) io.Err << e << "\n";
  const TZRXModel* model = FindModel(catalogue, o);
  if (!model) {
    io.Err << "zrx fit: модели " << (o.id >= 0 ? std::to_string(o.id) : o.model) << " нет среди библиотек *.cml\n";
    return kExitFailure;
  }

  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  if (const std::string error = LoadProjectFile(project, o.project, context, nullptr); !error.empty()) {
    io.Err << "zrx fit: " << o.project << ": " << error << "\n";
    return kExitFailure;
  }
  // Built once and shared by the pre-checks, the mismatch list and the fitting, so all three judge
  // the same facts.
  ProjectAdaptiveFacts adaptive(project);
  if (o.exportMode) {
    // Only the first pre-check step is printed, and it ends the run with 1; when there are no
    // steps the command goes on to the mismatch list.
    for (const TPreCheckStep& step : ExportPreChecks(project, *model, adaptive)) {
      io.Out << Plain(step.Text) << "\n";
      return kExitFailure;
    }
  }
  const std::string mismatches = ModelMismatches(project, *model, adaptive);
  if (mismatches.empty()) {
    io.Out << "Проект соответствует модели " << model->Description << ".\n";
    return kExitOk;
  }
  io.Out << Plain(mismatches);
  if (!o.output.empty()) {
    // The project is cut in memory and written to the -o path; the input file is left as it is.
    // Without -o only the list is printed.
    FitProjectToModel(project, *model, adaptive, o.exportMode);
    if (const std::string error = SaveProject(project, o.output, true); !error.empty()) {
      io.Err << "zrx fit: " << o.output << ": " << error << "\n";
      return kExitFailure;
    }
    io.Out << Plain(FitDoneNotice(*model)) << "\n" << o.output << "\n";
  }
  // Mismatches existed, so the exit code is 1 even after a successful write, as the usage text
  // states.
  return kExitFailure;
}

const TRegistration reg{{"fit", "проверка проекта по модели контроллера и урезание под неё", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
