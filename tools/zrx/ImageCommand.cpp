// zrx image: the configuration image of a project's controllers, as the configurator writes it.

#include <filesystem>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/ImageFile.h"
#include "files/ProjectFile.h"
#include "files/ProjectImage.h"
#include "model/Adaptive.h"
#include "model/ModelCatalogue.h"
#include "model/ModelFit.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "sim/ImageProof.h"
#include "sim/ImageRunner.h"
#include "sim/LampPicture.h"
#include "sim/SafetyCheck.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

// Builds controller configuration images from a project and writes them to files, one per selected
// controller. Run loads the model catalogue and the project and answers the adaptive questions. It
// then makes two passes over the selected controllers. The first pass only checks (export refusals
// and model mismatches) and can stop the run before any file is written. The second builds each
// image with BuildImage, runs it through the image runner and the safety proof for warnings, and
// writes it rotated or raw. Adaptive control and special phases may be switched off for this run
// only; the project file is never saved.
constexpr char kUsage[] =
    "Использование: zrx image ПРОЕКТ.zrx [--controller N] [--certified] (-o ФАЙЛ | --raw ФАЙЛ)\n"
    "Строит конфигурацию контроллера из проекта, как конфигуратор перед записью в контроллер.\n\n"
    "  --controller N   только контроллер N (с 1); без него — все контроллеры проекта\n"
    "  --certified      пометить шаги \"Пропускать во всех циклах, кроме особого\" (настройка Certified)\n"
    "  -o ФАЙЛ          файл конфигурации (.z0, .z1, …: образ, повёрнутый на 1024 байта, размером\n"
    "                   не больше памяти модели); для нескольких контроллеров расширение файла\n"
    "                   заменяется на .z0, .z1, .z2 по номеру контроллера\n"
    "  --raw ФАЙЛ       простой образ без поворота (для одного контроллера)\n"
    "  --yes            ответить «Да» на вопросы об адаптивном управлении (без него — «Нет»)\n\n"
    "Модели контроллеров берутся из библиотек *.cml рядом с программой. Если конфигурацию\n"
    "построить нельзя, выводится причина и код выхода 1.\n";

// Parsed command line; output holds the path from whichever of -o or --raw was given, and raw
// records which one it was.
struct TOptions {
  std::string project;
  int controller = 0;  // 1-based, 0 = all
  bool certified = false;
  std::string output;
  bool raw = false;
  bool yes = false;
};

// Unknown options are named on err before failing. A missing value or a second output fails
// silently, and the caller then prints the usage.
bool ParseArgs(const TArgs& args, TOptions& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value and moves i past it; returns false when the option
    // is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string text;
    if (a == "--controller") {
      // A negative number from ParseControllerNumber means the text was rejected.
      if (!value(text) || (o.controller = ParseControllerNumber("image", text, err)) < 0) return false;
    } else if (a == "--certified") {
      o.certified = true;
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a == "-o" || a == "--raw") {
      // Only one output may be given, so "-o a.z0 --raw b.bin" fails on the second.
      if (!o.output.empty() || !value(o.output)) return false;
      o.raw = a == "--raw";
    } else if (!a.starts_with("-") && o.project.empty()) {
      o.project = a;
    } else {
      err << "zrx image: неизвестный параметр «" << a << "»\n";
      return false;
    }
  }
  // Both a project and an output are required.
  return !o.project.empty() && !o.output.empty();
}

// Line breaks of the program's texts are "\r\n"; a terminal wants "\n".
std::string Plain(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// The configurator's adaptive questions before an image, answered by --yes (else No).
// False: the image is not built. A Yes to switching adaptive control off clears it for the
// image only; the project file is left as it is.
bool AnswerAdaptiveQuestions(const TProject& project, uint16_t& options, bool yes, std::ostream& err) {
  // With the adaptive bit off in the options there is nothing to ask.
  if (!(options & poAdaptive)) return true;
  const TAdaptive& a = project.Adaptive();
  const auto ask = [&](const std::string& question) {
    // Each question and the answer taken are printed on stderr, so stdout stays reserved for the
    // written files.
    err << "вопрос: " << Plain(question) << "\nответ: " << (yes ? "Да" : "Нет (для ответа «Да» укажите --yes)") << "\n";
    return yes;
  };
  // When there are adaptive phases and usable detectors, only the cycle-end question is asked, and
  // a No stops. A Call2Warning stops the build whatever --yes says.
  if (a.Count() > 0 && a.HasUsableDetectors()) {
    if (const std::string q = a.CycleEndWarning(); !q.empty() && !ask(q)) return false;
    if (const std::string w = a.Call2Warning(); !w.empty()) {
      err << "zrx image: " << w << "\n";
      return false;
    }
    return true;
  }
  // Otherwise the only way forward is to switch adaptive control off, which needs a Yes.
  if (!ask("На вкладке адаптивного управления нет датчиков либо не задействована ни одна из фаз.\r\n"
           "Хотите продолжиить и полностью отключить адаптивное управление?"))
    return false;
  // Clears the bit in the caller's copy of the options only.
  options &= static_cast<uint16_t>(~poAdaptive);
  return true;
}

// With several controllers the extension is replaced by ImageFileExtension(index), so with -o
// site.z0, controller index 1 gets the extension for 1 (the usage text lists .z0, .z1, .z2). A
// single controller writes to the path as given.
std::string OutputPath(const std::string& output, int index, bool several) {
  if (!several) return output;
  return std::filesystem::path(output).replace_extension(ImageFileExtension(index)).string();
}

int Run(const TArgs& args, TOutput& io) {
  TOptions o;
  if (!ParseArgs(args, o, io.Err)) {
    io.Err << kUsage;
    return kExitUsage;
  }
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(AppFolder(), errors);
  for (const auto& e : errors) io.Err << e << "\n";

  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  TProjectLoadReport report;
  // The report collects load warnings, which are printed below without stopping the run.
  if (const std::string error = LoadProjectFile(project, o.project, context, &report); !error.empty()) {
    io.Err << "zrx image: " << o.project << ": " << error << "\n";
    return kExitFailure;
  }
  for (const auto& w : report.Warnings) io.Err << "предупреждение: " << w << "\n";

  const int count = project.Controllers().Count();
  if (count == 0) {
    io.Err << "zrx image: в проекте нет контроллеров\n";
    return kExitFailure;
  }
  // --controller counts from 1, so with two controllers a value of 3 is rejected here; 0 means all
  // controllers.
  if (o.controller > count) {
    io.Err << "zrx image: в проекте " << count << " контроллер(а/ов), контроллера " << o.controller << " нет\n";
    return kExitFailure;
  }
  // Files get per-controller extensions only when all controllers are built and there is more than
  // one; a one-controller project writes straight to the given path.
  const bool several = o.controller == 0 && count > 1;
  // A raw image has no per-controller naming, so it needs a single controller.
  if (o.raw && several) {
    io.Err << "zrx image: простой образ пишется для одного контроллера: укажите --controller N\n";
    return kExitUsage;
  }
  // The adaptive questions come first, as in the configurator; a Yes that switches adaptive
  // control off holds for this run only (the project file is not written).
  uint16_t adaptiveOptions = project.ProjectOptions();
  // A No or a Call2Warning stops the run before any check or file.
  if (!AnswerAdaptiveQuestions(project, adaptiveOptions, o.yes, io.Err)) return kExitFailure;
  // Applied to the loaded project so that the pre-checks, the mismatch list and BuildImage below
  // all see adaptive control off; the file on disk is untouched.
  if (!(adaptiveOptions & poAdaptive)) project.SetOption(poAdaptive, false);
  // The configurator's check before every image, per controller; a question counts as No.
  ProjectAdaptiveFacts adaptive(project);
  // Every selected controller is checked before anything is built, so a refusal or mismatch on
  // controller 2 leaves no file for controller 1 either.
  for (int index = 0; index < count; ++index) {
    if (o.controller && index != o.controller - 1) continue;
    const TZRXModel& model = project.Controllers()[index]->Model();
    // The adaptive questions are answered above; refusals stop here.
    for (const TPreCheckStep& step : ExportPreChecks(project, model, adaptive))
      if (step.StepKind == TPreCheckStep::Refusal) {
        io.Err << "zrx image: " << step.Text << "\n";
        return kExitFailure;
      }
    // Any mismatch stops the build; the list is printed as returned, with its own line ends.
    if (const std::string list = ModelMismatches(project, model, adaptive); !list.empty()) {
      io.Err << "zrx image: контроллер " << index + 1 << " (" << model.Description
             << ") не выполнит проект как есть (zrx fit урежет его):\n"
             << list;
      return kExitFailure;
    }
  }
  // Read again after SetOption. Special phases are switched off for the build only when the
  // project has none; the project keeps the option.
  uint16_t options = project.ProjectOptions();
  if ((options & poSpecialPhases) && project.Phases().SpecialPhases().Count() == 0) {
    io.Err << "предупреждение: Указано использование спецфаз, однако нет ни одной спецфазы. Опция будет сброшена.\n";
    options &= static_cast<uint16_t>(~poSpecialPhases);
  }

  // One sections object is passed to every BuildImage call of the run, not one per controller.
  TImageSections sections;

  for (int index = 0; index < count; ++index) {
    if (o.controller && index != o.controller - 1) continue;
    const TController& controller = *project.Controllers()[index];
    // A build failure stops the run, but the files of controllers built earlier in this loop are
    // already written.
    const TImageBuildResult built = BuildImage(project, controller, options, o.certified, sections);
    if (!built.Ok()) {
      io.Err << "zrx image: контроллер " << index + 1 << " (" << controller.Model().Description << "): " << built.Error
             << "\n";
      return kExitFailure;
    }
    // The safety rules over every record the image can reach, before the file is written; a
    // fault is a warning (the configurator lets the user decide).
    const sim::TImageRunner runner(built.Image);
    std::string proofLine;
    // An image the runner cannot execute still gets written; there is only a warning, and no proof
    // is attempted.
    if (!runner.Error().empty()) {
      io.Err << "предупреждение: контроллер " << index + 1 << ": образ не выполняется: " << runner.Error() << "\n";
    } else {
      const sim::TLampPicture lamps(project, controller);
      const sim::TProofResult proof = sim::ProveImage(runner, sim::TSafetyCheck(project, lamps));
      // A proven result is reported on stdout after the file line; an unproven one becomes a
      // warning, and the file is still written.
      if (proof.Proven())
        proofLine = "  проверка безопасности: " + proof.Summary + "\n";
      else
        io.Err << "предупреждение: контроллер " << index + 1 << ": проверка безопасности: " << proof.Summary << "\n";
    }
    const std::string path = OutputPath(o.output, index, several);
    // Raw mode writes the image bytes as built; otherwise SaveImageFile is given the model's
    // memory size, which the usage text names as the file's size limit.
    if (o.raw)
      WriteFileAtomically(path, built.Image);
    else
      SaveImageFile(path, built.Image, controller.Model().MaxRAMSize);
    // One line per written file on stdout, followed by the proof summary when there is one.
    io.Out << path << ": контроллер " << index + 1 << " (" << controller.Model().Description << "), образ "
           << built.Size << " байт" << (o.raw ? "" : ", файл с поворотом на 1024 байта") << "\n"
           << proofLine;
  }
  // Reached only when every selected controller was built and written.
  return kExitOk;
}

const TRegistration reg{{"image", "конфигурация контроллера из проекта (.zrx → .z0)", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
