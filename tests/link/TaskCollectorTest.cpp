/*
 * Tests the task collector's scheduling and link life cycle against the emulator on a
 * pseudo-terminal, with time advanced by hand through TManualTimers. Tasks run one at a time from
 * a queue, and each handles incoming frames until it is done, fails by attempts or time-out, or
 * throws. The tests check the log lines, state callbacks and signals that each outcome produces.
 * Disconnecting first leaves programming mode, with a short time-out on a silent device, and a
 * silence watch closes a link that stops sending.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "link/ComProvider.h"
#include "link/TaskCollector.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/link/Termios2Probe.h"

namespace zrx {

using namespace test;

namespace {

// Display names of the built-in enter and leave tasks, as they appear in the start and done log
// lines.
const QString kEnterName = QStringLiteral("вход в режим программирования");
const QString kLeaveName = QStringLiteral("выход из режима программатора");

// A collector on manual time, connected to the emulator on a pseudo-terminal.
struct TRig {
  // Members are initialised in declaration order, so emu and clock already exist when the
  // collector takes the clock and the emulator's path.
  explicit TRig(TEmuOptions options = {}) : emu(options), collector(ctSerial, kOutCapacityNormal, nullptr, clock), log(collector) {
    collector.SetPortName(emu.path);
  }
  bool Connect() { return collector.ConnectLink() && WaitFor([&] { return collector.LinkState() == lsActive; }); }
  bool EnterProgMode() {
    if (!Connect()) return false;
    collector.AddTask(std::make_unique<TStartProgMode>(0));
    // Done once the collector reports programming mode and is no longer busy.
    return WaitFor([&] { return collector.InProgMode() && !collector.Busy(); });
  }
  // Invitations answered with a request that the device does not know.
  static std::unique_ptr<TFnTask> Idle(const QString& name, int maxAttempts = TProgTask::kDefaultMaxAttempts) {
    return std::make_unique<TFnTask>(
        name,
        [](TFnTask& t, const TPacket& f, TOutFrame& out, QString&, bool isLast) {
          // Replies only to an invitation flagged as last, using command 0xEE, which later tests
          // count on the device. It never touches attempts, so the task keeps continuing until its
          // attempt limit runs out.
          if (f.Command() == fcProgMode && isLast) MakeSimplePacket(out, t.start, 0xEE, 0);
          return trContinue;
        },
        maxAttempts);
  }
  // Done after this many invitations.
  static std::unique_ptr<TFnTask> After(const QString& name, int invitations) {
    return std::make_unique<TFnTask>(name, [invitations](TFnTask& t, const TPacket& f, TOutFrame&, QString&, bool) {
      // TFnTask increments calls before this runs. With invitations = 3, the task finishes on the
      // third handled frame if that frame is an invitation, and otherwise on the next invitation.
      return f.Command() == fcProgMode && t.calls >= invitations ? trDone : trContinue;
    });
  }

  TPtyDevice emu;
  TManualTimers clock;
  TTaskCollector collector;
  TLogSink log;
};

}  // namespace

TEST(TaskCollector, EntersProgrammingModeWithLogLines) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  EXPECT_EQ(rig.emu.device.Mode(), TEmuMode::Programming);
  // A named task logs one start line ending in an ellipsis and one done line ending in a full
  // stop.
  EXPECT_EQ(rig.log.lines, (QStringList{QStringLiteral("Запуск: ") + kEnterName + QStringLiteral("..."),
                                        QStringLiteral("Готово: ") + kEnterName + u'.'}));
}

TEST(TaskCollector, QueuedTaskStartsOnlyAfterTheRunningOneFinishes) {
  TRig rig;
  int starts = 0, empties = 0;
  QObject::connect(&rig.collector, &TTaskCollector::QueueStart, [&] { ++starts; });
  QObject::connect(&rig.collector, &TTaskCollector::QueueEmpty, [&] { ++empties; });
  ASSERT_TRUE(rig.Connect());
  rig.collector.AddTask(std::make_unique<TStartProgMode>(0));
  auto second = TRig::After(QStringLiteral("второе"), 3);
  TFnTask* b = second.get();
  rig.collector.AddTask(std::move(second));
  // Added while the start task is running, the second task waits in the queue and has not seen a
  // frame yet.
  EXPECT_EQ(b->state, tsQueued);
  EXPECT_EQ(b->calls, 0);
  ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
  EXPECT_EQ(rig.log.lines, (QStringList{QStringLiteral("Запуск: ") + kEnterName + QStringLiteral("..."),
                                        QStringLiteral("Готово: ") + kEnterName + u'.',
                                        QStringLiteral("Запуск: второе..."), QStringLiteral("Готово: второе.")}));
  // A single QueueStart and a single QueueEmpty for the whole batch show the queue did not drain
  // between the two tasks.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(empties, 1);
}

TEST(TaskCollector, NamelessTaskLogsOnlyWhatItsCallbackSupplies) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.log.lines.clear();
  // An empty name and a name made of blanks both count as nameless, so neither logs a start or
  // done line.
  for (const QString& name : {QString(), QStringLiteral("   ")}) {
    rig.collector.AddTask(TRig::After(name, 1));
    ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
  }
  EXPECT_TRUE(rig.log.lines.isEmpty());
  // The callback may fill in the message on tsDone, and that text becomes the only log line.
  rig.collector.AddTask(TRig::After(QString(), 1), [](TProgTask&, TTaskState s, QString& m) {
    if (s == tsDone) m = QStringLiteral("Серийный номер: 0042");
  });
  ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
  EXPECT_EQ(rig.log.lines, QStringList{QStringLiteral("Серийный номер: 0042")});
}

TEST(TaskCollector, TaskWithoutProgressFailsAfterItsAttemptLimit) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  // Idle never resets attempts, so every frame counts toward the limit of 3.
  auto task = TRig::Idle(QStringLiteral("чтение"), 3);
  TTaskState last = tsQueued;
  rig.collector.AddTask(std::move(task), [&](TProgTask& x, TTaskState s, QString&) {
    last = s;
    if (s == tsFailed) {
      EXPECT_EQ(static_cast<TFnTask&>(x).calls, 4);  // the fourth frame is one too many
    }
  });
  ASSERT_TRUE(WaitFor([&] { return last == tsFailed; }));
  EXPECT_TRUE(rig.log.lines.contains(QStringLiteral("Ошибка: Истекло количество попыток выполнить команду (чтение)")));
  // The requests did reach the device, once per answered invitation.
  EXPECT_GE(rig.emu.device.requestCounts[0xEE], 1);
}

TEST(TaskCollector, ProgressResetsTheAttemptCount) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  // A limit of 2 would fail long before ten frames, unless the handler resets attempts on each
  // one.
  auto task = std::make_unique<TFnTask>(
      QStringLiteral("долгое"),
      [](TFnTask& t, const TPacket&, TOutFrame&, QString&, bool) {
        t.attempts = 0;  // every frame is progress
        return t.calls >= 10 ? trDone : trContinue;
      },
      2);
  rig.collector.AddTask(std::move(task));
  ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
  EXPECT_TRUE(rig.log.lines.contains(QStringLiteral("Готово: долгое.")));
}

TEST(TaskCollector, SilentDeviceFailsTheTaskOnTimeOut) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.emu.line.SetSilent(true);
  Spin(30);
  rig.collector.AddTask(TRig::Idle(QStringLiteral("ожидание")));
  // The task time-out here is 6000 ms. One millisecond short of it the task still runs, and at
  // 6000 it fails.
  rig.clock.Advance(5999);
  EXPECT_TRUE(rig.collector.Busy());
  rig.clock.Advance(1);
  EXPECT_FALSE(rig.collector.Busy());
  EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Ошибка: истекло время ожидания ответа на команду (ожидание)"));
  EXPECT_NE(rig.collector.LinkState(), lsClosed);  // the silence watch has not run out yet
}

TEST(TaskCollector, SilenceWatchDisconnectsAQuietDevice) {
  TRig rig;
  ASSERT_TRUE(rig.Connect());
  // Frames keep the watch from running out.
  rig.clock.Advance(15000);
  Spin(50);
  // Together the two advances pass the 20000 ms serial interval. The link survives only because
  // the watch restarted in between.
  rig.clock.Advance(15000);
  EXPECT_NE(rig.collector.LinkState(), lsClosed);
  Spin(50);  // the watch restarts now, with the last frames
  rig.emu.line.SetSilent(true);
  Spin(50);
  // With the line silent, the watch closes the link exactly 20000 ms after its last restart.
  rig.clock.Advance(19999);
  EXPECT_NE(rig.collector.LinkState(), lsClosed);
  rig.clock.Advance(1);
  EXPECT_EQ(rig.collector.LinkState(), lsClosed);
  const QString name = rig.emu.path.mid(5);  // "pts/N"
  EXPECT_EQ(rig.log.lines.last(), name + QStringLiteral(" не подает признаков активности"));
}

TEST(TaskCollector, RequestDisconnectLeavesProgrammingModeBeforeClosing) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.collector.AddTask(TRig::Idle(QStringLiteral("прерванное")));
  std::vector<int> states;
  QObject::connect(&rig.collector, &TTaskCollector::LinkStateChanged, [&](int s) { states.push_back(s); });
  // A task is still queued, yet the collector turns to closing at once and runs the leave task
  // first. The device ends up back in working mode.
  rig.collector.RequestDisconnect();
  EXPECT_EQ(rig.collector.LinkState(), lsClosing);
  ASSERT_TRUE(WaitFor([&] { return rig.collector.LinkState() == lsClosed; }));
  EXPECT_EQ(rig.emu.device.Mode(), TEmuMode::Working);
  EXPECT_EQ(rig.log.Count(QStringLiteral("Запуск: ") + kLeaveName + QStringLiteral("...")), 1);
  EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Готово: ") + kLeaveName + u'.');
  // LinkStateChanged fires exactly once for closing and once for closed.
  EXPECT_EQ(states, (std::vector<int>{lsClosing, lsClosed}));
  EXPECT_FALSE(rig.collector.InProgMode());
}

TEST(TaskCollector, RequestDisconnectGivesUpOnADeviceThatStaysInProgrammingMode) {
  TRig rig;
  // The emulator ignores leave requests, so the leave task fails by attempts and the link closes
  // anyway.
  rig.emu.device.ignoreLeave = true;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.collector.RequestDisconnect();
  ASSERT_TRUE(WaitFor([&] { return rig.collector.LinkState() == lsClosed; }));
  EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Ошибка: Истекло количество попыток выполнить команду (") + kLeaveName + u')');
  const int leaves = rig.emu.device.requestCounts[fcLeaveProgMode];
  EXPECT_GE(leaves, 1);
  EXPECT_LE(leaves, 4);
}

TEST(TaskCollector, RequestDisconnectToASilentDeviceClosesAfterTheShortTimeOut) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.emu.line.SetSilent(true);
  Spin(30);
  rig.collector.RequestDisconnect();
  // On a silent device the leave waits at most 1050 ms, far shorter than a task time-out. No leave
  // request is sent, because no invitation ever arrives.
  rig.clock.Advance(1049);
  EXPECT_EQ(rig.collector.LinkState(), lsClosing);
  rig.clock.Advance(1);
  EXPECT_EQ(rig.collector.LinkState(), lsClosed);
  EXPECT_EQ(rig.emu.device.requestCounts[fcLeaveProgMode], 0);
}

TEST(TaskCollector, WorkingFrameStillInFlightDoesNotCountAsLeaving) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.emu.line.SetSilent(true);
  Spin(30);
  rig.collector.RequestDisconnect();
  // Receive injects frames straight into the link, bypassing the silent emulator.
  const auto working = BuildFrame(fcIdle, std::vector<uint8_t>{0, 1, 0, 0});
  rig.collector.Link().Receive(working);  // sent before the device saw any leave request
  // A working frame that arrives before the leave request has gone out proves nothing, so the link
  // stays in closing.
  EXPECT_EQ(rig.collector.LinkState(), lsClosing);
  rig.collector.Link().Receive(BuildFrame(fcProgMode, std::vector<uint8_t>{0}));  // answered with 8F
  rig.collector.Link().Receive(working);
  // Once the leave request has been sent, a working frame confirms the device has left programming
  // mode.
  EXPECT_EQ(rig.collector.LinkState(), lsClosed);
  EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Готово: ") + kLeaveName + u'.');
}

TEST(TaskCollector, RequestDisconnectOutsideProgrammingModeClosesAtOnce) {
  TRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.collector.RequestDisconnect();
  // Outside programming mode there is nothing to leave, so the link closes at once with no log
  // line.
  EXPECT_EQ(rig.collector.LinkState(), lsClosed);
  EXPECT_TRUE(rig.log.lines.isEmpty());
}

TEST(TaskCollector, ClosedLinkDispatchesNothingAndRefusesNewTasks) {
  TRig rig;
  rig.emu.line.SetSilent(true);
  // The link is connected but silent, so the queued task never receives an invitation and only
  // Disconnect decides its fate.
  ASSERT_TRUE(rig.collector.ConnectLink());
  int calls = 0;
  auto counting = [&calls](const QString& name) {
    return std::make_unique<TFnTask>(name, [&calls](TFnTask&, const TPacket&, TOutFrame&, QString&, bool) {
      ++calls;
      return trContinue;
    });
  };
  const auto invite = BuildFrame(fcProgMode, std::vector<uint8_t>{0});
  EXPECT_TRUE(rig.collector.AddTask(counting(QStringLiteral("до"))));
  rig.collector.Disconnect();
  rig.collector.Link().Receive(invite);
  // Disconnect drops the queued task without calling its handler, and a later frame reaches
  // nothing.
  EXPECT_EQ(calls, 0);
  std::vector<TTaskState> states;
  // On a closed link, AddTask returns false, reports tsFailed to the callback at once, and logs
  // the reason, leaving the queue empty.
  EXPECT_FALSE(rig.collector.AddTask(counting(QStringLiteral("после")),
                                     [&](TProgTask&, TTaskState s, QString&) { states.push_back(s); }));
  EXPECT_EQ(states, std::vector<TTaskState>{tsFailed});
  EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Ошибка: нет подключения к устройству (после)"));
  EXPECT_EQ(rig.collector.QueueSize(), 0u);
  rig.collector.Link().Receive(invite);
  EXPECT_EQ(calls, 0);
}

TEST(TaskCollector, TaskQueuedWhileOpeningIsDroppedWhenTheOpenFails) {
  // The dialog queues the radio search as soon as the link says "connected", before the port
  // has actually opened.
  TManualTimers clock;
  TTaskCollector c(ctRadio, kOutCapacityNormal, nullptr, clock);
  TLogSink log(c);
  c.SetPortName(QStringLiteral("/dev/zrx-no-such-port"));
  QObject::connect(&c, &TTaskCollector::LinkStateChanged, [&](int s) {
    // This task is added during ConnectLink itself, before the open fails.
    if (s == lsConnected) c.AddTask(TRig::Idle(QStringLiteral("поиск устройства")));
  });
  EXPECT_FALSE(c.ConnectLink());
  EXPECT_EQ(c.LinkState(), lsClosed);
  // The failed open clears the task that was added midway and leaves no current task.
  EXPECT_EQ(c.QueueSize(), 0u);
  EXPECT_EQ(c.CurrentTask(), nullptr);
  log.lines.clear();
  clock.Advance(60000);  // neither a time-out nor the silence watch is left running
  EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(u'\n').toStdString();
}

TEST(TaskCollector, PacedTaskIgnoresInvitationsUntilItsIntervalOrAReply) {
  TRig rig;
  rig.emu.line.SetSilent(true);
  ASSERT_TRUE(rig.collector.ConnectLink());
  auto task = TRig::Idle(QStringLiteral("чтение Flash"));
  // With pacing of 1000 ms, after a request the task skips invitations until the interval passes
  // or a frame that is not an invitation arrives.
  task->SetPacing(1000);
  TFnTask* t = task.get();
  rig.collector.AddTask(std::move(task));
  const auto invite = BuildFrame(fcProgMode, std::vector<uint8_t>{0});
  const auto reply = BuildFrame(0x91, std::vector<uint8_t>{1, 2});
  rig.collector.Link().Receive(invite);
  EXPECT_EQ(t->calls, 1);
  EXPECT_TRUE(t->requestSent);
  rig.collector.Link().Receive(invite);
  EXPECT_EQ(t->calls, 1);
  rig.clock.Advance(1000);
  // Once 1000 ms have passed, the next invitation is handled and starts a new interval.
  rig.collector.Link().Receive(invite);
  EXPECT_EQ(t->calls, 2);
  rig.collector.Link().Receive(invite);
  EXPECT_EQ(t->calls, 2);
  // A frame that is not an invitation is handled at once, even inside the interval.
  rig.collector.Link().Receive(reply);
  EXPECT_EQ(t->calls, 3);
}

TEST(TaskCollector, CallbackMayDisconnectWhileItsTaskFinishes) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  // With a single attempt the task fails quickly, and its callback disconnects while the engine is
  // still finishing it.
  rig.collector.AddTask(TRig::Idle(QStringLiteral("сбой"), 1), [&](TProgTask&, TTaskState s, QString&) {
    if (s == tsFailed) rig.collector.Disconnect();
  });
  rig.collector.AddTask(TRig::Idle(QStringLiteral("следующее")));
  ASSERT_TRUE(WaitFor([&] { return rig.collector.LinkState() == lsClosed; }));
  EXPECT_EQ(rig.collector.QueueSize(), 0u);
  // The disconnect empties the queue before the next task can start.
  EXPECT_FALSE(rig.log.lines.contains(QStringLiteral("Запуск: следующее...")));
}

TEST(TaskCollector, ReplyThatIsTooShortFailsTheTaskWithoutReadingPastIt) {
  TRig rig;
  ASSERT_TRUE(rig.EnterProgMode());
  rig.collector.AddTask(std::make_unique<TFnTask>(QStringLiteral("разбор"),
                                                  [](TFnTask&, const TPacket& f, TOutFrame&, QString&, bool) {
                                                    // The out-of-range read throws, and the engine turns
                                                    // that into a failure of this task instead of
                                                    // letting it escape.
                                                    f.Reader().U32At(200);  // beyond any frame
                                                    return trDone;
                                                  }));
  ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
  EXPECT_TRUE(rig.log.lines.last().startsWith(QStringLiteral("Ошибка: ")));
  EXPECT_TRUE(rig.log.lines.last().endsWith(QStringLiteral("(разбор)")));
}

TEST(TaskCollector, ThrowingOwnerCodeFailsItsTaskAndTheEngineCarriesOn) {
  // Owner code may throw from the callback at queued, running or done, or from Started. Each case
  // lists the states the callback sees.
  enum TWhere { kQueued, kRunning, kDone, kStarted };
  const struct {
    TWhere where;
    std::vector<TTaskState> seen;  // what the callback is told, in order
  } cases[] = {
      {kQueued, {tsQueued, tsFailed}},
      {kRunning, {tsQueued, tsRunning, tsFailed}},
      {kDone, {tsQueued, tsRunning, tsDone, tsFailed}},
      {kStarted, {tsQueued, tsRunning, tsFailed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.where));
    TRig rig;
    ASSERT_TRUE(rig.EnterProgMode());
    auto task = TRig::After(QStringLiteral("хрупкое"), 2);
    if (c.where == kStarted) task->started = [] { throw std::runtime_error("сбой"); };
    std::vector<TTaskState> seen;
    const bool queued = rig.collector.AddTask(std::move(task), [&](TProgTask&, TTaskState s, QString&) {
      seen.push_back(s);
      const bool now = (c.where == kQueued && s == tsQueued) || (c.where == kRunning && s == tsRunning) ||
                       (c.where == kDone && s == tsDone);
      if (now) throw std::runtime_error("сбой");
    });
    // Throwing at tsQueued makes AddTask itself return false.
    EXPECT_EQ(queued, c.where != kQueued);
    ASSERT_TRUE(WaitFor([&] { return rig.collector.QueueSize() == 0; }));
    // Every throw ends with tsFailed reported to the callback, even when tsDone was already
    // reported.
    EXPECT_EQ(seen, c.seen);
    // The exception text becomes the log message, followed by the task name in parentheses.
    EXPECT_EQ(rig.log.lines.last(), QStringLiteral("Ошибка: сбой (хрупкое)"));
    EXPECT_FALSE(rig.log.lines.contains(QStringLiteral("Готово: хрупкое.")));
    // Neither the scheduler nor the frame dispatch is left stuck.
    rig.collector.AddTask(TRig::After(QStringLiteral("следующее"), 2));
    EXPECT_TRUE(WaitFor([&] { return rig.log.lines.contains(QStringLiteral("Готово: следующее.")); }));
  }
}

TEST(TaskCollector, ReconnectReopensThePortAtTheNewSpeed) {
  TRig rig;
  ASSERT_TRUE(rig.Connect());
  auto& com = static_cast<TComProvider&>(rig.collector.Link().Provider());
  // Serial links open at 10416 by default. Reconnect must reopen the same provider's port at the
  // new speed.
  EXPECT_EQ(ActualOutputSpeed(static_cast<int>(com.Port().handle())), 10416);
  rig.collector.SetSpeed(250000);
  ASSERT_TRUE(rig.collector.Reconnect());
  EXPECT_EQ(ActualOutputSpeed(static_cast<int>(com.Port().handle())), 250000);
  EXPECT_EQ(rig.collector.LinkState(), lsActive);
}

TEST(TaskCollector, SettingsTables) {
  // Connection types 4 and 7 are refused with std::invalid_argument, carrying the message checked
  // below.
  EXPECT_THROW(TTaskCollector(4, 24), std::invalid_argument);
  try {
    TTaskCollector c(7, 24);
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unsupported connect type");
  }
  struct {
    TConnectionType type;
    int kind, speed;
  } speeds[] = {{ctSerial, 0, 10416}, {ctRadio, 0, 10416}, {ctSerial, 14, 10416}, {ctRadio, 14, 38400}};
  for (const auto& s : speeds) EXPECT_EQ(LinkSpeed(s.type, s.kind), s.speed);
  // Ethernet time-outs are clamped to the range of 2 to 250 seconds.
  const std::pair<int, int> clamps[] = {{-5, 2}, {2, 2}, {3, 3}, {100, 100}, {249, 249}, {250, 250}, {1000, 250}};
  for (auto [in, out] : clamps) EXPECT_EQ(ClampEthernetTimeoutSec(in), out) << in;
  TTaskCollector eth(ctEthernet, 24);
  EXPECT_EQ(eth.ActivityIntervalMs(), 100000);
  eth.SetEthernetTimeoutSec(1);
  // The ethernet silence interval is 100000 ms by default. A 1 s setting clamps to 2 s and gives
  // 2000 ms, while serial keeps 20000 ms.
  EXPECT_EQ(eth.ActivityIntervalMs(), 2000);
  TTaskCollector ser(ctSerial, 24);
  EXPECT_EQ(ser.ActivityIntervalMs(), 20000);
}

}  // namespace zrx
