// `zrx simulate` on every shipped template and each of its controllers: 24 hours from a Monday
// 00:00 with calls on both inputs, the image and the project agree and no safety rule breaks;
// the proof over all records holds too.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Phase.h"
#include "model/PhaseStg.h"
#include "model/Project.h"
#include "model/Trend.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::RunProgram;
using test::TTempFolder;
namespace fs = std::filesystem;

std::string Tool() { return BinFolder() + "zrx"; }

TEST(ZrxSimulate, EveryTemplateRunsADayAsItsProjectSaysWithoutViolations) {
  std::vector<fs::path> templates;
  for (const auto& e : fs::directory_iterator(BinFolder() + "Шаблоны перекрестков"))
    if (e.path().extension() == ".zrx") templates.push_back(e.path());
  std::sort(templates.begin(), templates.end());
  ASSERT_GE(templates.size(), 5u);
  TTempFolder dir;
  for (const auto& project : templates) {
    for (int controller = 1;; ++controller) {
      SCOPED_TRACE(project.filename().string() + ", контроллер " + std::to_string(controller));
      const auto r = RunProgram(Tool(),
                                {"simulate", project.string(), "--controller", std::to_string(controller), "--from",
                                 "2026-12-14 00:00", "--for", "24h", "--call1", "07:30:00", "12:00:05", "18:45:10",
                                 "--call2", "09:15:00", "17:00:00", "--json"},
                                dir.Path());
      if (controller > 1 && r.ExitCode == 1 && r.Err.find("нет") != std::string::npos) break;
      ASSERT_EQ(r.ExitCode, 0) << r.Err << r.Out.substr(0, 2000);
      const auto run = nlohmann::json::parse(r.Out);
      EXPECT_EQ(run["seconds"], 86400);
      EXPECT_TRUE(run["divergence"].is_null());
      EXPECT_EQ(run["violationCount"], 0);
      const auto proof = RunProgram(Tool(), {"simulate", project.string(), "--controller", std::to_string(controller), "--prove"},
                                    dir.Path());
      EXPECT_EQ(proof.ExitCode, 0) << proof.Err;
      EXPECT_NE(proof.Out.find("доказано для"), std::string::npos) << proof.Out;
    }
  }
}

TEST(ZrxSimulate, TextCsvAndSvgShowTheSameRun) {
  const fs::path two = BinFolder() + "Шаблоны перекрестков/Двухфазный перекресток.zrx";
  TTempFolder dir;
  const std::vector<std::string> base = {"simulate", two.string(), "--from", "2026-12-14 07:00", "--for", "10m"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(Tool(), args, dir.Path());
  };
  const auto text = with({});
  ASSERT_EQ(text.ExitCode, 0) << text.Err;
  EXPECT_NE(text.Out.find("Направления: 1) Север"), std::string::npos) << text.Out.substr(0, 500);
  EXPECT_NE(text.Out.find("Секунд: 600, фаз пройдено:"), std::string::npos);
  const auto csv = with({"--csv"});
  ASSERT_EQ(csv.ExitCode, 0) << csv.Err;
  EXPECT_EQ(std::count(csv.Out.begin(), csv.Out.end(), '\n'), 601);
  EXPECT_NE(csv.Out.find("0,2026-12-14 07:00:00,"), std::string::npos);
  const auto svg = with({"--svg", "day.svg"});
  ASSERT_EQ(svg.ExitCode, 0) << svg.Err;
  ASSERT_TRUE(fs::exists(dir.Path() + "day.svg"));
  EXPECT_GT(fs::file_size(dir.Path() + "day.svg"), 1000u);
  EXPECT_EQ(with({"--for", "soon"}).ExitCode, 2);
  EXPECT_EQ(with({"--call1", "25:00:00"}).ExitCode, 2);
  EXPECT_EQ(with({"--from", "2026-02-30 00:00"}).ExitCode, 2);
}

// The extended year plan: the schedule block's cycles laid over the record chain give back the
// durations of the "Утро" items (45, 20, 15 s); "Вечер" jumps 1→3 and 3→2, which the chain does
// not carry, and is named for it.
TEST(ZrxSimulate, ExtendedTemplateNamesWhatItsScheduleNeeds) {
  TTempFolder dir;
  const auto r = RunProgram(Tool(),
                            {"simulate", BinFolder() + "Шаблоны перекрестков/Расширенный годовой план.zrx", "--from",
                             "2026-12-14 06:00", "--for", "1h"},
                            dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Err.find("расписание: цикл #1 (98 с): фаза 2 20 с, фаза 3 15 с, фаза 1 45 с\n"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("расписание: цикл #2 (101 с): переходы 1→3, 3→2 не заданы цепочкой записей\n"), std::string::npos)
      << r.Err;
}

// A pedestrian advance green that starts while the vehicles still blink green: `zrx image`
// still writes the file but warns with the record chain that leads to the fault, and
// `zrx simulate` fails on the same project.
TEST(ZrxSimulate, ImageWarnsWhenTheProofFails) {
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(BinFolder(), errors);
  TProject project;
  TProjectLoadContext context;
  context.Catalogue = &catalogue;
  ASSERT_EQ(LoadProjectFile(project, BinFolder() + "Шаблоны перекрестков/Двухфазный перекресток.zrx", context), "");
  for (int i = 0; i < project.TrendCount(); ++i)
    if (TTrend* t = project.TrendByIndex(i); t->Kind() == 1) t->SetTProm(tpGreenFwd, 8);
  project.Phases().Changed();
  TTempFolder dir;
  SaveProject(project, dir.Path() + "fault.zrx");
  const auto image = RunProgram(Tool(), {"image", "fault.zrx", "-o", "fault.z0"}, dir.Path());
  EXPECT_EQ(image.ExitCode, 0) << image.Err;
  EXPECT_TRUE(fs::exists(dir.Path() + "fault.z0"));
  EXPECT_NE(image.Err.find("предупреждение: контроллер 1: проверка безопасности: Нарушение (a)"), std::string::npos)
      << image.Err;
  EXPECT_NE(image.Err.find("путь: @"), std::string::npos) << image.Err;
  const auto run = RunProgram(Tool(), {"simulate", "fault.zrx", "--from", "2026-12-14 07:00", "--for", "10m"}, dir.Path());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Нарушение (a)"), std::string::npos) << run.Err;
  const auto clean = RunProgram(Tool(), {"image", BinFolder() + "Шаблоны перекрестков/Двухфазный перекресток.zrx", "-o", "ok.z0"},
                                dir.Path());
  EXPECT_NE(clean.Out.find("проверка безопасности: доказано для"), std::string::npos) << clean.Out;
}

}  // namespace
}  // namespace zrx
