// zrx models: the controller-model catalogue as the configurator sees it.

#include <cstdio>
#include <string>
#include <vector>

#include "model/ModelCatalogue.h"
#include "model/Paths.h"
#include "tools/zrx/Command.h"
#include "tools/zrx/Json.h"

namespace zrx::tool {
namespace {

// Lists the controller models of the catalogue loaded from the program folder, either as an
// aligned text table or as JSON with each model's outputs and named capability flags. Run accepts
// only --json, loads the catalogue, reports load errors on stderr and then prints whatever did
// load. The table sizes its columns by UTF-8 character count so Cyrillic headers line up; the JSON
// goes through WriteJson. Exit 0 needs both no load errors and at least one model.
constexpr char kUsage[] =
    "Использование: zrx models [--json]\n"
    "Список моделей контроллеров из библиотек *.cml, найденных так же, как их находит\n"
    "конфигуратор: в папке программы, а если там нет ни одной модели — в её подпапке cml/.\n"
    "Модели идут в порядке меню моделей.\n\n"
    "  --json   вывод в формате JSON (с выходами каждой модели)\n\n"
    "Библиотека, которую не удалось загрузить, описывается в stderr, остальные модели\n"
    "выводятся; код выхода тогда 1.\n";

// Zero-padded upper-case hex with a 0x prefix: Hex(0x1A, 4) gives "0x001A". digits is a minimum,
// so longer values are not cut.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives the character
// count: "Ревизия" is 14 bytes but has width 7.
size_t DisplayWidth(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The base description is added in brackets only when the displayed name differs from it.
std::string ModelTitle(const TZRXModel& m) {
  const std::string shown = m.DisplayName();
  return shown == m.BaseDescription() ? shown : shown + " (" + m.BaseDescription() + ")";
}

void PrintTable(const TModelCatalogue& catalogue, std::ostream& out) {
  struct Column {
    const char* title;
    bool number;
  };
  // Number columns are right-aligned and text columns left-aligned; the cells built below must
  // stay in this column order.
  const std::vector<Column> columns = {
      {"ID", true},      {"Ревизия", true}, {"Семейство", false}, {"Модель", false},
      {"Выходов", true}, {"ТВП", true},     {"Флаги", true},     {"Память", true},
      {"Циклов", true},  {"Сут.план", true}, {"Год.план", true},
  };
  std::vector<std::vector<std::string>> rows;
  for (const auto& m : catalogue) {
    rows.push_back({std::to_string(m.InternalID), Hex(m.Revision, 2),
                    std::to_string(m.Family) + " " + m.FamilyName, ModelTitle(m),
                    std::to_string(m.Outputs.size()), std::to_string(m.Inputs.size()), Hex(m.Flags, 4),
                    std::to_string(m.MaxRAMSize), std::to_string(m.MaxWorkCyclesCount),
                    std::to_string(m.MaxDayplanItemsCount), std::to_string(m.MaxYearplanItemsCount)});
  }
  // Each width is the widest of the title and every cell, so the padding below never goes
  // negative.
  std::vector<size_t> width(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    width[c] = DisplayWidth(columns[c].title);
    for (const auto& row : rows) width[c] = std::max(width[c], DisplayWidth(row[c]));
  }
  auto printRow = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
      const std::string pad(width[c] - DisplayWidth(cells[c]), ' ');
      if (c) line += "  ";
      line += columns[c].number ? pad + cells[c] : cells[c] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  };
  std::vector<std::string> titles;
  for (const auto& c : columns) titles.push_back(c.title);
  printRow(titles);
  for (const auto& row : rows) printRow(row);
}


void PrintJson(const TModelCatalogue& catalogue, std::ostream& out) {
  TJson models = TJson::array();
  for (const auto& m : catalogue) {
    TJson capabilities = TJson::array();
    // Capabilities are listed in the order of kModelFlagNames, one name for each flag the model
    // has.
    for (const auto& f : kModelFlagNames)
      if (m.HasFlag(f.Flag)) capabilities.push_back(f.Name);
    TJson outputs = TJson::array();
    for (const auto& o : m.Outputs)
      outputs.push_back({{"index", o.Index}, {"description", o.PluginDescription}, {"mask", o.Mask},
                         {"capabilities", o.Capabilities}});
    models.push_back({{"internalId", m.InternalID},
                      {"revision", m.Revision},
                      {"family", m.Family},
                      {"familyName", m.FamilyName},
                      {"description", m.BaseDescription()},
                      {"displayName", m.DisplayName()},
                      {"flags", m.Flags},
                      {"capabilities", std::move(capabilities)},
                      {"maxRamSize", m.MaxRAMSize},
                      {"maxWorkCycles", m.MaxWorkCyclesCount},
                      {"maxDayplanItems", m.MaxDayplanItemsCount},
                      {"maxYearplanItems", m.MaxYearplanItemsCount},
                      {"callInputs", m.Inputs.size()},
                      {"outputs", std::move(outputs)}});
  }
  // The list sits under a "models" key; an empty catalogue still gives an empty list.
  WriteJson(out, TJson{{"models", std::move(models)}});
}

int Run(const TArgs& args, TOutput& io) {
  bool json = false;
  for (const auto& a : args) {
    if (a == "--json") {
      json = true;
    } else {
      io.Err << "zrx models: неизвестный параметр «" << a << "». Справка: zrx models --help\n";
      return kExitUsage;
    }
  }

  const std::string folder = AppFolder();
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(folder, errors);
  for (const auto& e : errors) io.Err << e << "\n";
  // This message covers only the case of no libraries at all; libraries that failed to load have
  // already reported their own errors.
  if (catalogue.Empty() && errors.empty())
    io.Err << "Библиотеки моделей контроллеров (*.cml) не найдены ни в " << folder << ", ни в " << folder
           << "cml/.\n";

  // JSON is printed even for an empty catalogue, while the table is skipped.
  if (json)
    PrintJson(catalogue, io.Out);
  else if (!catalogue.Empty())
    PrintTable(catalogue, io.Out);
  // Any load error or an empty catalogue gives 1, even though the models that did load were
  // printed.
  return errors.empty() && !catalogue.Empty() ? kExitOk : kExitFailure;
}

const TRegistration kModels{{"models", "список моделей контроллеров (библиотек *.cml)", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
