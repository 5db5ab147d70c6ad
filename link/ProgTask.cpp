/*
 * Implements the request logic of the three task kinds that need no reply parsing of their own,
 * plus the hook that binds a task to its collector. Each HandleFrame does one of two things: it
 * fills out with a simple request in answer to the newest frame, or it returns a result once a
 * frame shows the step is over. Requests are built only when isLast is set, so a burst of buffered
 * frames yields one request, not one per frame.
 */
#include "link/ProgTask.h"

namespace zrx {

TProgTask::TProgTask(uint8_t startByte, QString taskName, uint8_t paramByte, uint8_t commandCode)
    : param(paramByte), command(commandCode), start(startByte), name(std::move(taskName)) {}

TProgTask::~TProgTask() = default;

void TProgTask::Attach(TTaskCollector* collector, TTimerSource& timers) {
  collector_ = collector;
  // The pacing timer is created once, and only if pacing was set before queuing. Its handler stops
  // it, so it fires once per request and then lets the task answer the next invitation.
  if (pacingMs_ > 0 && !pacing_) {
    pacing_ = timers.Create();
    pacing_->OnFire = [this] {
      pacing_->Stop();
      ready = true;
    };
  }
}

TTaskResult TSimpleProgTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  // A frame with the task's own command is parsed only after a request went out, so a matching
  // frame from an earlier exchange is not taken as the reply.
  if (requestSent && frame.Command() == command) return ParseReply(frame, message);
  if (frame.Command() == fcProgMode && isLast) MakeSimplePacket(out, start, command, param);
  return trContinue;
}

TStartProgMode::TStartProgMode(uint8_t address)
    : TProgTask(kFrameStart, QStringLiteral("вход в режим программирования"), address, fcProgMode) {}

TTaskResult TStartProgMode::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  // Any frame other than a working-mode one ends the task, even when no request was sent yet.
  if (frame.Command() != fcIdle) return trDone;
  if (isLast) MakeSimplePacket(out, start, fcProgMode, param);
  return trContinue;
}

TEndProgMode::TEndProgMode(int maxAttempts, int timeoutMs)
    : TProgTask(kFrameStart, QStringLiteral("выход из режима программатора"), 0, fcLeaveProgMode),
      maxAttempts_(maxAttempts),
      timeoutMs_(timeoutMs) {}

TTaskResult TEndProgMode::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  // A working-mode frame counts only after our request: one still in flight from before
  // (USB and TCP buffer a few) says nothing about the device having left.
  if (frame.Command() == fcIdle) return requestSent ? trDone : trContinue;
  if (isLast) MakeSimplePacket(out, start, fcLeaveProgMode, 0);
  return trContinue;
}

}  // namespace zrx
