/*
 * Implements the short programming-mode tasks on top of TProgTask and TSimpleProgTask. Each
 * HandleFrame here receives the incoming frames, writes its request into out only for the newest
 * one, and returns trDone once its own reply arrives. The radio search also resends on a timer.
 * The status task decodes through DecodeStatus, and the clock task builds and checks the seven
 * clock bytes of DeviceClock.h against the TPcClock passed to its constructor.
 */
#include "portage/core/DeviceTasks.h"

#include <QDateTime>

#include "link/TaskCollector.h"
#include "model/Cp1251.h"

namespace zrx {

namespace {

// A clock reply's N is the command byte plus seven clock bytes, which therefore occupy offsets
// 3..9.
constexpr int kClockReplyN = 8;

TDeviceTime FromQt(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  // Qt numbers weekdays from 1 for Monday to 7 for Sunday; subtracting one gives the device's 0
  // Monday .. 6 Sunday.
  return TDeviceTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), d.dayOfWeek() - 1};
}

}  // namespace

QString ClockSizeErrorText() { return QStringLiteral("Размер ответа неверен."); }
QString ClockValueErrorText() { return QStringLiteral("Пришло неверное значение даты/времени."); }

TPcClock LocalPcClock() {
  // Each call reads the clock afresh and counts local wall time as zone-free civil seconds, the
  // same scale as the device time.
  return [] { return CivilSeconds(FromQt(QDateTime::currentDateTime())); };
}

TFindDeviceTask::TFindDeviceTask(uint8_t address, int intervalMs)
    : TProgTask(kFrameStart, QStringLiteral("Ищем устройство в радиоканале"), address, fcProgMode),
      intervalMs_(intervalMs) {
  // The request is built once and is then resent unchanged by both the timer and HandleFrame.
  MakeSimplePacket(request_, start, fcProgMode, address);
}

TFindDeviceTask::~TFindDeviceTask() = default;

void TFindDeviceTask::SendSearch() {
  if (TTaskCollector* c = Collector()) c->SendFrame(request_);
}

void TFindDeviceTask::Started() {
  // The radio modem only forwards what the PC sends, so the search cannot wait for a frame.
  SendSearch();
  // The timer belongs to the task, so it and its connection end with the task; the state check
  // stops resending once the task has left tsRunning.
  timer_ = std::make_unique<QTimer>();
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    if (state == tsRunning) SendSearch();
  });
  timer_->start(intervalMs_);
}

TTaskResult TFindDeviceTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  if (frame.Command() == fcProgMode) {
    if (timer_) timer_->stop();
    return trDone;
  }
  // Any frame other than an invitation keeps the search going, and only the newest frame is
  // answered.
  if (isLast) out.Assign(request_.Bytes());
  return trContinue;
}

TReadStatusTask::TReadStatusTask()
    : TProgTask(kFrameStart, QStringLiteral("чтение статуса устройства"), 0, fcStatus) {}

TTaskResult TReadStatusTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  if (frame.Command() == fcStatus) {
    // A status frame that arrives before the request went out is not this task's reply, so it is
    // ignored.
    if (!requestSent) return trContinue;
    // Matches DecodeStatus, which leaves the record untouched when N <= 1.
    decoded_ = frame.Length() > 1;
    DecodeStatus(frame.Bytes(), status_);
    return trDone;
  }
  // Answering only the newest frame keeps a burst of frames from queueing several requests.
  if (isLast) MakeSimplePacket(out, start, fcStatus, 0);
  return trContinue;
}

TTimeTask::TTimeTask(bool write, int hourOffset, TPcClock clock)
    : TSimpleProgTask(kFrameStart,
                      write ? QStringLiteral("запись даты/времени") : QStringLiteral("чтение даты/времени"), 0,
                      write ? fcSetClock : fcReadClock),
      write_(write),
      hourOffset_(hourOffset),
      clock_(std::move(clock)) {}

TTaskResult TTimeTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (!write_) return TSimpleProgTask::HandleFrame(frame, out, message, isLast);
  if (requestSent && frame.Command() == command) return ParseReply(frame, message);
  // The set request answers only the newest invitation and reads the PC time at that moment. With
  // an offset of -1, a PC time of 12:00:30 is written as 11:00:30.
  if (frame.Command() == fcProgMode && isLast) {
    const TDeviceTime now = FromCivilSeconds(clock_() + int64_t{hourOffset_} * 3600);
    const auto bytes = EncodeDeviceTime(now);
    MakePacket(out, command, bytes);
  }
  return trContinue;
}

TTaskResult TTimeTask::ParseReply(const TPacket& frame, QString& message) {
  if (frame.Length() != kClockReplyN) {
    message = ClockSizeErrorText();
    return trFailed;
  }
  const auto t = DecodeDeviceTime(frame.Reader().Bytes(10).subspan(3));
  if (!t) {
    message = ClockValueErrorText();
    return trFailed;
  }
  // The PC time is read when the reply arrives, and the nudge compares against it: a device
  // reading of 12:00:00 against PC 12:00:02 is kept as 12:00:01.
  pcSeconds_ = clock_();
  time_ = NudgeTowards(*t, pcSeconds_);
  return trDone;
}

TReadSerialTask::TReadSerialTask() : TSimpleProgTask(kFrameStart, QString(), 0, fcSerial) {}

TTaskResult TReadSerialTask::ParseReply(const TPacket& frame, QString&) {
  const auto data = frame.Data();
  std::string text(data.begin(), data.end());
  // Some firmware pads the number with zero bytes.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // The bytes are CP1251 and are converted only after the zero padding is cut; surrounding
  // whitespace is then trimmed.
  serial_ = QString::fromStdString(Cp1251ToUtf8(text)).trimmed();
  return trDone;
}

TChangeSpeedTask::TChangeSpeedTask(int speed)
    : TProgTask(kFrameStart, QStringLiteral("меняем скорость"), 0, fcChangeSpeed), speed_(speed) {}

TTaskResult TChangeSpeedTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  if (requestSent && frame.Command() == fcChangeSpeed) {
    // The reply's 16-bit value at offset 3 is also in tens, so it is multiplied back.
    reported_ = frame.Reader().U16At(3) * 10;
    return trDone;
  }
  if (isLast) {
    // The speed travels in tens, low byte first: 115200 becomes 11520 = 0x2D00 and is sent as 00
    // 2D, and any remainder below ten is dropped.
    const uint16_t tens = static_cast<uint16_t>(speed_ / 10);
    const uint8_t data[] = {static_cast<uint8_t>(tens), static_cast<uint8_t>(tens >> 8)};
    MakePacket(out, fcChangeSpeed, data);
  }
  return trContinue;
}

}  // namespace zrx
