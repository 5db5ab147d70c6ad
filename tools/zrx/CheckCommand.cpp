// zrx check: opens files the way the configurator would and says what each one is.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "tools/zrx/Command.h"
#if ZRX_WITH_PORTAGE_CORE
#include "portage/core/CrashList.h"
#include "tools/zrx/ToolFiles.h"
#endif

namespace zrx::tool {
namespace {

constexpr char kUsage[] =
    "Использование: zrx check ФАЙЛ...\n"
    "Открывает каждый файл так же, как конфигуратор, и выводит по строке на файл: вид файла,\n"
    "версию формата, название объекта и число контроллеров, направлений, фаз, циклов и\n"
    "датчиков адаптивного управления и объектов схемы —\n"
    "или текст ошибки. Предупреждения при открытии выводятся в stderr.\n\n"
    "Поддерживаются проекты светофорных объектов (*.zrx) всех версий формата и журналы аварий\n"
    "(*.e3n, *.e3m).\n"
    "Код выхода 1, если хотя бы один файл не открылся.\n";

struct TCheckResult {
  // Summary is filled only on success, and Error only on failure, so callers choose the output
  // line by Error.empty().
  std::string Summary;  // empty when the file failed
  std::string Error;
  std::vector<std::string> Warnings;
};

TCheckResult CheckProject(const std::string& path, const TModelCatalogue& catalogue) {
  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  TProjectLoadReport report;
  TCheckResult result;
  // On a load error this returns at once, so warnings from the report are copied only for files
  // that opened.
  result.Error = LoadProjectFile(project, path, context, &report);
  if (!result.Error.empty()) return result;
  result.Warnings = report.Warnings;
  result.Summary = StrFormat(
      "проект светофорного объекта, версия %d, «%s», контроллеров %d, направлений %d, фаз %d, циклов %d, "
      "датчиков %d, объектов схемы %d",
      report.FormatVersion, project.ProjectName().c_str(), project.Controllers().Count(),
      project.TrendGroups().Count(), project.Phases().PhaseCount(), project.WorkCycles().Count(),
      project.Adaptive().Count(), project.Scheme().TotalCount());
  return result;
}

#if ZRX_WITH_PORTAGE_CORE
TCheckResult CheckCrashList(const std::string& path, const TModelCatalogue&) {
  TCheckResult result;
  // The old-file test chooses both how the bytes are read and the extra note in the summary.
  const TCrashOpenResult opened = ReadCrashFile(ReadWholeFile(path), IsOldCrashFileName(path));
  if (!opened.list) {
    result.Error = opened.reason;
    return result;
  }
  // The record count is the size of what CrashRows returns for the opened list.
  const size_t shown = CrashRows(*opened.list, {}).size();
  result.Summary = StrFormat("журнал аварий%s, записей %zu", IsOldCrashFileName(path) ? " (область 2048 байт)" : "", shown);
  return result;
}
#endif

// The kinds `check` knows, by extension; the configurator's other files join this table.
struct TFileKind {
  const char* Extension;
  TCheckResult (*Check)(const std::string& path, const TModelCatalogue& catalogue);
};
// ".zrx" must stay first, because KindOf returns kKinds[0] for files matched by signature.
constexpr TFileKind kKinds[] = {
    {".zrx", &CheckProject},
#if ZRX_WITH_PORTAGE_CORE
    {".e3n", &CheckCrashList},
    {".e3m", &CheckCrashList},
#endif
};

// Only '/' separates directories: "dir.v2/file" gives an empty extension because the last dot is
// before the last slash, and "A.ZRX" gives ".zrx".
std::string LowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// A file is recognised by its extension, or by the project signature whatever its name.
const TFileKind* KindOf(const std::string& path) {
  const std::string ext = LowerExtension(path);
  for (const auto& k : kKinds)
    if (ext == k.Extension) return &k;
  // The extension is tried first. Otherwise the first 7 bytes are read, and a file shorter than
  // that fails the read and gets no kind; bytes 4 to 6 equal to "ZRX" mark a project whatever the
  // file's name.
  std::ifstream in(path, std::ios::binary);
  char head[7] = {};
  if (in.read(head, sizeof head) && std::string(head + 4, 3) == "ZRX") return &kKinds[0];
  return nullptr;
}

int Run(const TArgs& args, TOutput& io) {
  std::vector<std::string> files;
  for (const auto& a : args) {
    // Any argument longer than one character that starts with '-' ends the run with the usage code
    // before any file is opened; a bare "-" is taken as a file name.
    if (a.size() > 1 && a[0] == '-') {
      io.Err << "zrx check: неизвестный параметр «" << a << "». Справка: zrx check --help\n";
      return kExitUsage;
    }
    files.push_back(a);
  }
  if (files.empty()) {
    io.Err << "zrx check: не указаны файлы. Справка: zrx check --help\n";
    return kExitUsage;
  }
  std::vector<std::string> errors;
  // Catalogue errors are printed but do not stop the check.
  const TModelCatalogue catalogue = LoadModelCatalogue(AppFolder(), errors);
  for (const auto& e : errors) io.Err << e << "\n";

  bool ok = true;
  // One stdout line per file, warnings to stderr; a file that fails sets the exit code to failure
  // without stopping the files after it.
  for (const auto& path : files) {
    const TFileKind* kind = KindOf(path);
    if (!kind) {
      io.Out << path << ": ошибка: неизвестный вид файла\n";
      ok = false;
      continue;
    }
    const TCheckResult r = kind->Check(path, catalogue);
    for (const auto& w : r.Warnings) io.Err << path << ": предупреждение: " << w << "\n";
    if (r.Error.empty()) {
      io.Out << path << ": " << r.Summary << "\n";
    } else {
      io.Out << path << ": ошибка: " << r.Error << "\n";
      ok = false;
    }
  }
  return ok ? kExitOk : kExitFailure;
}

const TRegistration kCheck{{"check", "проверка файлов: вид, версия, состав или текст ошибки", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
