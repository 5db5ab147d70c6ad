// zrx-emu as users run it: a separate program on a pseudo-terminal or a TCP port.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <QProcess>
#include <algorithm>

#include "link/TaskCollector.h"
#include "tests/link/LinkTestSupport.h"
#include "tools/emu/EmuSignals.h"

namespace zrx {

using namespace test;

namespace {

// Starts zrx-emu with these switches and returns where it listens ("" on failure).
QString StartEmu(QProcess& p, const QStringList& args) {
  // ZRX_BIN_DIR must name the directory holding the built zrx-emu program.
  const QString bin = qEnvironmentVariable("ZRX_BIN_DIR") + QStringLiteral("/zrx-emu");
  p.start(bin, args);
  if (!p.waitForStarted(5000)) return {};
  // The first line the program prints is where it listens; the helper waits up to 5 s for it.
  if (!WaitFor([&] { return p.canReadLine(); }, 5000)) return {};
  return QString::fromUtf8(p.readLine()).trimmed();
}

void Stop(QProcess& p) {
  // terminate only asks the program to end; kill follows if it is still running after 3 s.
  p.terminate();
  if (!p.waitForFinished(3000)) p.kill();
}

// Connects, enters programming mode, then leaves it through RequestDisconnect.
void EnterAndLeave(TTaskCollector& c, TLogSink& log) {
  ASSERT_TRUE(c.ConnectLink());
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsActive; }));
  // Both callers start the emulator with --address 5, the same number passed here.
  c.AddTask(std::make_unique<TStartProgMode>(5));
  ASSERT_TRUE(WaitFor([&] { return c.InProgMode(); }, 10000)) << log.lines.join(u'\n').toStdString();
  c.RequestDisconnect();
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsClosed; }, 10000));
  // The last log line must be the message that reports leaving programming mode; the whole log is
  // printed on failure.
  EXPECT_EQ(log.lines.last(), QStringLiteral("Готово: выход из режима программатора.")) << log.lines.join(u'\n').toStdString();
}

}  // namespace

TEST(EmuProgram, ServesTcpOnLoopback) {
  QProcess emu;
  const QString where = StartEmu(emu, {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("5")});
  ASSERT_TRUE(where.startsWith(QStringLiteral("TCP 127.0.0.1:"))) << where.toStdString();
  TTaskCollector c(ctEthernet, kOutCapacityNormal);
  TLogSink log(c);
  c.SetEthernetAddress(QStringLiteral("127.0.0.1"), where.section(u':', 1));
  EnterAndLeave(c, log);
  Stop(emu);
}

TEST(EmuProgram, ServesAPseudoTerminalAtLineSpeedDespiteFaults) {
  // Noise, broken sums, frames in pieces and bursts of invitations, paced like a real line.
  QProcess emu;
  // The baud rate paces output like a real line. The fault switches add noise, broken sums, split
  // frames and invitation bursts, all drawn from a fixed --seed.
  const QString where = StartEmu(emu, {QStringLiteral("--address"), QStringLiteral("5"), QStringLiteral("--baud"),
                                       QStringLiteral("10416"), QStringLiteral("--noise"), QStringLiteral("0.3"),
                                       QStringLiteral("--bad-checksum"), QStringLiteral("0.2"), QStringLiteral("--split"),
                                       QStringLiteral("--invite-burst"), QStringLiteral("3"), QStringLiteral("--seed"),
                                       QStringLiteral("7")});
  ASSERT_TRUE(where.startsWith(QStringLiteral("PTY /dev/pts/"))) << where.toStdString();
  TTaskCollector c(ctSerial, kOutCapacityNormal);
  TLogSink log(c);
  // mid(4) strips "PTY " and leaves the device path, such as /dev/pts/3.
  c.SetPortName(where.mid(4));
  EnterAndLeave(c, log);
  Stop(emu);
}

TEST(EmuProgram, EndsCleanlyOnTerminationSignals) {
  // Each signal gets a fresh process; SCOPED_TRACE names the signal in any failure.
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    QProcess emu;
    const QString where = StartEmu(emu, {QStringLiteral("--tcp"), QStringLiteral("0")});
    ASSERT_TRUE(where.startsWith(QStringLiteral("TCP "))) << where.toStdString();
    // ::kill sends the exact signal, where QProcess::terminate would always send SIGTERM.
    ASSERT_EQ(::kill(static_cast<pid_t>(emu.processId()), signal), 0);
    ASSERT_TRUE(emu.waitForFinished(15000));
    // Left through its event loop, not killed by the signal.
    EXPECT_EQ(emu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(emu.exitCode(), 0);
  }
}

TEST(EmuSignals, SignalsArriveThroughTheEventLoop) {
  TEmuSignals relay({SIGUSR1, SIGUSR2});
  ASSERT_TRUE(relay.IsActive());
  std::vector<int> seen;
  QObject::connect(&relay, &TEmuSignals::Raised, [&](int s) { seen.push_back(s); });
  // pthread_kill aims the signals at this thread.
  ASSERT_EQ(::pthread_kill(::pthread_self(), SIGUSR1), 0);
  ASSERT_EQ(::pthread_kill(::pthread_self(), SIGUSR2), 0);
  EXPECT_TRUE(seen.empty());  // only the event loop hands them on
  ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }));
  // Sorted because the test does not fix the order in which the two signals are handed on.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int>{SIGUSR1, SIGUSR2}));
}

TEST(EmuProgram, RefusesBadSwitches) {
  // Each argument list holds one value out of range: address 16, noise 2, TCP port 70000.
  for (const QStringList& args : {QStringList{QStringLiteral("--address"), QStringLiteral("16")},
                                  QStringList{QStringLiteral("--noise"), QStringLiteral("2")},
                                  QStringList{QStringLiteral("--tcp"), QStringLiteral("70000")}}) {
    QProcess emu;
    emu.start(qEnvironmentVariable("ZRX_BIN_DIR") + QStringLiteral("/zrx-emu"), args);
    // The program refuses to start, so it should finish on its own with exit code 2 and a message
    // on standard error.
    ASSERT_TRUE(emu.waitForFinished(5000));
    EXPECT_EQ(emu.exitCode(), 2) << args.join(u' ').toStdString();
    EXPECT_TRUE(QString::fromUtf8(emu.readAllStandardError()).startsWith(QStringLiteral("Неверное значение --")));
  }
}

TEST(EmuDevice, FallsBackToWorkingModeMidTransfer) {
  TEmuDevice d(3);
  // With fallbackAfter = 2 the device answers two requests in programming mode, then drops back to
  // working mode on the third.
  d.fallbackAfter = 2;
  const auto enter = EmuFrame(0x80, std::vector<uint8_t>{3});
  // Address 3 matches the device's own, so the enter request is accepted with one reply frame.
  ASSERT_EQ(d.OnRequest(enter).size(), 1u);
  EXPECT_EQ(d.Mode(), TEmuMode::Programming);
  d.Handle(0x8B, [](TEmuDevice&, const TEmuFrame&, TEmuReply& r) {
    r.frames.push_back(EmuFrame(0x8B, std::vector<uint8_t>{1}));
    return true;
  });
  const auto status = EmuFrame(0x8B, std::vector<uint8_t>{0});
  EXPECT_EQ(d.OnRequest(status).size(), 2u);  // reply and invitation
  EXPECT_EQ(d.OnRequest(status).size(), 2u);
  const auto third = d.OnRequest(status);
  ASSERT_EQ(third.size(), 1u);
  // Byte 2 is the command byte (BuildFrame(0x00) yields D3 01 00 D4), so 0x00 marks a working-mode
  // frame.
  EXPECT_EQ(third[0][2], 0x00);
  EXPECT_EQ(d.Mode(), TEmuMode::Working);
  // Another address does not wake it.
  EXPECT_TRUE(d.OnRequest(EmuFrame(0x80, std::vector<uint8_t>{4})).empty());
}

}  // namespace zrx
