#pragma once
// The task collector owns the link, opens and closes it, runs queued tasks one at a time,
// feeds them the received frames, sends their requests, enforces attempt limits, time-outs
// and the silence watch, and reports every step as a log line.

#include <QObject>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "link/DAO.h"
#include "link/Frame.h"
#include "link/LinkTimer.h"
#include "link/ProgTask.h"
#include "link/UsbBackend.h"

namespace zrx {

enum TConnectionType : uint8_t { ctSerial = 0, ctEthernet = 1, ctUsb = 2, ctRadio = 3 };

// Device kind of the speech informer, which talks faster on the radio channel.
constexpr int kSpeechInformerKind = 14;

constexpr int kOutCapacityNormal = 24;
constexpr int kOutCapacitySpeech = 148;
constexpr int kOutCapacityLongBlocks = 136;

constexpr int kSilenceMs = 20000;
constexpr int kEthernetTimeoutDefaultSec = 100;

// The "TimeOut" setting: below 3 becomes 2, 250 and above become 250.
int ClampEthernetTimeoutSec(int seconds);
// Serial speed for the device kind on this connection.
int LinkSpeed(TConnectionType type, int deviceKind);

class TTaskCollector : public QObject {
  Q_OBJECT
 public:
  // Raises std::invalid_argument("Unsupported connect type") for an unknown type.
  TTaskCollector(int connectionType, int outCapacity, QObject* parent = nullptr,
                 TTimerSource& timers = RealTimers());
  ~TTaskCollector() override;

  TConnectionType ConnectionType() const { return type_; }
  void SetConnectionType(int connectionType);
  void SetOutCapacity(int bytes);
  int OutCapacity() const { return static_cast<int>(out_.Capacity()); }

  // What ConnectLink takes from the dialog.
  void SetPortName(const QString& name) { portName_ = name; }
  void SetParityIndex(int index);
  void SetEthernetAddress(const QString& host, const QString& port) { host_ = host; port_ = port; }
  void SetEthernetTimeoutSec(int seconds) { ethernetTimeoutSec_ = ClampEthernetTimeoutSec(seconds); }
  void SetDeviceKind(int kind) { deviceKind_ = kind; }
  int DeviceKind() const { return deviceKind_; }
  void SetUsbBackend(std::shared_ptr<TUsbBackend> backend);
  void SetUsbDevice(const TUsbDeviceInfo& device);
  // Serial speed; ConnectLink sets it from the device kind, a speed change replaces it.
  void SetSpeed(int speed);
  int Speed() const { return speed_; }
  int ActivityIntervalMs() const;

  bool ConnectLink();
  // Queues the task. While the link is closed nothing could answer it, so it fails at once
  // (its callback sees the failure) and false is returned.
  bool AddTask(std::unique_ptr<TProgTask> task, TProgTask::Callback callback = {});
  void Disconnect();
  void RequestDisconnect();
  bool Reconnect(QString* error = nullptr);
  TLinkState LinkState() const { return link_->LinkState(); }
  void SendFrame(const TOutFrame& frame);
  void Schedule();

  bool InProgMode() const { return progMode_; }
  bool ClosePending() const { return closing_; }
  TProgTask* CurrentTask() const { return current_; }
  size_t QueueSize() const { return queue_.size(); }
  bool Busy() const { return current_ && current_->state == tsRunning; }
  TDAO& Link() { return *link_; }

  // Texts of the log.
  static QString StartText(const QString& name);
  static QString DoneText(const QString& name);
  static QString FailText(const QString& reason, const QString& name);
  static QString AttemptsText();
  static QString TimeoutText();
  static QString SilenceText(const QString& displayName);
  static QString NotConnectedText();

 signals:
  void Log(const QString& text);
  void LinkStateChanged(int state);
  void QueueStart();
  void QueueEmpty();
  // A USB device was unplugged (the dialog disconnects and connects once more).
  void DeviceLost();

 private:
  void BuildLink();
  void OnLinkState(TLinkState state);
  void OnFrame(const TPacket& frame, bool isLast);
  TTaskResult Dispatch(TProgTask& task, const TPacket& frame, QString& message, bool isLast);
  // Sets the state and calls the callback; an exception from the callback is caught and its
  // text put into thrown.
  QString SetTaskState(TProgTask& task, TTaskState state, const QString& text, QString* thrown = nullptr);
  void Finish(TProgTask& task, TTaskState state, const QString& text);
  // Fails a task that never ran (refused or broken while being queued) and frees it.
  void Refuse(std::unique_ptr<TProgTask> task, const QString& reason);
  // What every close of the link leaves behind, whoever started it: no timers, no tasks, no flags.
  void ResetAfterClose();
  void ClearQueue();
  void Retire(std::unique_ptr<TProgTask> task);
  void PurgeRetired();
  void OnTimeout();
  void OnSilence();
  void Emit(const QString& text);

  TTimerSource& timers_;
  std::unique_ptr<TDAO> link_;
  TConnectionType type_ = ctSerial;
  std::deque<std::unique_ptr<TProgTask>> queue_;
  std::vector<std::unique_ptr<TProgTask>> retired_;  // freed once no call into them is under way
  TProgTask* current_ = nullptr;
  TOutFrame out_;
  std::unique_ptr<TLinkTimer> activity_;
  std::unique_ptr<TLinkTimer> timeout_;
  bool busy_ = false;
  int depth_ = 0;
  bool progMode_ = false;
  bool closing_ = false;

  QString portName_;
  int parity_ = 0;
  QString host_;
  QString port_;
  int ethernetTimeoutSec_ = kEthernetTimeoutDefaultSec;
  int deviceKind_ = 0;
  int speed_ = 10416;
  std::shared_ptr<TUsbBackend> usbBackend_;
  TUsbDeviceInfo usbDevice_;
  bool hasUsbDevice_ = false;
};

}  // namespace zrx
