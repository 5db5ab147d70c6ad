#pragma once
// The short exchanges of programming mode: radio search, status, clock, serial number and
// speed change.

#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "link/ProgTask.h"
#include "portage/core/DeviceClock.h"
#include "portage/core/DeviceStatus.h"

namespace zrx {

// The PC's local time as seconds of the civil calendar (see CivilSeconds).
using TPcClock = std::function<int64_t()>;
TPcClock LocalPcClock();

// Radio search: sends the programming-mode request on its own every second (and in answer to
// the newest frame that is not an invitation) until the device answers with an invitation.
class TFindDeviceTask : public TProgTask {
 public:
  explicit TFindDeviceTask(uint8_t address, int intervalMs = 1000);
  ~TFindDeviceTask() override;
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  TProgModeEffect ProgModeEffect() const override { return TProgModeEffect::Enter; }
  void Started() override;

 private:
  void SendSearch();
  int intervalMs_;
  std::unique_ptr<QTimer> timer_;
  TOutFrame request_{24};
};

class TReadStatusTask : public TProgTask {
 public:
  TReadStatusTask();
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  const TDeviceStatus& Status() const { return status_; }
  // False when the reply carried nothing (N = 1).
  bool Decoded() const { return decoded_; }

 private:
  TDeviceStatus status_;
  bool decoded_ = false;
};

// Reads the clock, or sets it to the PC's local time plus an hour offset (the reply to both
// carries the device time).
class TTimeTask : public TSimpleProgTask {
 public:
  TTimeTask(bool write, int hourOffset, TPcClock clock = LocalPcClock());
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  TTaskResult ParseReply(const TPacket& frame, QString& message) override;
  bool IsWrite() const { return write_; }
  // The device time after the nudge, and the PC time it was compared with.
  const std::optional<TDeviceTime>& DeviceTime() const { return time_; }
  int64_t PcSeconds() const { return pcSeconds_; }

 private:
  bool write_;
  int hourOffset_;
  TPcClock clock_;
  std::optional<TDeviceTime> time_;
  int64_t pcSeconds_ = 0;
};

// The serial number text; the task has no name, so only its callback's text is logged.
class TReadSerialTask : public TSimpleProgTask {
 public:
  TReadSerialTask();
  TTaskResult ParseReply(const TPacket& frame, QString& message) override;
  int MaxAttempts() const override { return 45; }
  const QString& Serial() const { return serial_; }

 private:
  QString serial_;
};

class TChangeSpeedTask : public TProgTask {
 public:
  explicit TChangeSpeedTask(int speed);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int RequestedSpeed() const { return speed_; }
  // The speed the device reports it now uses.
  int ReportedSpeed() const { return reported_; }

 private:
  int speed_;
  int reported_ = 0;
};

// Texts of the clock exchange.
QString ClockSizeErrorText();   // "Размер ответа неверен."
QString ClockValueErrorText();  // "Пришло неверное значение даты/времени."

}  // namespace zrx
