/*
 * Tests TDAO, which opens a transport, reports link state and errors through callbacks, and passes
 * received bytes through its frame scanner to OnPacket. Each test sets its handlers before Connect
 * or Receive, because the lambdas capture local vectors by reference. Tests that use a TPtyDevice
 * give its path to SetAddress before Connect. Others call Receive directly with no connection, so
 * frame dispatch is checked apart from the transport.
 */
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <stdexcept>

#include "link/ComProvider.h"
#include "link/DAO.h"
#include "tests/link/LinkTestSupport.h"

namespace zrx {

using namespace test;

// Connect sets lsConnected at once, but lsActive comes only once frames arrive. Close then passes
// through lsClosing to lsClosed.
TEST(DAO, StatesFollowConnectFirstBytesAndClose) {
  TPtyDevice emu;
  TDAO dao(TTransportKind::Serial);
  std::vector<TLinkState> states;
  dao.OnLinkState = [&](TLinkState s) { states.push_back(s); };
  int frames = 0;
  dao.OnPacket = [&](const TPacket&, bool) { ++frames; };
  EXPECT_EQ(dao.LinkState(), lsClosed);
  dao.SetAddress(emu.path);
  ASSERT_TRUE(dao.Connect());
  EXPECT_EQ(dao.LinkState(), lsConnected);
  // Waits for a third frame, so the link has had time to turn active.
  ASSERT_TRUE(WaitFor([&] { return frames > 2; }));
  EXPECT_EQ(dao.LinkState(), lsActive);
  dao.Close();
  EXPECT_EQ(dao.LinkState(), lsClosed);
  // The starting lsClosed is never reported through OnLinkState, so the recorded list begins with
  // lsConnected.
  EXPECT_EQ(states, (std::vector<TLinkState>{lsConnected, lsActive, lsClosing, lsClosed}));
  EXPECT_FALSE(dao.Provider().IsOpen());
}

TEST(DAO, ConnectOnALinkThatIsNotClosedLeavesTheTransportAlone) {
  TPtyDevice emu;
  TDAO dao(TTransportKind::Serial);
  QStringList errors;
  dao.OnLinkError = [&](const QString& e) { errors << e; };
  dao.SetAddress(emu.path);
  ASSERT_TRUE(dao.Connect());
  // A second opening of the same port would fail with "already open".
  EXPECT_TRUE(dao.Connect());
  // No error and a port still open show that the second Connect returned true without reopening
  // the port.
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_TRUE(dao.Provider().IsOpen());
}

// Each case gets a fresh TDAO. The check is a prefix match, so the message may carry more text
// after it. The temporary file is a path that exists but is not a serial port. Its expected text
// names only the part after the last '/': "/tmp/x.abc" gives "x.abc".
TEST(DAO, FailedConnectReportsOnceWithContextAndStaysClosed) {
  QTemporaryFile plain;
  ASSERT_TRUE(plain.open());
  struct TCase {
    QString path;
    QString text;
  } cases[] = {
      {QStringLiteral("/dev/zrx-no-such-port"),
       QStringLiteral("Не удалось подключиться к устройству: Ошибка подключения к zrx-no-such-port: Невозможно открыть порт!")},
      {plain.fileName(), QStringLiteral("Не удалось подключиться к устройству: Ошибка подключения к %1: Задан не COM-порт")
                             .arg(plain.fileName().mid(plain.fileName().lastIndexOf(u'/') + 1))},
  };
  for (const TCase& c : cases) {
    TDAO dao(TTransportKind::Serial);
    QStringList errors;
    dao.OnLinkError = [&](const QString& e) { errors << e; };
    dao.SetAddress(c.path);
    EXPECT_FALSE(dao.Connect());
    EXPECT_EQ(dao.LinkState(), lsClosed);
    // A failed Connect must report exactly one error.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(c.text)) << errors[0].toStdString();
  }
}

TEST(DAO, HandlerThatReconnectsStopsTheScanOfTheOldBuffer) {
  // A frame handler may empty the buffer (a new connection): the rest of the batch is stale.
  TPtyDevice emu;
  TDAO dao(TTransportKind::Serial);
  dao.SetAddress(emu.path);
  ASSERT_TRUE(dao.Connect());
  int frames = 0;
  dao.OnPacket = [&](const TPacket&, bool) {
    ++frames;
    dao.Close();
    dao.Connect();
  };
  // Two frames back to back in one batch: command 0x80 with one data byte, then 0x8B with two.
  const std::vector<uint8_t> two = [] {
    auto a = BuildFrame(0x80, std::vector<uint8_t>{0});
    auto b = BuildFrame(0x8B, std::vector<uint8_t>{1, 2});
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }();
  // The handler closes and reconnects on the first frame. One call and a scanner fill of 0 show
  // the buffer was emptied and the second frame dropped.
  dao.Receive(two);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(dao.Scanner().Fill(), 0u);
}

TEST(DAO, HandlerThatThrowsNeitherEscapesNorStallsLaterBatches) {
  TDAO dao(TTransportKind::Serial);
  QStringList errors;
  dao.OnLinkError = [&](const QString& e) { errors << e; };
  std::vector<uint8_t> cmds;
  dao.OnPacket = [&](const TPacket& p, bool) {
    cmds.push_back(p.Command());
    if (p.Command() == 0x80) throw std::runtime_error("сбой разбора");
  };
  // The exception from the handler is caught inside Receive and turned into a single link error.
  EXPECT_NO_THROW(dao.Receive(BuildFrame(0x80, std::vector<uint8_t>{0})));
  EXPECT_EQ(errors, QStringList{QStringLiteral("Ошибка обработки кадра: сбой разбора")});
  // A later batch is still dispatched, so the throw left dispatch able to run again.
  dao.Receive(BuildFrame(0x8B, std::vector<uint8_t>{1}));
  EXPECT_EQ(cmds, (std::vector<uint8_t>{0x80, 0x8B}));
}

TEST(DAO, NestedBatchesKeepTheirOrder) {
  // A handler that runs an event loop can see the next batch arrive inside it.
  TDAO dao(TTransportKind::Serial);
  std::vector<uint8_t> cmds;
  const auto a = BuildFrame(0x80, std::vector<uint8_t>{0});
  const auto b = BuildFrame(0x8B, std::vector<uint8_t>{1});
  const auto c = BuildFrame(0x87, std::vector<uint8_t>{2});
  bool nested = false;
  dao.OnPacket = [&](const TPacket& p, bool) {
    cmds.push_back(p.Command());
    if (!nested) {
      nested = true;
      // The nested batch arrives while frame 0x80 is being handled. The expected order shows 0x87
      // is dispatched only after 0x8B, the rest of the outer batch. The nested flag limits this to
      // one nesting.
      dao.Receive(c);
    }
  };
  auto ab = a;
  ab.insert(ab.end(), b.begin(), b.end());
  dao.Receive(ab);
  EXPECT_EQ(cmds, (std::vector<uint8_t>{0x80, 0x8B, 0x87}));
}

}  // namespace zrx
