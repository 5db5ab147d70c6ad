// `zrx inspect` run as a process, as a service engineer or a script would.

#include <gtest/gtest.h>

#include "files/AtomicFile.h"
#include "files/ImageBuilder.h"
#include "files/ImageFile.h"
#include "tests/cml/CmlTestSupport.h"
#include "tests/files/ImageTestContent.h"

namespace zrx {
namespace {

using test::BinFolder;
using test::RunProgram;
using test::TTempFolder;

// The binary is taken from BinFolder, so the test runs the tool built with the tests rather than
// whatever a search path would find.
std::string Tool() { return BinFolder() + "zrx"; }

// Exit codes are checked case by case: 0 for a rotated or plain image, 1 for a damaged image, a
// non-image or a missing file, and 2 when no file is named at all.
TEST(ZrxInspect, ReadsRotatedAndPlainImagesAndFlagsDamage) {
  TTempFolder dir;
  TImageContent c = test::ChainContent();
  c.Call1 = test::CallBlock(4, 0x1000, 1);
  const TImageBuildResult built = CompileImage(c);
  ASSERT_TRUE(built.Ok()) << built.Error;
  // Saved with 4096, the image comes out in the rotated form that the tool reports as turned by
  // 1024 bytes; plain.bin holds the compiled bytes unchanged, for the plain-image branch.
  SaveImageFile(dir.Path() + "cross.z0", built.Image, 4096);
  WriteFileAtomically(dir.Path() + "plain.bin", built.Image);

  auto r = RunProgram(Tool(), {"inspect", "cross.z0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("образ повёрнут на 1024 байта"), std::string::npos);
  EXPECT_NE(r.Out.find("все красные"), std::string::npos);
  EXPECT_NE(r.Out.find("фаза 5"), std::string::npos) << r.Out;
  EXPECT_NE(r.Out.find("Проверка: ошибок нет"), std::string::npos);
  EXPECT_EQ(r.Err, "");

  r = RunProgram(Tool(), {"inspect", "plain.bin"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find("простой образ"), std::string::npos);

  auto damaged = built.Image;
  // Inverting the last byte leaves the length and layout intact, so only the image-sum check can
  // refuse this file, and the error must name that sum.
  damaged[built.Size - 1] ^= 0xFF;  // the image sum
  WriteFileAtomically(dir.Path() + "damaged.bin", damaged);
  r = RunProgram(Tool(), {"inspect", "damaged.bin"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("ошибка: Контрольная сумма образа"), std::string::npos) << r.Err;

  // 3000 bytes of text carry the .z0 extension yet must still be refused as not a configuration,
  // so the extension alone decides nothing.
  WriteFileAtomically(dir.Path() + "text.z0", std::vector<uint8_t>(3000, 'a'));
  r = RunProgram(Tool(), {"inspect", "text.z0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("не является конфигурацией"), std::string::npos) << r.Err;

  r = RunProgram(Tool(), {"inspect", "missing.z0"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 1);
  r = RunProgram(Tool(), {"inspect"}, dir.Path());
  EXPECT_EQ(r.ExitCode, 2);
}

}  // namespace
}  // namespace zrx
