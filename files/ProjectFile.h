#pragma once
// The traffic-object project file (.zrx): a fixed header with the project-wide values and the
// offsets of all sections, the sections, and a CRC-16/KERMIT trailer. The writer always
// produces the current version; the reader accepts every version back to 1.
//
// The scheme's blocks are read into TProject::Scheme() (SchemeBlocks.h) and the
// adaptive-control block into the detector list (AdaptiveBlock.h); what was read is written
// back, so no project loses them on a round trip.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/ProjectHeader.h"

namespace zrx {

class TModelCatalogue;
class TProject;

constexpr std::string_view ProjectFileExtension = ".zrx";

// A project that cannot be written (a list too long for the format, a text its field cannot
// hold as typed).
class EProjectSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};


// Texts of the reader that the user sees.
inline constexpr char CrcErrorText[] = "Данные повреждены - check sum error at [file].";
inline constexpr char SignatureErrorText[] = "неверная сигнатура.";
inline constexpr char UnknownErrorText[] = "Неизвестная ошибка!";
inline constexpr char FixOutputsQuestion[] =
    "Проект «%s» создан в старой версии конфигуратора.\r\nИсправить таблицу выходов?";
inline constexpr char CheckOutputsWarning[] =
    "Проверьте назначение выходов и контроли.\r\nВозможно, потребуется открыть проект заново, "
    "без исправления таблицы выходов.";
// "Версия файла - %d. Файл сохранён в более новой версии конфигуратора." and where to get one.
std::string NewerVersionText(int version);

// What the reader needs besides the bytes.
struct TProjectLoadContext {
  // The models controllers are created from (the program's catalogue).
  const TModelCatalogue* Catalogue = nullptr;
  // The settings value "NoAskAboutFix": fix an old output table without asking.
  bool NoAskAboutFix = false;
  // Asked with the full question text when an old output table can be fixed; true = fix.
  // Without it (and without NoAskAboutFix) the table is left as stored.
  std::function<bool(const std::string& question)> AskFixOutputs;
};

// What happened during a load, for the caller to show or print.
struct TProjectLoadReport {
  uint8_t FormatVersion = 0;
  bool OutputsFixed = false;
  // Texts to show after a successful load, in order (normalised phase numbers, unknown
  // seasonal type, the reminder after an output fix).
  std::vector<std::string> Warnings;
};

// The first checks of a file, without touching a project: CRC, signature, version.
// Empty error text when the file may be read.
struct TProjectProbe {
  std::string Error;
  TProjectHeader Header;
};
TProjectProbe ProbeProjectFile(std::span<const uint8_t> data);

// Reads a project from the bytes of a file. Returns the error text, empty on success; on
// failure the project is cleared to a new one. Never throws.
std::string LoadProject(TProject& project, std::span<const uint8_t> data, const TProjectLoadContext& context,
                        TProjectLoadReport* report = nullptr);
// The same from a file; a file that cannot be read gives its error text and a cleared project too.
std::string LoadProjectFile(TProject& project, const std::string& fileName, const TProjectLoadContext& context,
                            TProjectLoadReport* report = nullptr);

// The bytes of the current file version. Re-evaluates the call lists first, as saving does.
// Throws EProjectSaveError when a list is too long for the format.
std::vector<uint8_t> BuildProjectFile(TProject& project);

// The name a project is saved under: ".zrx" appended unless the name ends with it (in any
// case). The caller asks before replacing *this* name, not the one the user typed.
std::string ProjectFileName(const std::string& fileName);

// Builds the file and writes it atomically (temporary file beside the target, flush,
// rename); the previous file stays intact on any failure. Returns the name written, which
// is ProjectFileName(fileName). When ".zrx" had to be appended and a file of that name
// exists, the save is refused (EProjectSaveError) unless `replaceExisting`: the caller's
// overwrite question was about the name without the extension.
std::string SaveProject(TProject& project, const std::string& fileName, bool replaceExisting = false);

}  // namespace zrx
