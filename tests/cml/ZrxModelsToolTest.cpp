// `zrx models` run as a process, as a service engineer or a script would.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "model/ModelCatalogue.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::FaultyFolder;
using test::RunProgram;
using test::TTempFolder;
namespace fs = std::filesystem;

// The tool is taken from the build's binary folder, not looked up on PATH.
std::string Tool() { return BinFolder() + "zrx"; }

// Counts newline characters, so a final line without one is not counted.
size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

TEST(ZrxModels, ListsEveryShippedModel) {
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(BinFolder(), errors);
  ASSERT_FALSE(catalogue.Empty());

  // An empty working folder means the tool must find its plug-ins next to itself.
  TTempFolder elsewhere;
  const auto r = RunProgram(Tool(), {"models"}, elsewhere.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(Lines(r.Out), catalogue.Count() + 1);  // a title line, then one line per model
  for (const auto& m : catalogue) EXPECT_NE(r.Out.find(m.DisplayName()), std::string::npos) << m.DisplayName();
  // Cascade models are listed with the display name followed by the base description in
  // parentheses.
  EXPECT_NE(r.Out.find("ZRX-3.3Н (ZRX-3.6Н)"), std::string::npos);
  EXPECT_NE(r.Out.find("0xE9FF"), std::string::npos);
}

TEST(ZrxModels, JsonCarriesModelsAndOutputs) {
  TTempFolder elsewhere;
  const auto r = RunProgram(Tool(), {"models", "--json"}, elsewhere.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // ordered_json keeps keys in written order, which the first-key check below depends on.
  const auto doc = nlohmann::ordered_json::parse(r.Out);
  const auto& models = doc.at("models");
  const auto cascade = std::find_if(models.begin(), models.end(), [](const auto& m) { return m["internalId"] == 20; });
  ASSERT_NE(cascade, models.end());
  EXPECT_EQ((*cascade)["displayName"], "ZRX-3.3Н");
  EXPECT_EQ((*cascade)["description"], "ZRX-3.6Н");
  // 59903 is 0xE9FF, the value the text listing shows in hex.
  EXPECT_EQ((*cascade)["flags"], 59903);
  EXPECT_NE(std::find((*cascade)["capabilities"].begin(), (*cascade)["capabilities"].end(), "cascade"),
            (*cascade)["capabilities"].end());
  // Masks above 2^31 stay numbers, not strings or negatives.
  const auto& last = (*cascade)["outputs"].back();
  // Output 31 carries mask 1 << 31, the top bit of a 32-bit mask.
  EXPECT_EQ(last, nlohmann::ordered_json::parse(
                      R"({"index": 31, "description": "Д2", "mask": 2147483648, "capabilities": 2})"));
  // Keys keep the order they are written in, so outputs diff well between versions.
  EXPECT_EQ(models.front().begin().key(), "internalId");
}

// What the tool prints must be JSON to an independent reader too, not only to the library that wrote it.
TEST(ZrxModels, JsonIsAcceptedByPythonsReader) {
  TTempFolder dir;
  const auto r = RunProgram(Tool(), {"models", "--json"}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  {
    std::ofstream out(dir.Path() + "models.json", std::ios::binary);
    out << r.Out;
  }
  // python3 is called by absolute path because RunProgram does no PATH search. json.tool exits
  // non-zero on input it cannot parse.
  const auto check = RunProgram("/usr/bin/python3", {"-m", "json.tool", dir.Path() + "models.json"}, dir.Path());
  EXPECT_EQ(check.ExitCode, 0) << check.Err;
  // json.tool re-indents its output, so a key followed by more keys appears as "key": value with a
  // trailing comma.
  EXPECT_NE(check.Out.find("\"internalId\": 20,"), std::string::npos) << check.Out.substr(0, 400);
}

TEST(ZrxModels, BrokenPluginIsReportedAndTheOthersListed) {
  TTempFolder app;
  app.Copy(Tool(), "zrx");
  // Gives the owner read, write and execute rights on the copied tool, so it can be started as a
  // child.
  fs::permissions(app.Path() + "zrx", fs::perms::owner_all);
  app.Copy(BinFolder() + "kvq1.cml", "kvq1.cml");
  app.Copy(BinFolder() + "zrx3-6n.cml", "zrx3-6n.cml");
  app.Copy(FaultyFolder() + "newer.cml", "newer.cml");
  app.Copy(FaultyFolder() + "x.cml", "x.cml");

  const auto r = RunProgram(app.Path() + "zrx", {"models"}, app.Path());
  // One failing plug-in makes the tool exit with 1, while the models that did load are still
  // listed.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("Ошибка при загрузке библиотеки newer.cml.\n"
                       "Библиотека требует более новую версию конфигуратора.\n"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("Ошибка при загрузке библиотеки x.cml.\n"), std::string::npos) << r.Err;
  // A title line plus the two loaded models.
  EXPECT_EQ(Lines(r.Out), 3u) << r.Out;
  EXPECT_NE(r.Out.find("KVQ-1"), std::string::npos);
  EXPECT_NE(r.Out.find("ZRX-3.3Н"), std::string::npos);
}

TEST(ZrxModels, FindsPluginsBesideItselfNeverInTheWorkingFolder) {
  TTempFolder app;
  app.Copy(Tool(), "zrx");
  fs::permissions(app.Path() + "zrx", fs::perms::owner_all);

  // The working folder is full of plug-ins, the tool's own folder has none.
  auto r = RunProgram(app.Path() + "zrx", {"models"}, BinFolder());
  // With no plug-ins beside the tool, it prints nothing on standard output and exits with 1.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_NE(r.Err.find("не найдены"), std::string::npos) << r.Err;

  // A cml subfolder beside the tool is enough on its own.
  app.Copy(BinFolder() + "kvq2.cml", "cml/kvq2.cml");
  r = RunProgram(app.Path() + "zrx", {"models"}, BinFolder());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // A title line plus the single KVQ-2 model.
  EXPECT_EQ(Lines(r.Out), 2u) << r.Out;
  EXPECT_NE(r.Out.find("KVQ-2"), std::string::npos);
}

TEST(ZrxTool, HelpAndUsageErrors) {
  TTempFolder elsewhere;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool helpOnStdout;
  };
  // Help exits with 0 and prints to standard output. Any usage error exits with 2 and writes only
  // to standard error.
  const Case cases[] = {
      {{"--help"}, 0, true},          {{"models", "--help"}, 0, true}, {{}, 2, false},
      {{"no-such-command"}, 2, false}, {{"models", "--bogus"}, 2, false},
  };
  for (const Case& c : cases) {
    const auto r = RunProgram(Tool(), c.args, elsewhere.Path());
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.ExitCode, c.exitCode) << name;
    if (c.helpOnStdout) {
      EXPECT_NE(r.Out.find("models"), std::string::npos) << name;
    } else {
      EXPECT_EQ(r.Out, "") << name;
      EXPECT_NE(r.Err, "") << name;
    }
  }
}

}  // namespace
}  // namespace zrx
