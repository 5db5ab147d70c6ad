#pragma once
// The help project the compiler reads: the template's Temp.Hhp with the passport's title,
// output file and pictures filled in.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zrx {

// Template error (also for a help project without a [FILES] section).
inline constexpr char PassportTemplateError[] =
    "Шаблон паспорта светофорного объекта не соответствует версии программы.\r\nНеобходимо обновить шаблон.";

struct THelpProject {
  std::vector<std::string> Lines;          // the completed help project
  std::vector<std::string> TemplateFiles;  // template files it lists, relative, with '/'
};

struct THelpProjectInput {
  std::vector<std::string> TemplateLines;   // the template's Temp.Hhp, line by line
  std::string Title;                         // the project's name
  std::string CompiledFile;                  // absolute path the compiler writes to
  std::vector<std::string> GeneratedFiles;   // written beside the help project
  std::function<bool(const std::string&)> TemplateHas;  // a relative file exists in the template
};

// None when the template has no [FILES] section.
std::optional<THelpProject> CompleteHelpProject(const THelpProjectInput& input);

// A [FILES] entry as a path inside the template ('\' read as '/'); none for an entry that is
// empty, absolute or leads out of the template.
std::optional<std::string> TemplateEntry(const std::string& entry);

// Control characters become spaces: the title stays one line of the help project.
std::string HelpProjectTitle(const std::string& name);

}  // namespace zrx
