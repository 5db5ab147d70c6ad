// zrx adaptive: the detectors and algorithm parameters of a project, grouped as the adaptive
// page shows them, and the texts the configurator would ask before building an image.

#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/Adaptive.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/ProjectArgs.h"

namespace zrx::tool {
namespace {

constexpr char kUsage[] =
    "Использование: zrx adaptive ПРОЕКТ.zrx\n"
    "Выводит датчики адаптивного управления по алгоритмам и фазам, параметры алгоритмов и\n"
    "тексты предупреждений, которые конфигуратор покажет перед созданием конфигурации.\n";

// Line breaks of the program's texts are "\r\n"; a terminal wants "\n".
std::string Plain(std::string text) {
  // Removes only the '\r' of each "\r\n", so "a\r\nb" becomes "a\nb"; a lone '\r' stays. Each
  // search starts again from the beginning.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

int Run(const TArgs& args, TOutput& io) {
  // Exactly one argument, not starting with '-', is accepted; anything else prints the usage and
  // exits with the usage code.
  if (args.size() != 1 || args[0].starts_with("-")) {
    io.Err << kUsage;
    return kExitUsage;
  }
  const TOpenedProject opened = OpenProject("adaptive", args[0], io);
  // With no project opened, exits with failure and prints nothing else.
  if (!opened.Project) return kExitFailure;
  const TProject& project = *opened.Project;

  const TAdaptive& a = project.Adaptive();
  io.Out << "Адаптивное управление: " << (project.HasOption(poAdaptive) ? "включено" : "выключено") << ", датчиков "
         << a.Count() << "\n";
  for (int i = 0; i < AdaptiveAlgorithmCount; ++i) {
    const auto& alg = AdaptiveAlgorithms()[static_cast<size_t>(i)];
    io.Out << i + 1 << ". " << alg.Name;
    // The parameter line is printed only for algorithms that have a label.
    if (!alg.ParameterLabel.empty()) io.Out << ": " << alg.ParameterLabel << " = " << int(a.Parameter(i)) << " с";
    io.Out << "\n";
    for (const auto& g : a.Groups(i)) {
      io.Out << "   " << a.TargetCaption(g.Target);
      if (g.Target.Kind == TTargetKind::Phase) io.Out << " (фаза " << g.Target.Number() << ")";
      io.Out << "\n";
      for (const TDetector* d : g.Detectors) {
        // A detector numbered 0 is printed as a dash.
        io.Out << "     датчик " << (d->Number ? std::to_string(d->Number) : std::string("—")) << ", вес "
               << int(d->Weight) << " %";
        if (!d->Comment.empty()) io.Out << ", «" << d->Comment << "»";
        io.Out << "\n";
      }
    }
  }
  // Each of the two warnings is printed only when it is non-empty, with its line breaks converted.
  for (const std::string& text : {a.CycleEndWarning(), a.Call2Warning()})
    if (!text.empty()) io.Out << "Перед созданием конфигурации: " << Plain(text) << "\n";
  return kExitOk;
}

const TRegistration reg{{"adaptive", "датчики и параметры адаптивного управления проекта", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
