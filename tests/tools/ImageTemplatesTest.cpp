// `zrx image` and `zrx inspect` on every shipped intersection template, run as processes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/ImageFile.h"
#include "files/ImageAudit.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::RunProgram;
using test::TTempFolder;
namespace fs = std::filesystem;

std::string Tool() { return BinFolder() + "zrx"; }

// Collects the .zrx files of the shipped template folder and sorts them, so runs and failure
// messages come in a fixed order whatever order the directory listing gives.
std::vector<fs::path> Templates() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(BinFolder() + "Шаблоны перекрестков"))
    if (e.path().extension() == ".zrx") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ZrxImage, EveryTemplateGivesImagesTheAuditPasses) {
  const auto templates = Templates();
  ASSERT_GE(templates.size(), 5u);
  for (const auto& project : templates) {
    // Each template gets a fresh folder, so the loop below counts and inspects only the images of
    // this project.
    TTempFolder dir;
    auto r = RunProgram(Tool(), {"image", project.string(), "-o", "image.z0"}, dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << project << ": " << r.Err;
    int images = 0;
    // Every file the image command left in the folder counts as an image, and a cascade yields
    // more than one.
    for (const auto& e : fs::directory_iterator(dir.Path())) {
      ++images;
      // The image is named relative to the folder, which is also the working directory of the
      // inspect run.
      const auto inspected = RunProgram(Tool(), {"inspect", e.path().filename().string()}, dir.Path());
      EXPECT_EQ(inspected.ExitCode, 0) << project << " / " << e.path() << ": " << inspected.Err;
      EXPECT_NE(inspected.Out.find("образ повёрнут на 1024 байта"), std::string::npos);
    }
    EXPECT_GE(images, 1) << project;
  }
}

TEST(ZrxImage, CascadeWritesOneFilePerControllerAndRawImagesOnRequest) {
  const fs::path cascade = BinFolder() + "Шаблоны перекрестков/Каскад из двух контроллеров.zrx";
  TTempFolder dir;
  // With -o cross.z0, the image of the second controller goes to cross.z1.
  auto r = RunProgram(Tool(), {"image", cascade.string(), "-o", "cross.z0"}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(fs::exists(dir.Path() + "cross.z0"));
  EXPECT_TRUE(fs::exists(dir.Path() + "cross.z1"));

  // A plain image of the second controller: the header says controller 2 of 2.
  r = RunProgram(Tool(), {"image", cascade.string(), "--controller", "2", "--raw", "second.bin"}, dir.Path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const auto bytes = ReadImageFile(dir.Path() + "second.bin");
  ASSERT_TRUE(LooksLikeImage(bytes));
  // Byte 17 is expected to hold 1 and byte 18 to hold 2.
  EXPECT_EQ(bytes[17], 1);
  EXPECT_EQ(bytes[18], 2);
  EXPECT_TRUE(AuditImage(bytes).Ok());

  // Giving --raw on a cascade without --controller is a usage error (exit 2). A controller the
  // project lacks fails with exit 1, and so does a missing project, which also writes no image.
  r = RunProgram(Tool(), {"image", cascade.string(), "--raw", "both.bin"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 2);
  r = RunProgram(Tool(), {"image", cascade.string(), "--controller", "3", "-o", "x.z0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("контроллера 3 нет"), std::string::npos) << r.Err;
  r = RunProgram(Tool(), {"image", "missing.zrx", "-o", "x.z0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_FALSE(fs::exists(dir.Path() + "x.z0"));
}

}  // namespace
}  // namespace zrx
