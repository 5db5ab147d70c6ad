// Frame scanning throughput and the time from a received invitation to the answer leaving.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <memory>
#include <random>

#include "link/DAO.h"
#include "link/ProgTask.h"
#include "link/TaskCollector.h"

using namespace zrx;

namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "zrx_link_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// What a device sends in programming mode: invitations, replies with 16- and 128-byte
// blocks, and now and then a noise byte.
std::vector<uint8_t> DeviceStream(size_t bytes) {
  std::mt19937 rng(3);
  std::vector<uint8_t> out;
  const auto invite = BuildFrame(fcProgMode, std::vector<uint8_t>{0});
  std::vector<uint8_t> small(17), large(129);
  while (out.size() < bytes) {
    std::vector<uint8_t> f;
    switch (rng() % 4) {
      case 0: f = BuildFrame(fcReadBlock, small); break;
      case 1: f = BuildFrame(fcReadBlock, large); break;
      default: f = invite; break;
    }
    if (rng() % 16 == 0) out.push_back(static_cast<uint8_t>(rng()));
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

void ScanFrames(benchmark::State& state, TTransportKind kind) {
  EnsureApp();
  const size_t batch = static_cast<size_t>(state.range(0));
  const auto stream = DeviceStream(1 << 20);
  TDAO dao(kind);
  size_t frames = 0;
  dao.OnPacket = [&](const TPacket&, bool) { ++frames; };
  size_t at = 0;
  for (auto _ : state) {
    if (at + batch > stream.size()) at = 0;
    dao.Receive({stream.data() + at, batch});
    at += batch;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * batch));
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
void BM_ScanFramesSerial(benchmark::State& s) { ScanFrames(s, TTransportKind::Serial); }
void BM_ScanFramesUsb(benchmark::State& s) { ScanFrames(s, TTransportKind::Usb); }
BENCHMARK(BM_ScanFramesSerial)->Arg(16)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_ScanFramesUsb)->Arg(512);

// A task that answers every newest invitation with a block read request, as a block read does.
class TAnswerTask : public TProgTask {
 public:
  TAnswerTask() : TProgTask(kFrameStart, QStringLiteral("чтение"), 0, fcReadBlock) {}
  TTaskResult HandleFrame(const TPacket& f, TOutFrame& out, QString&, bool isLast) override {
    attempts = 0;
    if (f.Command() == fcProgMode && isLast) MakeSimplePacket(out, start, command, index++);
    return trContinue;
  }
  uint8_t index = 0;
};

struct TPtyPair {
  TPtyPair() {
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    openpty(&master, &slave, name, &raw, nullptr);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    path = QString::fromLocal8Bit(name);
  }
  ~TPtyPair() {
    close(master);
    close(slave);
  }
  void Drain() const {
    char buf[4096];
    while (read(master, buf, sizeof buf) > 0) {
    }
  }
  int master = -1, slave = -1;
  QString path;
};

// From the invitation handed to the link to the answer written to the port (engine and
// the write call, no event loop).
void BM_InvitationToAnswer(benchmark::State& state) {
  EnsureApp();
  TPtyPair pty;
  TManualTimers clock;
  TTaskCollector c(ctSerial, kOutCapacityNormal, nullptr, clock);
  c.SetPortName(pty.path);
  if (!c.ConnectLink()) {
    state.SkipWithError("port not opened");
    return;
  }
  c.AddTask(std::make_unique<TAnswerTask>());
  const auto invite = BuildFrame(fcProgMode, std::vector<uint8_t>{0});
  int n = 0;
  for (auto _ : state) {
    c.Link().Receive(invite);
    if (++n % 128 == 0) pty.Drain();
  }
  pty.Drain();
}
BENCHMARK(BM_InvitationToAnswer);

// The whole way round on a real pseudo-terminal: the device side writes an invitation, the
// event loop delivers it, the engine answers, and the device side reads the answer.
void BM_InvitationRoundTripPty(benchmark::State& state) {
  EnsureApp();
  TPtyPair pty;
  TManualTimers clock;
  TTaskCollector c(ctSerial, kOutCapacityNormal, nullptr, clock);
  c.SetPortName(pty.path);
  if (!c.ConnectLink()) {
    state.SkipWithError("port not opened");
    return;
  }
  c.AddTask(std::make_unique<TAnswerTask>());
  const auto invite = BuildFrame(fcProgMode, std::vector<uint8_t>{0});
  char answer[64];
  for (auto _ : state) {
    if (write(pty.master, invite.data(), invite.size()) != static_cast<ssize_t>(invite.size())) {
      state.SkipWithError("write failed");
      break;
    }
    ssize_t got = 0;
    while (got < 5) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const ssize_t r = read(pty.master, answer + got, sizeof answer - static_cast<size_t>(got));
      if (r > 0) got += r;
    }
  }
}
BENCHMARK(BM_InvitationRoundTripPty)->Unit(benchmark::kMicrosecond);

}  // namespace
