// A full write and verify of a 32 KB configuration (128-byte blocks) against the emulator
// paced at 10416 bit/s, compared with the time the protocol's bytes need on the wire.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "portage/core/ImageTransfer.h"
#include "portage/core/ProgSession.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuPty.h"
#include "tools/emu/EmuTcp.h"

namespace zrx {
namespace {

// Creates a QCoreApplication once, and only if none exists yet. argc and argv are static because
// Qt keeps referring to them for the application's lifetime.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "zrx_portage_bench";
  static char* argv[] = {name, nullptr};
  static auto* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
}

// Polls pred, letting queued signals run for up to 5 ms per turn and sleeping 100 µs between
// turns. Returns false once more than timeoutMs has passed.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
  }
  return true;
}

// Bytes on the wire for one block of B: write = request, echo, invitation; verify = request,
// reply, invitation.
double WireSeconds(int bytes, int block, int baud) {
  const int blocks = bytes / block;
  const double perWrite = (block + 5) + (block + 5) + 5;
  const double perVerify = 5 + (block + 5) + 5;
  // Each byte counts as ten bit times. For 32768 bytes in 128-byte blocks: 256 blocks × (271 +
  // 143) bytes = 105,984 bytes, about 101.75 s at 10416 bit/s.
  return blocks * (perWrite + perVerify) * 10.0 / baud;
}

void WriteVerify(benchmark::State& state, bool paced) {
  EnsureApp();
  const int baud = 10416;
  const int size = 32768;
  const int block = 128;
  TEmuOptions options;
  // The unpaced run passes a baud of zero.
  options.baud = paced ? baud : 0;
  TEmuDevice device;
  TEmuController controller(device);
  controller.blockSize = block;
  TEmuPty line(device, options);
  QString error;
  if (!line.Open(error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  std::vector<uint8_t> image(size);
  for (int i = 0; i < size; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 17 + 5);
  image[1] = 'Z';
  image[2] = 'R';
  // Fixed values at offsets 1, 2 and 4 overwrite the i*17+5 pattern before the image is planned.
  image[4] = 15;
  for (auto _ : state) {
    const TExportPlan plan = PlanExport(image, size / 16);
    TSessionData d;
    d.mode = pmWrite;
    d.image = plan.image;
    d.units = plan.units;
    d.configModel = plan.configModel;
    TFixedAnswerer answerer(true);
    TProgSession session(d, answerer);
    session.SetConnectionType(ctSerial);
    session.Collector().SetPortName(line.Endpoint());
    bool ready = false, finished = false;
    QObject::connect(&session, &TProgSession::Ready, [&] { ready = true; });
    QObject::connect(&session, &TProgSession::OperationFinished, [&](bool) { finished = true; });
    // Either a failed connect or no Ready within 30 s skips the benchmark.
    if (!session.Connect() || !WaitFor([&] { return ready; }, 30000)) {
      state.SkipWithError("no programming mode");
      return;
    }
    QElapsedTimer t;
    // Timing starts only after Ready, so connecting and entering programming mode are not
    // measured.
    t.start();
    session.RunOperation();
    WaitFor([&] { return finished; }, 600000);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    // This is checked after the wait, whether the wait ended by OperationFinished or by its
    // timeout.
    if (session.Result() != TOpResult::Done) {
      state.SkipWithError("write or verify failed");
      return;
    }
    // The benchmark is registered with UseManualTime, so this time is the one reported for the
    // iteration.
    state.SetIterationTime(seconds);
    const double wire = WireSeconds(size, block, baud);
    state.counters["wire_s"] = wire;
    state.counters["measured_s"] = seconds;
    // The ratio stays zero for the unpaced run, whose speed is not tied to the baud.
    state.counters["ratio"] = paced ? seconds / wire : 0;
    session.RequestClose();
    // Waiting for the disconnect lets the next iteration open the line again.
    WaitFor([&] { return !session.Connected(); }, 3000);
  }
}

void BM_WriteVerify32K_Paced10416(benchmark::State& state) { WriteVerify(state, true); }
void BM_WriteVerify32K_Unpaced(benchmark::State& state) { WriteVerify(state, false); }

// Only one iteration is run when paced, since the wire time alone is about 100 s.
BENCHMARK(BM_WriteVerify32K_Paced10416)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WriteVerify32K_Unpaced)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
