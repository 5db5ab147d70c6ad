#pragma once
// Opening the one project a reporting command works on, with its warnings on stderr.

#include <memory>
#include <ostream>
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

// A controller number as users count them (from 1); -1 after printing the error.
int ParseControllerNumber(const std::string& command, const std::string& text, std::ostream& err);

}  // namespace zrx::tool
