// zrx crash-list: shows a crash list from an ".e3n" or ".e3m" file, saves it as ".e3n" or text.

#include <exception>
#include <string>

#include "files/AtomicFile.h"
#include "model/Cp1251.h"
#include "portage/core/CrashList.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/Json.h"
#include "tools/zrx/ToolFiles.h"

namespace zrx::tool {
namespace {

// Takes one crash file plus options and reads it whole. ReadCrashFile decodes it, using the file
// name to tell the older kind from .e3n. The list is turned into rows filtered by TCrashFilters
// and printed as tab-separated text or a JSON array. Optionally the list is also saved, either as
// .e3n through WriteE3n or as CRLF Windows-1251 text built from the same filtered rows. Read
// failures thrown as exceptions and a missing list with a reason are reported separately, and
// saves go through WriteFileAtomically.
constexpr char kUsage[] =
    "Использование: zrx crash-list ФАЙЛ [--format text|json] [--hide-power] [--hide-prog]\n"
    "                              [-o ВЫХОД.e3n | --text ВЫХОД.txt]\n"
    "Открывает журнал аварий (*.e3n; *.e3m — область в 2048 байт, как её сохраняет\n"
    "`zrx device crash-list`) и выводит записи, новые первыми, как окно «Журнал аварий».\n"
    "  --hide-power   скрыть записи «Включение питания» с верной контрольной суммой\n"
    "  --hide-prog    скрыть записи «Вход в режим программатора» с верной контрольной суммой\n"
    "  -o ФАЙЛ        сохранить журнал в формате .e3n\n"
    "  --text ФАЙЛ    сохранить как текст (Windows-1251, CRLF)\n";

// Inserts '\r' before every '\n' and only then converts, so "a\nb" becomes "a\r\nb" in
// Windows-1251; only the bytes of the conversion result are returned.
std::string Crlf1251(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Utf8ToCp1251(crlf).bytes;
}

int Run(const TArgs& args, TOutput& io) {
  std::string file, format = "text", e3nOut, textOut;
  TCrashFilters filters;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that needs a value but comes last fails this test, falls through to the '-' check
    // below and is reported as a bad parameter.
    const bool hasValue = i + 1 < args.size();
    if (a == "--format" && hasValue) format = args[++i];
    else if (a == "-o" && hasValue) e3nOut = args[++i];
    else if (a == "--text" && hasValue) textOut = args[++i];
    else if (a == "--hide-power") filters.showPowerOn = false;
    else if (a == "--hide-prog") filters.showProgrammer = false;
    else if (a.rfind("-", 0) == 0 || !file.empty()) {
      io.Err << "zrx crash-list: неверный параметр " << a << "\n" << kUsage;
      return kExitUsage;
    } else {
      file = a;
    }
  }
  // -o and --text are mutually exclusive, and the format must be exactly "text" or "json".
  if (file.empty() || (format != "text" && format != "json") || (!e3nOut.empty() && !textOut.empty())) {
    io.Err << kUsage;
    return kExitUsage;
  }
  TCrashOpenResult opened;
  try {
    opened = ReadCrashFile(ReadWholeFile(file), IsOldCrashFileName(file));
  } catch (const std::exception& e) {
    io.Err << "zrx crash-list: " << e.what() << "\n";
    return kExitFailure;
  }
  if (!opened.list) {
    io.Err << CrashOpenErrorText(file, opened.reason) << "\n";
    return kExitFailure;
  }
  // Rows are filtered, so stdout and the --text file honour --hide-power and --hide-prog, while
  // the .e3n save below writes the whole unfiltered list.
  const auto rows = CrashRows(*opened.list, filters);
  if (format == "json") {
    TJson list = TJson::array();
    for (const auto& r : rows)
      list.push_back({{"number", r.number}, {"dateTime", r.dateTime}, {"text", r.text}, {"atPointer", r.atPointer},
                      {"sumValid", !r.sumBad}});
    WriteJson(io.Out, list);
  } else {
    for (const auto& r : rows) io.Out << r.number << "\t" << r.dateTime << "\t" << r.text << "\n";
  }
  try {
    if (!e3nOut.empty()) {
      const auto bytes = WriteE3n(*opened.list);
      WriteFileAtomically(e3nOut, bytes);
    }
    if (!textOut.empty()) {
      const std::string text = Crlf1251(CrashListText(rows));
      WriteFileAtomically(textOut, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
  } catch (const EFileWriteError& e) {
    // Names e3nOut when it is set and textOut otherwise; because the two are exclusive, this is
    // the file that was being written.
    io.Err << "Ошибка при сохранении в файл: \"" << (e3nOut.empty() ? textOut : e3nOut) << "\"\n" << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

const TRegistration reg{{"crash-list", "показать и сохранить журнал аварий (*.e3n, *.e3m)", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
