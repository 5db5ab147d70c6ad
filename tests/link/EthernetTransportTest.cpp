/*
 * Tests the TCP transport against TTcpDevice, an in-process TEmuDevice served by TEmuTcp on a port
 * the system picks. They cover TEthernetProvider's address checks, frames split across reads, a
 * refused connection, and programming mode through TTaskCollector. They also cover the peer
 * hanging up and the emulator closing with a client still connected. The collector tests follow
 * one order: ConnectLink, wait for lsActive, then add a task.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "link/EthernetProvider.h"
#include "link/TaskCollector.h"
#include "tests/link/LinkTestSupport.h"
#include "tools/emu/EmuTcp.h"

namespace zrx {

using namespace test;

namespace {

// device is declared before line, so it is built first and line can take it in its initializer.
// Listen(0) picks a free port. A failure is reported with ADD_FAILURE, because a fatal ASSERT
// cannot be used in a constructor.
struct TTcpDevice {
  explicit TTcpDevice(TEmuOptions options = {}) : line(device, options) {
    QString error;
    if (!line.Listen(0, error)) ADD_FAILURE() << error.toStdString();
  }
  TEmuDevice device;
  TEmuTcp line;
};

}  // namespace

TEST(EthernetProvider, AddressValidationTable) {
  struct TCase {
    QString address;
    bool ok;
    QString error;
  } cases[] = {
      {QStringLiteral("127.0.0.1:10005"), true, {}},
      {QStringLiteral("controller-7.local:1"), true, {}},
      {QStringLiteral("10.0.0.5:65535"), true, {}},
      {QStringLiteral("127.0.0.1:0"), false, QStringLiteral("Неверно задан номер порта: \"0\" (допустимо 1–65535)")},
      {QStringLiteral("127.0.0.1:65536"), false, QStringLiteral("Неверно задан номер порта: \"65536\" (допустимо 1–65535)")},
      {QStringLiteral("127.0.0.1:abc"), false, QStringLiteral("Неверно задан номер порта: \"abc\" (допустимо 1–65535)")},
      {QStringLiteral(":10005"), false, QStringLiteral("Неверно задан IP-адрес: \"\"")},
      {QStringLiteral("a b;rm:10005"), false, QStringLiteral("Неверно задан IP-адрес: \"a b;rm\"")},
  };
  // Valid addresses are checked through IsValidHost and ParsePort alone, with no connection made.
  // Invalid ones must make Open fail with the exact message.
  for (const TCase& c : cases) {
    TEthernetProvider p;
    p.SetAddress(c.address);
    if (c.ok) {
      EXPECT_TRUE(IsValidHost(p.Host()) && ParsePort(p.PortText()) > 0) << c.address.toStdString();
      continue;
    }
    QString error;
    EXPECT_FALSE(p.Open(error)) << c.address.toStdString();
    EXPECT_EQ(error, c.error);
  }
  TEthernetProvider p;
  // A provider never given an address starts with this default.
  EXPECT_EQ(p.GetName(), QStringLiteral("192.168.0.100:10005"));
  p.SetAddress(QStringLiteral("127.0.0.1"));  // without ':' only the host changes
  EXPECT_EQ(p.GetName(), QStringLiteral("127.0.0.1:10005"));
}

TEST(EthernetProvider, FramesSplitAcrossSegmentsArriveWhole) {
  TEmuOptions options;
  options.split = true;
  // split makes the emulator send each frame in pieces, and a 5 ms idle interval keeps frames
  // coming fast.
  options.idleIntervalMs = 5;
  TTcpDevice emu(options);
  TDAO dao(TTransportKind::Ethernet);
  dao.SetAddress(emu.line.Endpoint());
  std::vector<qsizetype> batches;
  QObject::connect(&dao.Provider(), &TprDataProvider::BytesReceived,
                   [&](const QByteArray& b) { batches.push_back(b.size()); });
  int frames = 0;
  dao.OnPacket = [&](const TPacket& p, bool) {
    EXPECT_EQ(p.Command(), fcIdle);
    // Every frame is an idle frame of 8 bytes, so any read shorter than 8 bytes is a piece of one.
    EXPECT_EQ(p.Size(), 8u);
    ++frames;
  };
  ASSERT_TRUE(dao.Connect());
  ASSERT_TRUE(WaitFor([&] { return frames >= 10; }));
  // The pieces really came as separate reads, shorter than a frame.
  EXPECT_TRUE(std::any_of(batches.begin(), batches.end(), [](qsizetype n) { return n < 8; }));
  // Each frame came in more than one read, so there are at least as many reads as frames.
  EXPECT_GE(static_cast<int>(batches.size()), frames);
}

TEST(EthernetProvider, RefusedConnectionIsReportedOnceAndClosesTheLink) {
  QTcpServer probe;
  // Port 0 makes the system pick a free port. Closing the server at once leaves that port with no
  // listener, so connecting to it is refused.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  TTaskCollector c(ctEthernet, kOutCapacityNormal);
  TLogSink log(c);
  c.SetEthernetAddress(QStringLiteral("127.0.0.1"), QString::number(port));
  ASSERT_TRUE(c.ConnectLink());  // the connection is made in the background
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsClosed; }));
  // The refusal must be logged exactly once.
  ASSERT_EQ(log.lines.size(), 1);
  EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("Socket connecting error (0): "))) << log.lines[0].toStdString();
}

TEST(EthernetProvider, ProgrammingModeOverTcpAndThePeerHangingUp) {
  TEmuOptions options;
  options.split = true;
  TTcpDevice emu(options);
  TTaskCollector c(ctEthernet, kOutCapacityNormal);
  TLogSink log(c);
  c.SetEthernetAddress(QStringLiteral("127.0.0.1"), QString::number(emu.line.Port()));
  ASSERT_TRUE(c.ConnectLink());
  EXPECT_EQ(c.Link().GetDisplayName(), QStringLiteral("127.0.0.1:%1").arg(emu.line.Port()));
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsActive; }));
  c.AddTask(std::make_unique<TStartProgMode>(0));
  ASSERT_TRUE(WaitFor([&] { return c.InProgMode(); }));
  EXPECT_EQ(emu.device.Mode(), TEmuMode::Programming);
  // The emulator cuts the connection, and the collector must close its link on its own.
  emu.line.DropClient();
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsClosed; }));
}

}  // namespace zrx

namespace zrx {

// The emulator may be closed while a client is still on the line, as a device switched off.
TEST(EmulatorTcp, ClosesWithAClientConnectedAndTheClientSeesTheHangUp) {
  // The client is declared outside the block, so it outlives the emulator.
  QTcpSocket client;
  {
    TTcpDevice emu;
    client.connectToHost(QHostAddress::LocalHost, emu.line.Port());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Waits until the device is in working mode and the client has bytes, so the connection was
    // fully served before the close.
    ASSERT_TRUE(test::WaitFor([&] { return emu.device.Mode() == TEmuMode::Working && client.bytesAvailable() > 0; }));
  }
  ASSERT_TRUE(test::WaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
  // The test has no running event loop, so this runs any deleteLater queued during the close
  // before the test ends.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace zrx
