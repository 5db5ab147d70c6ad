#pragma once
// A task is one exchange with a device (enter programming mode, read the status, write memory,
// ...). The device talks on its own; a task only answers received frames with requests.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/Frame.h"
#include "link/LinkTimer.h"

namespace zrx {

class TTaskCollector;

enum TTaskResult : uint8_t { trContinue = 1, trFailed = 2, trDone = 3 };
enum TTaskState : uint8_t { tsQueued = 0, tsRunning = 1, tsFailed = 2, tsDone = 3 };

// What completing a task means for the device's programming mode.
enum class TProgModeEffect : uint8_t { None, Enter, Leave };

class TProgTask {
 public:
  // Called on each state change; the message may be replaced (an empty one is not logged).
  using Callback = std::function<void(TProgTask& task, TTaskState state, QString& message)>;

  static constexpr int kDefaultMaxAttempts = 25000;
  static constexpr int kDefaultTimeoutMs = 6000;

  TProgTask(uint8_t start, QString name, uint8_t param, uint8_t command);
  virtual ~TProgTask();
  TProgTask(const TProgTask&) = delete;
  TProgTask& operator=(const TProgTask&) = delete;

  // Turns a received frame into a request (filled into out) or a result.
  virtual TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) = 0;
  virtual int MaxAttempts() const { return kDefaultMaxAttempts; }
  virtual int TimeoutMs() const { return kDefaultTimeoutMs; }
  virtual TProgModeEffect ProgModeEffect() const { return TProgModeEffect::None; }
  // The task has become the running one.
  virtual void Started() {}

  // Fields the collector and the tasks share.
  bool ready = true;         // may answer the next invitation
  uint8_t param = 0;         // parameter byte of simple requests
  bool requestSent = false;  // replies count only after the first request
  uint8_t command = 0;
  uint8_t start = kFrameStart;
  TTaskState state = tsQueued;
  QString name;
  int attempts = 0;  // frames since the last progress
  Callback callback;

  // The pacing interval: after each request the task ignores invitations until it elapses
  // or a reply arrives. 0 means no pacing. Takes effect when the task is queued.
  void SetPacing(int intervalMs) { pacingMs_ = intervalMs; }
  int PacingMs() const { return pacingMs_; }
  TLinkTimer* PacingTimer() const { return pacing_.get(); }

  // The collector running this task (set when it is queued).
  TTaskCollector* Collector() const { return collector_; }

 private:
  friend class TTaskCollector;
  void Attach(TTaskCollector* collector, TTimerSource& timers);

  int pacingMs_ = 0;
  std::unique_ptr<TLinkTimer> pacing_;
  TTaskCollector* collector_ = nullptr;
};

// A task that sends a simple request (start, 02, command, param, sum) in answer to the newest
// invitation and decodes the reply carrying its own command.
class TSimpleProgTask : public TProgTask {
 public:
  using TProgTask::TProgTask;
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  virtual TTaskResult ParseReply(const TPacket& frame, QString& message) = 0;
};

// Enter programming mode: the request goes out in answer to the newest working-mode frame;
// any frame with another command shows that the device switched.
class TStartProgMode : public TProgTask {
 public:
  explicit TStartProgMode(uint8_t address);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  TProgModeEffect ProgModeEffect() const override { return TProgModeEffect::Enter; }
};

// Leave programming mode: the request answers the newest frame that is not a working-mode
// frame; a working-mode frame after the request completes it.
class TEndProgMode : public TProgTask {
 public:
  TEndProgMode(int maxAttempts, int timeoutMs);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return maxAttempts_; }
  int TimeoutMs() const override { return timeoutMs_; }
  TProgModeEffect ProgModeEffect() const override { return TProgModeEffect::Leave; }

 private:
  int maxAttempts_;
  int timeoutMs_;
};

}  // namespace zrx
