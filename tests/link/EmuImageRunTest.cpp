// zrx-emu in working mode by a configuration: the working-state frames follow the image's run,
// a call input is served, and a configuration written in programming mode takes effect only
// when programming mode is left.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "files/ImageFile.h"
#include "model/Plans.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/sim/SimFixtures.h"
#include "tools/emu/EmuImageRun.h"

namespace zrx {
namespace {

struct TShown {
  uint8_t Phase, Step, Seconds;
};

TShown Shown(TEmuDevice& device) {
  const TEmuFrame f = device.IdleFrame();
  EXPECT_EQ(f[2], 0x00);
  return {f[4], f[5], f[6]};
}

TEST(EmuImageRun, WorkingFramesFollowTheRunOfTheImage) {
  test::TSimCrossing x;
  const auto image = x.Image();
  TEmuDevice device(3);
  TEmuController controller(device);
  TEmuImageRun run(device, controller);
  QString error;
  ASSERT_TRUE(run.Load(image, error)) << error.toStdString();
  const auto expected = sim::TImageRunner(image).Run(test::At("2026-12-14 10:00"), 120).Seconds;
  int inRecord = 0;
  for (size_t s = 0; s < expected.size(); ++s) {
    run.Step();
    const TShown shown = Shown(device);
    EXPECT_EQ(shown.Phase, expected[s].Phase) << s;
    EXPECT_EQ(shown.Step, expected[s].Step) << s;
    inRecord = s > 0 && expected[s].Record == expected[s - 1].Record ? inRecord + 1 : 1;
    EXPECT_EQ(shown.Seconds, inRecord) << s;
  }
  // The configuration is also what the memory reads back.
  EXPECT_TRUE(std::equal(image.begin(), image.end(), controller.config.begin()));
}

TEST(EmuImageRun, ACallInputIsServed) {
  test::TSimCrossing x;
  const TPhase* call = x.AddCall1();
  TEmuDevice device(3);
  TEmuController controller(device);
  TEmuImageRun run(device, controller);
  QString error;
  ASSERT_TRUE(run.Load(x.Image(), error)) << error.toStdString();
  bool served = false;
  for (int s = 0; s < 120 && !served; ++s) {
    if (s == 10) run.PressCall(1);
    run.Step();
    served = Shown(device).Phase == call->Number();
  }
  EXPECT_TRUE(served);
}

TEST(EmuImageRun, AWrittenConfigurationTakesEffectWhenProgrammingEnds) {
  test::TSimCrossing x;
  TEmuDevice device(3);
  TEmuController controller(device);
  TEmuImageRun run(device, controller);
  QStringList messages;
  QObject::connect(&run, &TEmuImageRun::Message, [&](const QString& m) { messages << m; });
  QString error;
  ASSERT_TRUE(run.Load(x.Image(), error));
  for (int s = 0; s < 10; ++s) run.Step();
  ASSERT_EQ(Shown(device).Phase, 1);

  // The new configuration blinks yellow all day.
  x.project.Plans().DayPlans().First()->Item(0)->SetCycle(x.project.WorkCycles().YellowBlinkCycle());
  const auto blinking = x.Image();
  auto write = [&](const std::vector<uint8_t>& image) {
    ASSERT_EQ(device.OnRequest(EmuFrame(0x80, std::vector<uint8_t>{3})).size(), 1u);
    for (size_t at = 0; at < image.size(); at += 16) {
      std::vector<uint8_t> data{static_cast<uint8_t>(at / 16)};
      for (size_t i = 0; i < 16; ++i) data.push_back(at + i < image.size() ? image[at + i] : 0xFF);
      ASSERT_EQ(device.OnRequest(EmuFrame(0x82, data)).size(), 2u);
    }
  };
  write(blinking);
  // While programming, nothing runs and the old configuration waits.
  run.Step();
  EXPECT_EQ(device.IdleFrame()[2], 0x80);
  EXPECT_TRUE(messages.isEmpty());
  device.OnRequest(EmuFrame(0x8F));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages.front(), QStringLiteral("Новая конфигурация вступила в силу"));
  for (int s = 0; s < 30; ++s) {
    run.Step();
    const TShown shown = Shown(device);
    EXPECT_EQ(shown.Phase, 0) << s;
    EXPECT_EQ(shown.Seconds, 1) << s;  // the start record, over and over
  }

  // A configuration that cannot run is reported; the running one stays.
  write(std::vector<uint8_t>(64, 0x00));
  device.OnRequest(EmuFrame(0x8F));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages.back().startsWith(QStringLiteral("Записанная конфигурация не выполняется"))) << messages.back().toStdString();
  run.Step();
  EXPECT_TRUE(run.Running());
}

// The program itself: a rotated configuration file, frames read from its TCP port.
TEST(EmuImageRun, TheProgramSendsWorkingFramesOfItsConfiguration) {
  test::TSimCrossing x;
  const auto image = x.Image();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath(QStringLiteral("crossing.z0")).toStdString();
  SaveImageFile(file, image, 4096);
  QProcess emu;
  emu.start(qEnvironmentVariable("ZRX_BIN_DIR") + QStringLiteral("/zrx-emu"),
            {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--interval"), QStringLiteral("50"),
             QStringLiteral("--image"), QString::fromStdString(file)});
  ASSERT_TRUE(emu.waitForStarted(5000));
  ASSERT_TRUE(test::WaitFor([&] { return emu.canReadLine(); }, 5000)) << emu.readAllStandardError().toStdString();
  const QString where = QString::fromUtf8(emu.readLine()).trimmed();
  ASSERT_TRUE(where.startsWith(QStringLiteral("TCP 127.0.0.1:"))) << where.toStdString();
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), where.section(u':', 1).toUShort());
  ASSERT_TRUE(socket.waitForConnected(5000));
  // Start record and all red (phase 0), the steps after all red, then phase 1 from the 7th second.
  QByteArray bytes;
  std::vector<int> phases;
  ASSERT_TRUE(test::WaitFor(
      [&] {
        socket.waitForReadyRead(50);
        bytes += socket.readAll();
        for (qsizetype at; (at = bytes.indexOf('\xD3')) >= 0 && bytes.size() - at >= 8;) {
          if (bytes[at + 2] == 0x00) phases.push_back(static_cast<uint8_t>(bytes[at + 4]));
          bytes.remove(0, at + 8);
        }
        return !phases.empty() && phases.back() == 1;
      },
      12000));
  EXPECT_EQ(phases.front(), 0);
  emu.terminate();
  emu.waitForFinished(3000);
}

}  // namespace
}  // namespace zrx
