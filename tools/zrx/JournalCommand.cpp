// zrx journal: decodes an event journal as `zrx device journal` saves it (newest byte first).

#include <exception>
#include <string>

#include "portage/core/JournalDecoder.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/Json.h"
#include "tools/zrx/ToolFiles.h"

namespace zrx::tool {
namespace {

// Decodes an event journal file and prints its records as a tab-separated table, as CSV or as
// JSON. Run reads the whole file into memory and DecodeJournal splits it into records.
// JournalCells and JournalCsv then take the same bytes together with the records to produce the
// fields. Only the text form adds a header row, the checksum and mark flags as trailing cells, and
// a record count on stderr.
constexpr char kUsage[] =
    "Использование: zrx journal ФАЙЛ [--format text|csv|json]\n"
    "Расшифровывает журнал событий, прочитанный `zrx device journal`, и выводит записи:\n"
    "  text  колонки через табуляцию (по умолчанию), с отметками «*» (ошибка контрольной суммы)\n"
    "        и «!» (отмеченная запись) в конце строки;\n"
    "  csv   как «Сохранить журнал» в окне журнала (Windows-1251, «;», CRLF);\n"
    "  json  массив записей.\n";

int Run(const TArgs& args, TOutput& io) {
  std::string file;
  std::string format = "text";
  for (size_t i = 0; i < args.size(); ++i) {
    // --format with no following value falls to the next branch and is rejected as an unknown
    // option.
    if (args[i] == "--format" && i + 1 < args.size()) {
      format = args[++i];
    } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
      io.Err << "zrx journal: неверный параметр " << args[i] << "\n" << kUsage;
      return kExitUsage;
    } else {
      file = args[i];
    }
  }
  if (file.empty() || (format != "text" && format != "csv" && format != "json")) {
    io.Err << kUsage;
    return kExitUsage;
  }
  std::vector<uint8_t> data;
  try {
    // ReadWholeFile reports failure by throwing; the message becomes the command's error.
    data = ReadWholeFile(file);
  } catch (const std::exception& e) {
    io.Err << "zrx journal: " << e.what() << "\n";
    return kExitFailure;
  }
  const auto records = DecodeJournal(data);
  if (format == "csv") {
    io.Out << JournalCsv(data, records);
    return kExitOk;
  }
  if (format == "json") {
    // Key names are indexed by column number, in the order of the text table's columns.
    static const char* const kKeys[] = {"number", "runTime", "dateTime", "type", "control", "phase", "event"};
    TJson list = TJson::array();
    for (const auto& r : records) {
      const auto cells = JournalCells(data, r);
      // Record position and flags come first, then the decoded cells, and the ordered JSON keeps
      // that order in the output.
      TJson row = {{"offset", r.offset}, {"length", r.length}, {"marked", r.marked}, {"sumValid", r.sumValid}};
      for (int c = 0; c < kJournalColumnCount; ++c) row[kKeys[c]] = cells[c];
      list.push_back(std::move(row));
    }
    WriteJson(io.Out, list);
    return kExitOk;
  }
  for (int c = 0; c < kJournalColumnCount; ++c) io.Out << (c ? "\t" : "") << JournalColumnTitle(c);
  io.Out << "\n";
  for (const auto& r : records) {
    const auto cells = JournalCells(data, r);
    for (int c = 0; c < kJournalColumnCount; ++c) io.Out << (c ? "\t" : "") << cells[c];
    // A trailing "*" marks a bad checksum and "!" a marked record, each in its own tab cell; a
    // good, unmarked record has neither.
    io.Out << (r.sumValid ? "" : "\t*") << (r.marked ? "\t!" : "") << "\n";
  }
  // The count goes to stderr so that stdout holds only the table.
  io.Err << "Записей: " << records.size() << "\n";
  return kExitOk;
}

const TRegistration reg{{"journal", "расшифровать журнал событий контроллера", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
