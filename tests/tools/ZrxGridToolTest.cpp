// `zrx phases` and `zrx cycles` on every shipped template, and their answers to bad use.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::RunProgram;

std::string Tool() { return BinFolder() + "zrx"; }
// The folder comes from ZRX_TEMPLATES_DIR, which the test environment sets.
std::string TemplatesDir() { return std::getenv("ZRX_TEMPLATES_DIR"); }
std::string Template(const std::string& name) { return TemplatesDir() + "/" + name; }

// The list is sorted because directory iteration order is unspecified, so failures are reported in
// a stable order.
std::vector<std::string> AllTemplates() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(TemplatesDir()))
    if (e.path().extension() == ".zrx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Each template is shown in all four lists, plain and with --expanded, which makes eight phases
// runs per file. Each grid must begin with the word Фаза, tested by rfind at position 0.
TEST(ZrxGrids, EveryTemplateEveryListAndCycle) {
  const auto files = AllTemplates();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    for (const char* list : {"main", "special", "call1", "call2"}) {
      for (bool expanded : {false, true}) {
        std::vector<std::string> args{"phases", file, "--list", list};
        if (expanded) args.push_back("--expanded");
        // These commands only print, so the current directory serves as the working directory.
        const auto r = RunProgram(Tool(), args, ".");
        EXPECT_EQ(r.ExitCode, 0) << file << " " << list << "\n" << r.Err;
        EXPECT_EQ(r.Out.rfind("Фаза", 0), 0u) << file << " " << list << "\n" << r.Out;
      }
    }
    // The cycle summary must name the minimal working cycle.
    const auto all = RunProgram(Tool(), {"cycles", file}, ".");
    EXPECT_EQ(all.ExitCode, 0) << file << "\n" << all.Err;
    EXPECT_NE(all.Out.find("Минимальный цикл рабочих фаз: "), std::string::npos) << file;
    // Steps are listed once for the minimal cycle and once for cycle 1. pick[0] names the choice
    // in failure messages, and every CSV must begin with its header row.
    for (const std::vector<std::string>& pick : {std::vector<std::string>{"--minimal"}, {"--cycle", "1"}}) {
      std::vector<std::string> args{"cycles", file, "--steps", "--csv"};
      args.insert(args.end(), pick.begin(), pick.end());
      const auto r = RunProgram(Tool(), args, ".");
      EXPECT_EQ(r.ExitCode, 0) << file << " " << pick[0] << "\n" << r.Err;
      EXPECT_EQ(r.Out.rfind("Шаг;Фаза;Начало;Длит.;Мин.", 0), 0u) << file << "\n" << r.Out;
    }
  }
}

TEST(ZrxGrids, TheFourPhaseTemplate) {
  const std::string file = Template("Четыре фазы, стрелки и трамвай.zrx");
  const auto grid = RunProgram(Tool(), {"phases", file}, ".");
  ASSERT_EQ(grid.ExitCode, 0) << grid.Err;
  // The header row and the Tmin row of the grid must match this exact text, column padding
  // included.
  EXPECT_NE(grid.Out.find("Фаза                         | Ф1 | >> | Ф2 | >> | Ф3 | >> | Ф4 | >>\n"
                          "Tmin, c                      | 15 | 6  | 8  | 6  | 12 | 6  | 10 | 6\n"),
            std::string::npos)
      << grid.Out;
  const auto cycles = RunProgram(Tool(), {"cycles", file}, ".");
  EXPECT_NE(cycles.Out.find("1  Основной  114              69"), std::string::npos) << cycles.Out;

  // The minimal cycle's steps add up to its length: the last start plus the last duration.
  const auto steps = RunProgram(Tool(), {"cycles", file, "--minimal", "--steps", "--csv"}, ".");
  ASSERT_EQ(steps.ExitCode, 0) << steps.Err;
  std::istringstream lines(steps.Out);
  std::string line, last;
  while (std::getline(lines, line)) last = line;
  std::vector<std::string> cells;
  std::istringstream row(last);
  for (std::string cell; std::getline(row, cell, ';');) cells.push_back(cell);
  ASSERT_GE(cells.size(), 4u) << last;
  EXPECT_EQ(std::stoi(cells[2]) + std::stoi(cells[3]), 69) << last;
}

// Exit 2 covers arguments the command cannot parse or combine. Exit 1 covers a well-formed command
// whose project lacks the requested cycle or call, or cannot be opened. Each case also names a
// piece of the expected error text.
TEST(ZrxGrids, RefusesBadUse) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  const std::string file = Template("Двухфазный перекресток.zrx");
  const Case cases[] = {
      {{"phases"}, 2, "не указан проект"},
      {{"phases", file, "--list", "other"}, 2, "неизвестный список «other»"},
      {{"cycles", file, "--cycle", "x"}, 2, "после --cycle нужен номер"},
      {{"cycles", file, "--call", "3"}, 2, "--call принимает 1 или 2"},
      {{"cycles", file, "--minimal", "--cycle", "1"}, 2, "только один"},
      {{"cycles", file, "--cycle", "9"}, 1, "нет цикла №9"},
      {{"cycles", file, "--call", "1"}, 1, "нет вызова ТВП1"},
      {{"phases", "missing.zrx"}, 1, "missing.zrx"},
  };
  // Every case is checked even after one fails, since EXPECT does not stop the loop.
  for (const auto& c : cases) {
    const auto r = RunProgram(Tool(), c.args, ".");
    EXPECT_EQ(r.ExitCode, c.code) << c.args[0] << " " << r.Err;
    EXPECT_NE(r.Err.find(c.err), std::string::npos) << r.Err;
  }
}

}  // namespace
}  // namespace zrx
