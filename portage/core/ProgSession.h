#pragma once
// One programming session: the connection, the opening exchanges (programming mode, clock,
// status, serial number), the clock panel and the one operation of the mode (write, read,
// crash list, journal, speech-informer variants). The programmer dialog is a thin view over
// it; `zrx device` and the tests drive it without widgets.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "link/LinkTimer.h"
#include "link/TaskCollector.h"
#include "portage/core/CrashList.h"
#include "portage/core/BlockTasks.h"
#include "portage/core/DeviceClock.h"
#include "portage/core/DeviceStatus.h"
#include "portage/core/DeviceTasks.h"

namespace zrx {

enum TProgMode : int {
  pmRead = 1,
  pmWrite = 2,
  pmCrashList = 5,
  pmJournal = 7,
  pmSpeechWrite = 8,
  pmSpeechRead = 9,
};

// Questions to the user (Yes/No, No preselected); tests and scripts answer them themselves.
class TAnswerer {
 public:
  virtual ~TAnswerer() = default;
  virtual bool Ask(const QString& caption, const QString& text) = 0;
};

// A fixed answer, for scripts (`--force`) and tests; remembers what was asked.
class TFixedAnswerer : public TAnswerer {
 public:
  explicit TFixedAnswerer(bool answer) : answer_(answer) {}
  bool Ask(const QString& caption, const QString& text) override {
    asked.push_back(text);
    return answer_;
  }
  std::vector<QString> asked;

 private:
  bool answer_;
};

// What an export hands over for one call.
struct TSessionData {
  int mode = pmWrite;
  int deviceKind = 0;        // 14 for the speech informer
  bool soundDevice = false;  // sound device and speech informer exports
  std::vector<uint8_t> image;  // the image to write, whole
  int units = 0;               // 16-byte units to write, or to read when the status is silent
  int configModel = -1;
  int readCapacity = 0;        // the caller's buffer for reads
  std::vector<uint8_t> files;  // speech files blob (written in mode 8, read in mode 9)
};

// Outcome of the mode's operation.
enum class TOpResult : uint8_t { None, Running, Done, Failed, Cancelled };

constexpr int kForcedSpeed = 250000;
constexpr int kCloseDelayMs = 1050;

class TProgSession : public QObject {
  Q_OBJECT
 public:
  TProgSession(TSessionData data, TAnswerer& answerer, QObject* parent = nullptr,
               TTimerSource& timers = RealTimers(), TPcClock pcClock = LocalPcClock());
  ~TProgSession() override;

  TTaskCollector& Collector() { return *collector_; }
  const TSessionData& Data() const { return data_; }
  int Mode() const { return data_.mode; }

  // Connection choices of the dialog.
  void SetConnectionType(TConnectionType type);
  TConnectionType ConnectionType() const { return collector_->ConnectionType(); }
  void SetRadioAddress(int address) { radioAddress_ = static_cast<uint8_t>(address & 0x0F); }
  void SetHourOffset(int hours) { hourOffset_ = hours; }
  void SetForcedSpeed(bool on) { forcedSpeed_ = on; }
  void SetEepromOnly(bool on) { eepromOnly_ = on; }
  void SetParityIndex(int index) {
    parityIndex_ = index;
    collector_->SetParityIndex(index);
  }
  bool EepromOnly() const { return eepromOnly_; }

  // "Подключиться" and "Отключиться".
  bool Connect();
  void Disconnect();
  // Closing the programmer: when the device is in programming mode the leave request goes out
  // first and CloseNow follows (at the latest after 1050 ms); otherwise returns true: close now.
  bool RequestClose();

  bool Connected() const { return collector_->LinkState() != lsClosed; }
  bool InProgMode() const { return collector_->InProgMode(); }
  bool Busy() const { return collector_->QueueSize() > 0; }
  // The operation button: link active, programming mode reached, nothing running.
  bool CanOperate() const;
  // "Подключение...", "Подключено.", "Обмен...", "Отключение...", "Отключено."
  QString StateText() const;

  // The operation of the mode (may ask questions first).
  void RunOperation();
  // "Синхронизировать часы".
  void SyncClock();

  // What the device told.
  bool StatusKnown() const { return statusRead_; }
  const TDeviceStatus& Status() const { return status_; }
  const std::optional<TClockReading>& Clock() const { return clock_; }
  const QString& Serial() const { return serial_; }
  int BlockSize() const { return blockSize_; }
  bool Eeprom() const { return eeprom_; }
  int ReadableSize() const { return readableSize_; }

  // Results of the operations.
  TOpResult Result() const { return result_; }
  const QString& ResultText() const { return resultText_; }
  const std::vector<uint8_t>& ReadBuffer() const { return readBuffer_; }
  int BytesRead() const { return bytesRead_; }
  const std::vector<uint8_t>& Files() const { return data_.files; }
  const std::vector<uint8_t>& CrashArea() const { return crashArea_; }
  const std::vector<uint8_t>& JournalBuffer() const { return journal_; }
  int JournalBytes() const { return journalBytes_; }

  // The clock panel at this PC moment.
  QString PcClockText(int64_t pcSeconds) const;
  QString DeviceClockText(int64_t pcSeconds) const;
  QString DifferenceText() const;
  bool DifferenceSmall() const;

 signals:
  void InfoCleared();
  void InfoLine(const QString& line);
  void StateChanged();
  void Progress(int min, int pos, int max);
  void ClockChanged();
  void StatusChanged();
  // The opening exchanges are over and the operation may run.
  void Ready();
  void OperationFinished(bool ok);
  void CrashListRead();
  void JournalRead(int bytes);
  // The delayed close may happen now.
  void CloseNow();

 private:
  void OnLinkState(int state);
  void QueueOpening();
  void OnQueueEmpty();
  void Info(const QString& line);
  void ClearInfo();
  void Finish(bool ok, const QString& text = {});
  void StartWrite();
  void StartRead();
  void StartCrashList();
  void StartJournal();
  void QueueConfigWrite(int bytes);
  void ReadSoundFiles();
  TProgressFn ProgressFn();
  // Paces a block task on a serial line (see BlockPacingMs).
  void Pace(TProgTask& task, int requestBytes, int replyBytes);
  void Pace(TReadWriteTask& task, bool write);

  TSessionData data_;
  TAnswerer& answerer_;
  TPcClock pcClock_;
  std::unique_ptr<TTaskCollector> collector_;
  uint8_t radioAddress_ = 0;
  int hourOffset_ = 0;
  int parityIndex_ = 0;
  bool forcedSpeed_ = false;
  bool eepromOnly_ = true;

  bool openingPending_ = false;
  bool closePending_ = false;
  QTimer closeTimer_;

  bool statusRead_ = false;
  TDeviceStatus status_;
  std::optional<TClockReading> clock_;
  QString serial_;
  int blockSize_ = 16;
  bool eeprom_ = false;
  int readableSize_ = 0;

  TOpResult result_ = TOpResult::None;
  QString resultText_;
  std::vector<uint8_t> readBuffer_;
  int bytesRead_ = 0;
  std::vector<uint8_t> crashArea_;
  std::vector<uint8_t> journal_;
  int journalBytes_ = 0;
};

// Texts shown by the session.
QString ProgModeFailedText();
QString WriteFailedText();
QString WriteVerifiedText();
QString VerifyFailedText();
// A write of 0 units: an empty image, or a limit below one 16-byte unit.
QString NothingToWriteText(bool emptyImage);

}  // namespace zrx
