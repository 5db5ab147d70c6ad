// `zrx inspect` on a project file, run as a process on the shipped templates; an image is
// still inspected as before.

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

// A substring test, so that each expectation below reads as a single call.
bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(ZrxInspectProject, LedLightTemplateShowsBindingsSwitchesAndTheLightWithoutGreen) {
  TTempFolder dir;
  // The template path is absolute, so the temporary working folder only isolates the run.
  const auto r = RunProgram(Tool(), {"inspect", Template("Светильники на KVQ-2.zrx")}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Has(r.Out, "1. KVQ-2 (внутренний номер 15), выходов")) << r.Out;
  EXPECT_TRUE(Has(r.Out, "-> 1Т к")) << r.Out;
  EXPECT_TRUE(Has(r.Out, "Освещение остановки (Светильник): з=-;")) << r.Out;
  // These pieces are matched exactly, spacing and line ends included.
  EXPECT_TRUE(Has(r.Out, "промтакты: 2=6 3=3 4=0 7=2 8=0; универсальные: 2=0 3=0 4=0 7=0 8=0")) << r.Out;
  EXPECT_TRUE(Has(r.Out, "Светильник: 2\n")) << r.Out;
  EXPECT_TRUE(Has(r.Out, "4Св: во всех фазах нет, только в темное время нет, ТВП1 да, ТВП2 да")) << r.Out;
}

TEST(ZrxInspectProject, SmartTemplateListsAddressesAndBothTemplatesBuildImages) {
  TTempFolder dir;
  auto r = RunProgram(Tool(), {"inspect", Template("Умные светофоры.zrx")}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Has(r.Out, "Переход запад-восток: включены, адреса 6,7")) << r.Out;
  // The arrow direction must not be listed with addresses.
  EXPECT_FALSE(Has(r.Out, "Налево: ")) << "an arrow carries no addresses";

  // Each template's image is written to the same out.z0, which the second pass overwrites, and is
  // then inspected. The audit line must report no errors.
  for (const char* name : {"Светильники на KVQ-2.zrx", "Умные светофоры.zrx"}) {
    r = RunProgram(Tool(), {"image", Template(name), "-o", "out.z0"}, dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << name << r.Out << r.Err;
    r = RunProgram(Tool(), {"inspect", "out.z0"}, dir.Path());
    EXPECT_EQ(r.ExitCode, 0) << name << r.Out << r.Err;
    EXPECT_TRUE(Has(r.Out, "Проверка: ошибок нет")) << name;
  }
  // A missing project fails with exit 1, and the error names the file after the command prefix.
  r = RunProgram(Tool(), {"inspect", "missing.zrx"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Has(r.Err, "zrx inspect: missing.zrx")) << r.Err;
}

TEST(ZrxFitTemplates, NewTemplatesFitTheirOwnModels) {
  TTempFolder dir;
  // Each template is fitted to its model by the number given with --id, and --export must succeed
  // as well.
  for (const auto& [name, id] : {std::pair{"Светильники на KVQ-2.zrx", "15"}, std::pair{"Умные светофоры.zrx", "5"}}) {
    const auto r = RunProgram(Tool(), {"fit", Template(name), "--id", id, "--export"}, dir.Path());
    EXPECT_EQ(r.ExitCode, 0) << name << r.Out << r.Err;
  }
}

}  // namespace
}  // namespace zrx
