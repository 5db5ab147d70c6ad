#pragma once
// The compiled help file of a passport: the template's pages, our General.js and pictures,
// compiled in a private work folder; the target is replaced only by a good result.

#include <functional>
#include <string>
#include <vector>

namespace zrx {

class ProcessRunner;

struct TChmJob {
  std::string TemplateFolder;  // holds Files/tpYB.png and Temp.Hhp
  std::string Target;          // the .chm to write
  std::string Title;           // the project's name (UTF-8)
  std::string GeneralJs;       // the script's bytes
  // Writes the pictures into the folder and returns their file names; false on failure.
  std::function<bool(const std::string& folder, std::vector<std::string>& names)> WritePictures;
  ProcessRunner* Runner = nullptr;
  std::string Compiler = "chmcmd";
  int TimeoutMs = 60000;
  std::function<bool()> Cancelled;
  std::string KeepWork;  // non-empty: the work folder is copied here for a look
};

// Empty on success, else the error text shown after "При формировании отчета произошла ошибка:".
std::string MakePassportChm(const TChmJob& job);

inline constexpr char PassportErrorPrefix[] = "При формировании отчета произошла ошибка:\r\n";
inline constexpr char PassportNotFoundError[] = "Сгенерированный файл отчета не найден.";
inline constexpr char PassportCancelledError[] = "Формирование отчета отменено.";
// "Не удается перезаписать файл "…".\r\nЕсли он открыть, закройте его."
std::string PassportReplaceError(const std::string& target);

}  // namespace zrx
