// Writes the intersection templates into a folder (the checked-in templates folder when run
// through the zrx_regenerate_templates target).

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "tools/templates/ProjectTemplates.h"

// Takes exactly one argument, the output folder; any other count prints the usage line and exits
// with 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Использование: zrx_make_templates ПАПКА\n";
    return 2;
  }
  std::vector<std::string> errors;
  // Catalogue errors are printed but do not stop the run; the templates are built with whatever
  // loaded.
  const zrx::TModelCatalogue catalogue = zrx::LoadModelCatalogue(zrx::AppFolder(), errors);
  for (const auto& e : errors) std::cerr << e << "\n";
  const std::filesystem::path folder(argv[1]);
  // The folder and any missing parents are created first.
  std::filesystem::create_directories(folder);
  try {
    for (const auto& t : zrx::ProjectTemplates()) {
      zrx::TProject project;
      t.Build(project, catalogue);
      // Each template builds into a fresh project that is saved under its own file name, and
      // SaveProject's result is printed line by line.
      std::cout << zrx::SaveProject(project, (folder / t.FileName).string(), true) << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
