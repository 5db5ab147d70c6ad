#pragma once
// Shared helpers of the link tests: a test task and the emulator on a pseudo-terminal (the
// Qt application and waiting on its event loop come from tests/support).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <memory>

#include "link/ProgTask.h"
#include "link/TaskCollector.h"
#include "tests/support/EventLoop.h"
#include "tools/emu/EmuDevice.h"
#include "tools/emu/EmuPty.h"

namespace zrx::test {

// Collects the collector's log lines.
struct TLogSink {
  explicit TLogSink(TTaskCollector& c);
  QStringList lines;
  int Count(const QString& line) const { return static_cast<int>(lines.count(line)); }
};

// A task driven by a function, for exercising the engine.
class TFnTask : public TProgTask {
 public:
  using Fn = std::function<TTaskResult(TFnTask&, const TPacket&, TOutFrame&, QString&, bool)>;
  TFnTask(QString name, Fn fn, int maxAttempts = kDefaultMaxAttempts, int timeoutMs = kDefaultTimeoutMs)
      : TProgTask(kFrameStart, std::move(name), 0, 0x8B), fn_(std::move(fn)), max_(maxAttempts), timeout_(timeoutMs) {}
  TTaskResult HandleFrame(const TPacket& f, TOutFrame& out, QString& m, bool isLast) override {
    ++calls;
    return fn_(*this, f, out, m, isLast);
  }
  int MaxAttempts() const override { return max_; }
  int TimeoutMs() const override { return timeout_; }
  void Started() override {
    if (started) started();
  }
  int calls = 0;
  std::function<void()> started;  // runs when the task becomes the running one

 private:
  Fn fn_;
  int max_;
  int timeout_;
};

// The emulator on a real pseudo-terminal, served by this process's event loop.
struct TPtyDevice {
  explicit TPtyDevice(TEmuOptions options = {}, uint8_t address = 0);
  TEmuDevice device;
  TEmuPty line;
  QString path;
};

}  // namespace zrx::test
