/*
 * Shared by the reporting commands: opening a project against the model catalogue, and reading a
 * controller number counted from 1. Each function prints its own errors, prefixed with the command
 * name.
 */
#include "tools/zrx/ProjectArgs.h"

#include <exception>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"

namespace zrx::tool {

TOpenedProject OpenProject(const std::string& command, const std::string& path, TOutput& io) {
  TOpenedProject opened;
  std::vector<std::string> errors;
  // Catalogue load errors are only printed. The project is still loaded against whatever catalogue
  // was read.
  opened.Catalogue = std::make_unique<TModelCatalogue>(LoadModelCatalogue(AppFolder(), errors));
  for (const auto& e : errors) io.Err << e << "\n";
  opened.Project = std::make_unique<TProject>();
  TProjectLoadContext context;
  context.Catalogue = opened.Catalogue.get();
  TProjectLoadReport report;
  const std::string error = LoadProjectFile(*opened.Project, path, context, &report);
  if (!error.empty()) {
    io.Err << "zrx " << command << ": " << path << ": " << error << "\n";
    // On a load error only the project is dropped; callers test Project, not Catalogue.
    opened.Project.reset();
    return opened;
  }
  for (const auto& w : report.Warnings) io.Err << path << ": предупреждение: " << w << "\n";
  return opened;
}

int ParseControllerNumber(const std::string& command, const std::string& text, std::ostream& err) {
  int number = -1;
  try {
    number = std::stoi(text);
  } catch (const std::exception&) {
  }
  // Zero, negative numbers and text that std::stoi cannot read (it throws, and the catch leaves
  // -1) all stay below 1 and reach the error message.
  if (number >= 1) return number;
  err << "zrx " << command << ": номер контроллера «" << text << "» должен быть целым числом от 1\n";
  return -1;
}

}  // namespace zrx::tool
