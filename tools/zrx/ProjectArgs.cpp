#include "tools/zrx/ProjectArgs.h"

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"

namespace zrx::tool {

TOpenedProject OpenProject(const std::string& command, const std::string& path, TOutput& io) {
  TOpenedProject opened;
  std::vector<std::string> errors;
  opened.Catalogue = std::make_unique<TModelCatalogue>(LoadModelCatalogue(AppFolder(), errors));
  for (const auto& e : errors) io.Err << e << "\n";
  opened.Project = std::make_unique<TProject>();
  TProjectLoadContext context;
  context.Catalogue = opened.Catalogue.get();
  TProjectLoadReport report;
  const std::string error = LoadProjectFile(*opened.Project, path, context, &report);
  if (!error.empty()) {
    io.Err << "zrx " << command << ": " << path << ": " << error << "\n";
    opened.Project.reset();
    return opened;
  }
  for (const auto& w : report.Warnings) io.Err << path << ": предупреждение: " << w << "\n";
  return opened;
}

}  // namespace zrx::tool
