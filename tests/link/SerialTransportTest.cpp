/*
 * Tests the serial transport: how a port address maps to its stored, device and display names, and
 * the order of parity indexes. It also covers opening a pseudo-terminal at nonstandard speeds,
 * refusing a second open, and closing the link when the line vanishes. Speeds are read back from
 * the driver through termios2, not from what Qt reports.
 */
#include <gtest/gtest.h>

#include "link/ComProvider.h"
#include "link/DAO.h"
#include "link/TaskCollector.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/link/Termios2Probe.h"

namespace zrx {

using namespace test;

TEST(ComProvider, PortPathsTable) {
  struct TCase {
    QString address, stored, device, display;
  } cases[] = {
      {QStringLiteral("COM12"), QStringLiteral("//./COM12"), QStringLiteral("/dev/COM12"), QStringLiteral("COM12")},
      {QStringLiteral("ttyUSB0"), QStringLiteral("//./ttyUSB0"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("ttyUSB0")},
      {QStringLiteral("//./ttyS3"), QStringLiteral("//./ttyS3"), QStringLiteral("/dev/ttyS3"), QStringLiteral("ttyS3")},
      {QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/pts/7"), QStringLiteral("pts/7")},
      {QStringLiteral("/tmp/ttyV0"), QStringLiteral("/tmp/ttyV0"), QStringLiteral("/tmp/ttyV0"), QStringLiteral("ttyV0")},
  };
  // A bare name gains the //./ prefix when stored and /dev/ when opened, while an absolute path
  // stays as given. The display name drops either prefix.
  for (const TCase& c : cases) {
    TComProvider p;
    p.SetAddress(c.address);
    EXPECT_EQ(p.Address(), c.stored);
    EXPECT_EQ(p.GetName(), c.device);
    EXPECT_EQ(p.GetDisplayName(), c.display);
  }
  TComProvider p;
  p.SetHost(QStringLiteral("ttyACM1"));
  EXPECT_EQ(p.GetName(), QStringLiteral("/dev/ttyACM1"));
}

TEST(ComProvider, ParityIndexesAreTheDialogsOrder) {
  EXPECT_EQ(ParityFromIndex(0), QSerialPort::NoParity);
  EXPECT_EQ(ParityFromIndex(1), QSerialPort::OddParity);  // "Чётность" selects odd parity
  EXPECT_EQ(ParityFromIndex(2), QSerialPort::EvenParity);
  EXPECT_EQ(ParityFromIndex(3), QSerialPort::MarkParity);
  EXPECT_EQ(ParityFromIndex(4), QSerialPort::SpaceParity);
}

TEST(ComProvider, OpensAPseudoTerminalAtCustomSpeedsAndMovesBytesBothWays) {
  for (int speed : {10416, 38400, 250000}) {
    // A pseudo-terminal keeps no parity bit and refuses even parity; real ports take all five.
    for (int parity : {0, 1}) {
      TPtyDevice emu;
      TComProvider p;
      p.SetAddress(emu.path);
      p.SetSpeed(speed);
      p.SetParityIndex(parity);
      QString error;
      // The pseudo-terminal refuses the modem lines; the port opens all the same.
      ASSERT_TRUE(p.Open(error)) << error.toStdString();
      // 10416 and 250000 are not among the standard termios rates, so this confirms the driver
      // runs at exactly the requested speed.
      EXPECT_EQ(ActualOutputSpeed(static_cast<int>(p.Port().handle())), speed);
      QByteArray got;
      QObject::connect(&p, &TprDataProvider::BytesReceived, [&](const QByteArray& b) { got += b; });
      // The emulator sends bytes without being asked. Waiting for 16 of them proves the read path
      // works before anything is written.
      ASSERT_TRUE(WaitFor([&] { return got.size() >= 16; }));
      const auto enter = BuildFrame(0x80, std::vector<uint8_t>{0});
      p.Write(enter);
      // The emulator reaching programming mode proves the written frame crossed the line intact.
      ASSERT_TRUE(WaitFor([&] { return emu.device.Mode() == TEmuMode::Programming; }));
      p.Shut();
      EXPECT_FALSE(p.IsOpen());
    }
  }
}

TEST(ComProvider, CustomSpeedReallyReachesTheDriver) {
  TPtyDevice emu;
  QSerialPort port;
  port.setPortName(emu.path);
  // Uses QSerialPort directly, to show that setBaudRate on an already open port changes the
  // driver's speed itself.
  ASSERT_TRUE(port.open(QIODevice::ReadWrite));
  for (int speed : {10416, 250000, 38400}) {
    ASSERT_TRUE(port.setBaudRate(speed));
    EXPECT_EQ(ActualOutputSpeed(static_cast<int>(port.handle())), speed);
  }
}

TEST(ComProvider, SecondOpenOfTheSamePortIsRefused) {
  TPtyDevice emu;
  TComProvider p;
  p.SetAddress(emu.path);
  QString error;
  ASSERT_TRUE(p.Open(error));
  // This provider already holds the port open, so the second Open fails and names the port in its
  // error.
  EXPECT_FALSE(p.Open(error));
  EXPECT_EQ(error, QStringLiteral("Ошибка подключения к %1: Заданный порт уже открыт!").arg(p.GetDisplayName()));
}

TEST(ComProvider, VanishingPortClosesTheLinkWithAReason) {
  // An unplugged adapter: the other end of the line disappears while connected.
  auto emu = std::make_unique<TPtyDevice>();
  TTaskCollector c(ctSerial, kOutCapacityNormal);
  TLogSink log(c);
  c.SetPortName(emu->path);
  ASSERT_TRUE(c.ConnectLink());
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsActive; }));
  // Destroying the emulator closes the pseudo-terminal under the open port. That must close the
  // link and log exactly one port error.
  emu.reset();
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsClosed; }));
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Ошибка COM-порта pts/"))) << log.lines[0].toStdString();
}

}  // namespace zrx
