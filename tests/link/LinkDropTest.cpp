// A link that closes from below (the peer hangs up) ends the session as Disconnect would: the
// next connection starts clean, with nothing of the old one left to answer its frames.
#include <gtest/gtest.h>

#include "link/TaskCollector.h"
#include "tests/link/LinkTestSupport.h"
#include "tools/emu/EmuTcp.h"

namespace zrx {

using namespace test;

namespace {

struct TTcpRig {
  TTcpRig() : line(device, TEmuOptions{}), collector(ctEthernet, kOutCapacityNormal, nullptr, clock), log(collector) {
    QString error;
    if (!line.Listen(0, error)) ADD_FAILURE() << error.toStdString();
    collector.SetEthernetAddress(QStringLiteral("127.0.0.1"), QString::number(line.Port()));
  }
  bool EnterProgMode() {
    if (!collector.ConnectLink() || !WaitFor([&] { return collector.LinkState() == lsActive; })) return false;
    collector.AddTask(std::make_unique<TStartProgMode>(0));
    return WaitFor([&] { return collector.InProgMode() && !collector.CurrentTask(); });
  }

  TEmuDevice device;
  TEmuTcp line;
  TManualTimers clock;
  TTaskCollector collector;
  TLogSink log;
};

}  // namespace

TEST(LinkDrop, PeerHangingUpEndsTheSessionAndTheNextOneStartsClean) {
  enum TMoment { kTaskWaits, kLeavePending };
  for (const TMoment moment : {kTaskWaits, kLeavePending}) {
    SCOPED_TRACE(static_cast<int>(moment));
    TTcpRig rig;
    ASSERT_TRUE(rig.EnterProgMode());
    int staleCalls = 0;
    if (moment == kTaskWaits) {
      // Answers every invitation with a request the device does not know, as a write
      // waiting for its next block would keep the device busy.
      rig.collector.AddTask(std::make_unique<TFnTask>(
          QStringLiteral("запись в память устройства"),
          [&staleCalls](TFnTask& t, const TPacket& f, TOutFrame& out, QString&, bool isLast) {
            ++staleCalls;
            if (f.Command() == fcProgMode && isLast) MakeSimplePacket(out, t.start, 0xEE, 0);
            return trContinue;
          }));
      ASSERT_TRUE(WaitFor([&] { return staleCalls > 0; }));
    } else {
      // A quiet device keeps the leave request waiting for its invitation.
      rig.line.SetSilent(true);
      Spin(30);
      rig.collector.RequestDisconnect();
      ASSERT_TRUE(rig.collector.ClosePending());
      ASSERT_EQ(rig.collector.LinkState(), lsClosing);
    }

    rig.line.DropClient();
    ASSERT_TRUE(WaitFor([&] { return rig.collector.LinkState() == lsClosed; }));
    EXPECT_EQ(rig.collector.QueueSize(), 0u);
    EXPECT_EQ(rig.collector.CurrentTask(), nullptr);
    EXPECT_FALSE(rig.collector.InProgMode());
    EXPECT_FALSE(rig.collector.ClosePending());
    // No time-out, pacing or silence watch of the dead session is left to fire.
    const QStringList before = rig.log.lines;
    rig.clock.Advance(300000);
    EXPECT_EQ(rig.log.lines, before);
    auto late = std::make_unique<TFnTask>(QStringLiteral("после обрыва"),
                                          [](TFnTask&, const TPacket&, TOutFrame&, QString&, bool) { return trDone; });
    EXPECT_FALSE(rig.collector.AddTask(std::move(late)));

    // The next connection runs its own opening first; nothing stale answers its frames.
    const int calls = staleCalls;
    const int leaves = rig.device.requestCounts[fcLeaveProgMode];
    rig.line.SetSilent(false);
    ASSERT_TRUE(rig.EnterProgMode()) << rig.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(rig.device.Mode(), TEmuMode::Programming);
    Spin(50);
    EXPECT_EQ(staleCalls, calls);
    EXPECT_EQ(rig.device.requestCounts[fcLeaveProgMode], leaves);
  }
}

}  // namespace zrx
