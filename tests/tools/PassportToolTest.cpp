// `zrx passport` run as a process on the shipped templates.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/Cp1251.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::ReadAll;
using test::RunProgram;
using test::TTempFolder;

std::string Tool() { return BinFolder() + "zrx"; }

TEST(ZrxPassport, WritesTheScriptOfEveryTemplate) {
  // This is set before the first child starts, so every run inherits it. 86400 seconds is exactly
  // one day past the epoch, which is why the script must carry 02.01.1970 00:00.
  setenv("SOURCE_DATE_EPOCH", "86400", 1);  // 2 January 1970, 00:00 UTC
  TTempFolder dir;
  int templates = 0;
  // Entries other than .zrx are skipped, and the count checked below fails the test if the folder
  // holds no template at all.
  for (const auto& entry : std::filesystem::directory_iterator(std::getenv("ZRX_TEMPLATES_DIR"))) {
    if (entry.path().extension() != ".zrx") continue;
    ++templates;
    const std::string name = entry.path().filename().string();
    const auto r = RunProgram(Tool(), {"passport", entry.path().string(), "--js", "General.js"}, dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << name << ": " << r.Err;
    // The script is written in Windows-1251 and is converted to UTF-8 before matching. rfind at
    // position 0 tests that the text starts with the Description line, and the other pieces are
    // matched together with their CRLF line ends.
    const std::string text = Cp1251ToUtf8(ReadAll(dir.Path() + "General.js"));
    EXPECT_EQ(text.rfind("Description = \"", 0), 0u) << name;
    EXPECT_NE(text.find("\r\nCreationDate = \"02.01.1970 00:00\";\r\n"), std::string::npos) << name;
    EXPECT_NE(text.find("\r\nAdaptiveAlgs = new AdaptiveAlgorithms("), std::string::npos) << name;
    // Only templates whose file names start with KVQ must carry the DMQ list and the time zone
    // line.
    if (name.starts_with("KVQ")) {
      EXPECT_NE(text.find("\r\nDMQList[0] = new DMQ();\r\n"), std::string::npos) << name;
      EXPECT_NE(text.find("\r\nTimeZoneOffset = "), std::string::npos) << name;
    }
  }
  EXPECT_GT(templates, 0);
  unsetenv("SOURCE_DATE_EPOCH");
}

// A template of one page, made here: the program's own template is not shipped yet.
void WriteTemplate(const std::string& folder) {
  std::filesystem::create_directories(folder + "/Files");
  std::ofstream(folder + "/Files/tpYB.png") << "png";
  std::ofstream(folder + "/General.htm") << "<html><script src=\"General.js\"></script></html>";
  // The file is written in binary mode so its CRLF line ends reach it unchanged.
  std::ofstream(folder + "/Temp.Hhp", std::ios::binary)
      << "[OPTIONS]\r\nCompiled file=\r\nTitle=\r\nDefault topic=General.htm\r\n[FILES]\r\nGeneral.htm\r\n";
}

TEST(ZrxPassport, CompilesTheHelpFileAndKeepsTheOldOneOnFailure) {
  TTempFolder dir;
  WriteTemplate(dir.Path() + "templ");
  const std::string project = std::string(std::getenv("ZRX_TEMPLATES_DIR")) + "/Двухфазный перекресток.zrx";
  // --keep-work leaves the intermediate files in the work folder, and the loop below checks them
  // by name. The help file must begin with the ITSF signature.
  const auto r = RunProgram(Tool(), {"passport", project, "-o", "p.chm", "--template", "templ", "--keep-work", "work"},
                            dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadAll(dir.Path() + "p.chm").substr(0, 4), "ITSF");
  for (const char* name : {"Phase_1.gif", "Phase_2.gif", "Scheme.gif", "General.js", "Temp.hhp", "General.htm"})
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "work/" + name)) << name;

  // Removing the picture makes the template unfit. The second run must then fail with exit 1 and
  // leave the p.chm of the first run in place, still starting with ITSF.
  std::filesystem::remove(dir.Path() + "templ/Files/tpYB.png");
  const auto refused = RunProgram(Tool(), {"passport", project, "-o", "p.chm", "--template", "templ"}, dir.Path());
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_NE(refused.Err.find("При формировании отчета произошла ошибка:\r\nШаблон паспорта светофорного объекта не "
                             "соответствует версии программы."),
            std::string::npos)
      << refused.Err;
  EXPECT_EQ(ReadAll(dir.Path() + "p.chm").substr(0, 4), "ITSF");
}

TEST(ZrxPassport, RefusesWhatItCannotDo) {
  TTempFolder dir;
  // A missing output option, an unknown option and a .pdf output are all usage errors (exit 2). A
  // project that cannot be read gives exit 1 and leaves no script file.
  EXPECT_EQ(RunProgram(Tool(), {"passport", "x.zrx"}, dir.Path()).ExitCode, 2);
  EXPECT_EQ(RunProgram(Tool(), {"passport", "x.zrx", "--js", "a.js", "--bogus"}, dir.Path()).ExitCode, 2);
  EXPECT_EQ(RunProgram(Tool(), {"passport", "x.zrx", "-o", "a.pdf"}, dir.Path()).ExitCode, 2);
  const auto missing = RunProgram(Tool(), {"passport", "none.zrx", "--js", "a.js"}, dir.Path());
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "a.js"));
}

}  // namespace
}  // namespace zrx
