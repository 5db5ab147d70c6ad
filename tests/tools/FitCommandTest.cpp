// `zrx fit` run as a process on a shipped template.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::RunProgram;
using test::TTempFolder;

std::string Tool() { return BinFolder() + "zrx"; }
std::string Template(const char* name) { return BinFolder() + "Шаблоны перекрестков/" + name; }

// The same template goes through three runs in one temporary folder, which is the working
// directory of each run, so the relative name cut.zrx written by the second run is the file the
// third run reads.
TEST(ZrxFit, ListsMismatchesCutsOnRequestAndTheCutProjectFits) {
  const std::string special = Template("Спецфазы и универсальные промтакты.zrx");
  TTempFolder dir;
  auto r = RunProgram(Tool(), {"fit", special, "--model", "ZRX-1.16"}, dir.Path());
  // Exit code 1 together with a numbered list marks a project that does not fit the model, and
  // without -o nothing is written.
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(r.Out.find("1. "), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Модель не поддерживает спецфазы."), std::string::npos) << r.Out;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "cut.zrx"));

  // With -o the mismatches still give exit code 1, but the cut project is saved.
  r = RunProgram(Tool(), {"fit", special, "--model", "ZRX-1.16", "-o", "cut.zrx"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  ASSERT_TRUE(std::filesystem::exists(dir.Path() + "cut.zrx"));
  // Fitting the cut file with --id 0 must exit 0.
  r = RunProgram(Tool(), {"fit", "cut.zrx", "--id", "0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
}

TEST(ZrxFit, TemplateFitsItsOwnModelAndBadArgumentsAreUsage) {
  TTempFolder dir;
  auto r = RunProgram(Tool(), {"fit", Template("Двухфазный перекресток.zrx"), "--model", "ZRX-3.32", "--export"},
                      dir.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  // Leaving out --model is a usage error (exit 2), while an unknown model name is a failure of a
  // well-formed command (exit 1).
  r = RunProgram(Tool(), {"fit", Template("Двухфазный перекресток.zrx")}, dir.Path());
  EXPECT_EQ(r.ExitCode, 2);
  r = RunProgram(Tool(), {"fit", Template("Двухфазный перекресток.zrx"), "--model", "Нет такой"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
}

}  // namespace
}  // namespace zrx
