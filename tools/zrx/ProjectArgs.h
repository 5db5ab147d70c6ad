#pragma once
// Opening the one project a reporting command works on, with its warnings on stderr.

#include <memory>
#include <string>

#include "tools/zrx/Command.h"

#include "model/ModelCatalogue.h"
#include "model/Project.h"

namespace zrx::tool {

struct TOpenedProject {
  std::unique_ptr<TModelCatalogue> Catalogue;  // controllers refer to its models
  std::unique_ptr<TProject> Project;
};

// Null after printing the error (prefixed by the command name).
TOpenedProject OpenProject(const std::string& command, const std::string& path, TOutput& io);

}  // namespace zrx::tool
