/*
 * Runs the device session. A link built for the connection type delivers frames to OnFrame.
 * OnFrame starts the first queued task through Schedule, passes it the frame through Dispatch and
 * sends whatever request the task wrote into out_. Tasks leave through Finish, Refuse or
 * ClearQueue, which all move them to retired_; PurgeRetired frees them only when depth_ is zero,
 * because a callback or HandleFrame further up the stack may still hold them. Two timers watch the
 * session, timeout_ for a task that makes no progress and activity_ for a silent link, and every
 * close ends in ResetAfterClose.
 */
#include "link/TaskCollector.h"

#include <optional>
#include <stdexcept>

#include "link/ComProvider.h"
#include "link/LinkLog.h"
#include "link/UsbProvider.h"

namespace zrx {

namespace {

// Counts calls under way into tasks and callbacks, so finished tasks are freed only after.
struct TDepth {
  explicit TDepth(int& d) : d_(d) { ++d_; }
  ~TDepth() { --d_; }
  int& d_;
};

// Sets a flag for the lifetime of the guard and puts back what was there.
struct TFlagGuard {
  explicit TFlagGuard(bool& f) : f_(f), was_(f) { f_ = true; }
  ~TFlagGuard() { f_ = was_; }
  bool& f_;
  bool was_;
};

// Runs code written by the owner of a task (callbacks, start hooks). Nothing it throws may
// reach the event loop: the text comes back instead.
template <class Fn>
std::optional<QString> Guarded(Fn&& fn) {
  const QString unknown = QStringLiteral("неизвестная ошибка");
  try {
    fn();
    return std::nullopt;
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    // An exception with an empty what() is reported with the generic text, so a failure never logs
    // an empty reason.
    return text.isEmpty() ? unknown : text;
  } catch (...) {
    return unknown;
  }
}

TTransportKind KindOf(TConnectionType type) {
  // Serial and radio share the serial transport; only their speed differs.
  switch (type) {
    case ctEthernet: return TTransportKind::Ethernet;
    case ctUsb: return TTransportKind::Usb;
    default: return TTransportKind::Serial;
  }
}

TConnectionType CheckedType(int type) {
  // An out-of-range type throws here, inside the constructor's initializer list, before any timer
  // or link exists.
  if (type < ctSerial || type > ctRadio) throw std::invalid_argument("Unsupported connect type");
  return static_cast<TConnectionType>(type);
}

}  // namespace

int ClampEthernetTimeoutSec(int seconds) {
  // Examples: 1 and negative values give 2, 3 stays 3, 249 stays 249, 300 gives 250.
  if (seconds < 3) return 2;
  if (seconds >= 250) return 250;
  return seconds;
}

int LinkSpeed(TConnectionType type, int deviceKind) {
  // Only the speech informer on radio gets 38400; the same device on a cable, and every other
  // kind, runs at 10416.
  if (deviceKind == kSpeechInformerKind && type == ctRadio) return 38400;
  return 10416;
}

QString TTaskCollector::StartText(const QString& name) { return QStringLiteral("Запуск: ") + name + QStringLiteral("..."); }
QString TTaskCollector::DoneText(const QString& name) { return QStringLiteral("Готово: ") + name + u'.'; }
QString TTaskCollector::FailText(const QString& reason, const QString& name) {
  return QStringLiteral("Ошибка: %1 (%2)").arg(reason, name);
}
QString TTaskCollector::AttemptsText() { return QStringLiteral("Истекло количество попыток выполнить команду"); }
QString TTaskCollector::TimeoutText() { return QStringLiteral("истекло время ожидания ответа на команду"); }
QString TTaskCollector::SilenceText(const QString& displayName) {
  return displayName + QStringLiteral(" не подает признаков активности");
}
QString TTaskCollector::NotConnectedText() { return QStringLiteral("нет подключения к устройству"); }

TTaskCollector::TTaskCollector(int connectionType, int outCapacity, QObject* parent, TTimerSource& timers)
    : QObject(parent), timers_(timers), type_(CheckedType(connectionType)), out_(static_cast<size_t>(outCapacity)) {
  activity_ = timers_.Create();
  timeout_ = timers_.Create();
  // Both handlers capture this; the destructor clears them before anything else is torn down.
  activity_->OnFire = [this] { OnSilence(); };
  timeout_->OnFire = [this] { OnTimeout(); };
  BuildLink();
}

TTaskCollector::~TTaskCollector() {
  // Every handler is detached first, so the Close below and the dropping of tasks reach no code of
  // this half-destroyed object.
  activity_->OnFire = nullptr;
  timeout_->OnFire = nullptr;
  link_->OnPacket = nullptr;
  link_->OnLinkState = nullptr;
  link_->OnLinkError = nullptr;
  link_->OnDeviceLost = nullptr;
  queue_.clear();
  retired_.clear();
  current_ = nullptr;
  link_->Close();
}

void TTaskCollector::BuildLink() {
  if (link_) {
    link_->OnPacket = nullptr;
    link_->OnLinkState = nullptr;
    link_->OnLinkError = nullptr;
    link_->OnDeviceLost = nullptr;
    link_->Close();
    // The old link may be the one whose frame handler is running right now.
    if (depth_ > 0) link_.release()->deleteLater();
  }
  // The fresh link receives the stored speed, parity and USB settings, so setters called before a
  // type change still apply.
  link_ = std::make_unique<TDAO>(KindOf(type_));
  link_->OnPacket = [this](const TPacket& frame, bool isLast) { OnFrame(frame, isLast); };
  link_->OnLinkError = [this](const QString& text) { Emit(text); };
  link_->OnLinkState = [this](TLinkState state) { OnLinkState(state); };
  link_->OnDeviceLost = [this] { emit DeviceLost(); };
  if (auto* com = dynamic_cast<TComProvider*>(&link_->Provider())) {
    com->SetSpeed(speed_);
    com->SetParityIndex(parity_);
  }
  if (auto* usb = dynamic_cast<TUsbProvider*>(&link_->Provider())) {
    usb->SetBackend(usbBackend_);
    if (hasUsbDevice_) usb->SetDevice(usbDevice_);
  }
}

void TTaskCollector::SetConnectionType(int connectionType) {
  const TConnectionType type = CheckedType(connectionType);
  // The same type keeps the open session; a new one closes it and replaces the link.
  if (type == type_) return;
  Disconnect();
  type_ = type;
  BuildLink();
}

// A negative size becomes 0.
void TTaskCollector::SetOutCapacity(int bytes) { out_.SetCapacity(static_cast<size_t>(std::max(bytes, 0))); }

void TTaskCollector::SetParityIndex(int index) {
  parity_ = index;
  if (auto* com = dynamic_cast<TComProvider*>(&link_->Provider())) com->SetParityIndex(index);
}

void TTaskCollector::SetSpeed(int speed) {
  speed_ = speed;
  if (auto* com = dynamic_cast<TComProvider*>(&link_->Provider())) com->SetSpeed(speed);
}

void TTaskCollector::SetUsbBackend(std::shared_ptr<TUsbBackend> backend) {
  usbBackend_ = std::move(backend);
  if (auto* usb = dynamic_cast<TUsbProvider*>(&link_->Provider())) usb->SetBackend(usbBackend_);
}

void TTaskCollector::SetUsbDevice(const TUsbDeviceInfo& device) {
  usbDevice_ = device;
  hasUsbDevice_ = true;
  if (auto* usb = dynamic_cast<TUsbProvider*>(&link_->Provider())) usb->SetDevice(device);
}

int TTaskCollector::ActivityIntervalMs() const {
  // Ethernet uses the clamped setting in seconds (default 100 gives 100000 ms); other links use
  // 20000 ms.
  return type_ == ctEthernet ? ethernetTimeoutSec_ * 1000 : kSilenceMs;
}

void TTaskCollector::Emit(const QString& text) {
  // SetTaskState returns empty text for blank-named tasks, so those steps are dropped here instead
  // of logged.
  if (text.isEmpty()) return;
  qCInfo(lcLink).noquote() << text;
  emit Log(text);
}

bool TTaskCollector::ConnectLink() {
  // A link that is not closed is left alone and false is returned.
  if (LinkState() != lsClosed) return false;
  closing_ = false;
  switch (type_) {
    case ctSerial:
    case ctRadio:
      SetSpeed(LinkSpeed(type_, deviceKind_));
      // A bare name gets the "//./" prefix ("ttyUSB0" becomes "//./ttyUSB0"); a typed path such as
      // "/dev/pts/3" stays as it is.
      link_->SetAddress(portName_.startsWith(u'/') ? portName_ : QStringLiteral("//./") + portName_);
      break;
    case ctEthernet:
      link_->SetAddress(host_ + u':' + port_);
      break;
    case ctUsb:
      break;
  }
  bool ok = false;
  {
    TDepth depth(depth_);
    // A failed open closes the link again; its tail drops whatever was queued meanwhile.
    ok = link_->Connect();
    if (ok) {
      progMode_ = false;
      // Every new session starts outside programming mode, and the silence watch runs only once
      // the open succeeded.
      activity_->Start(ActivityIntervalMs());
    }
  }
  // Runs after the depth guard has ended, so tasks retired by a close inside Connect are freed
  // here.
  PurgeRetired();
  return ok;
}

void TTaskCollector::OnLinkState(TLinkState state) {
  // Closing from below (peer gone, port lost, open failed) ends the session the same way
  // Disconnect does, before anyone hears of the closed link.
  if (state == lsClosed) ResetAfterClose();
  emit LinkStateChanged(state);
  PurgeRetired();
}

QString TTaskCollector::SetTaskState(TProgTask& task, TTaskState state, const QString& text, QString* thrown) {
  // A repeated state is ignored, so no callback hears the same state twice and the caller gets
  // empty text.
  if (task.state == state) return {};
  task.state = state;
  // A blank name means no log text, but the callback still runs and may fill message in itself.
  QString message = task.name.trimmed().isEmpty() ? QString() : text;
  if (task.callback) {
    TDepth depth(depth_);
    auto callback = task.callback;  // the callback may drop the task's own copy
    if (auto error = Guarded([&] { callback(task, state, message); })) {
      qCWarning(lcLink).noquote() << "task callback failed:" << *error;
      if (thrown) *thrown = *error;
    }
  }
  return message;
}

bool TTaskCollector::AddTask(std::unique_ptr<TProgTask> task, TProgTask::Callback callback) {
  if (!task) return false;
  bool queued = false;
  {
    TDepth depth(depth_);
    if (callback) task->callback = std::move(callback);
    task->Attach(this, timers_);
    task->state = tsQueued;
    if (LinkState() == lsClosed) {
      // Kept until the next connection it would run against a device nobody has checked yet.
      Refuse(std::move(task), NotConnectedText());
    } else {
      TProgTask& t = *task;
      queue_.push_back(std::move(task));
      queued = true;
      // The queued callback runs with the task already in queue_. If it throws, the task is
      // searched for again, since the callback may have changed the queue, and is refused with the
      // thrown text instead of running.
      if (t.callback) {
        QString message;
        auto cb = t.callback;
        const auto error = Guarded([&] { cb(t, tsQueued, message); });
        Emit(message);
        for (auto it = queue_.begin(); error && it != queue_.end(); ++it)
          if (it->get() == &t) {
            std::unique_ptr<TProgTask> broken = std::move(*it);
            queue_.erase(it);
            Refuse(std::move(broken), *error);
            queued = false;
            break;
          }
      }
      // Starts this task at once when nothing else is running; it returns without effect while
      // busy_ is set.
      Schedule();
    }
  }
  // A refused task is freed at the next rest of the engine, not here: the caller may still
  // look at the task it has just handed over.
  return queued;
}

void TTaskCollector::Refuse(std::unique_ptr<TProgTask> task, const QString& reason) {
  TProgTask& t = *task;
  // A current task is refused together with its time-out, so OnTimeout cannot later act on a
  // retired task.
  if (current_ == &t) {
    current_ = nullptr;
    timeout_->Stop();
  }
  QString thrown;
  Emit(SetTaskState(t, tsFailed, FailText(reason, t.name), &thrown));
  // A throwing callback adds a second failure line carrying its own text.
  if (!thrown.isEmpty()) Emit(FailText(thrown, t.name));
  Retire(std::move(task));
}

void TTaskCollector::Schedule() {
  // Picks the first task in queue order that is queued or running. A running one is left alone. A
  // queued one gets its time-out armed, its callback hears tsRunning, and then Started runs; if
  // either throws, the task is failed and the loop tries the next. busy_ keeps callbacks from
  // re-entering this loop.
  if (busy_) return;
  TFlagGuard busy(busy_);
  TDepth depth(depth_);
  const bool had = current_ != nullptr;
  if (current_ && current_->state == tsRunning) return;
  bool started = had;
  while (true) {
    current_ = nullptr;
    for (auto& t : queue_)
      if (t->state == tsQueued || t->state == tsRunning) {
        current_ = t.get();
        break;
      }
    if (!current_ || current_->state != tsQueued) break;
    TProgTask& t = *current_;
    if (!started) emit QueueStart();
    started = true;
    timeout_->Start(t.TimeoutMs());
    QString thrown;
    Emit(SetTaskState(t, tsRunning, StartText(t.name), &thrown));
    // The callback may have failed, removed or replaced the task; Started runs only if it is still
    // the current running one.
    if (thrown.isEmpty() && current_ == &t && t.state == tsRunning) {
      if (auto error = Guarded([&] { t.Started(); })) thrown = *error;
    }
    if (thrown.isEmpty()) break;
    // A task that cannot start fails like any other; the next one gets its turn.
    if (current_ == &t && t.state == tsRunning)
      Finish(t, tsFailed, FailText(thrown, t.name));
    else
      Emit(FailText(thrown, t.name));
  }
  // Finish calls this while its task is still current but already done, so started is true and an
  // emptied queue reports QueueEmpty.
  if (started && !current_) emit QueueEmpty();
}

void TTaskCollector::OnFrame(const TPacket& frame, bool isLast) {
  if (LinkState() == lsClosed) return;
  {
    TDepth depth(depth_);
    // A task queued while idle starts on this very frame.
    Schedule();
    // Every frame on an open link restarts the silence watch, whatever the task makes of it.
    activity_->Start(ActivityIntervalMs());
    TProgTask* t = current_;
    if (t && t->state == tsRunning) {
      out_.Clear();
      QString message;
      const TTaskResult r = Dispatch(*t, frame, message, isLast);
      if (current_ != t) {
        // The link closed under the task; it is gone with the queue.
      } else if (r == trFailed) {
        Finish(*t, tsFailed, FailText(message, t->name));
      } else if (r == trDone) {
        Finish(*t, tsDone, DoneText(t->name));
      } else if (t->attempts > t->MaxAttempts()) {
        Finish(*t, tsFailed, FailText(AttemptsText(), t->name));
      } else {
        if (out_.Count() > 0) SendFrame(out_);
        // Dispatch raised attempts before HandleFrame, so it is 0 here only if the task reset it
        // to mark progress; that opens a new time-out window.
        if (current_ == t && t->attempts == 0) timeout_->Start(t->TimeoutMs());
      }
    }
  }
  PurgeRetired();
}

TTaskResult TTaskCollector::Dispatch(TProgTask& task, const TPacket& frame, QString& message, bool isLast) {
  // A frame other than fcProgMode ends the pacing wait early. fcProgMode frames are skipped while
  // the interval runs, and skipped frames do not count as attempts.
  if (frame.Command() != fcProgMode) {
    task.ready = true;
  } else if (!task.ready) {
    return trContinue;  // a paced task waits for its interval
  }
  ++task.attempts;
  TTaskResult r = trContinue;
  try {
    r = task.HandleFrame(frame, out_, message, isLast);
  } catch (const std::exception& e) {
    // A reply shorter than its command promises: fail the task, never read past the frame.
    message = QString::fromUtf8(e.what());
    // Any partly written request is dropped, so nothing is sent for the failed task.
    out_.SetCount(0);
    return trFailed;
  } catch (...) {
    message = QStringLiteral("неизвестная ошибка");
    out_.SetCount(0);
    return trFailed;
  }
  if (out_.Count() > 0) {
    task.requestSent = true;
    // Pacing starts only when a request actually went out.
    if (TLinkTimer* pacing = task.PacingTimer()) {
      task.ready = false;
      pacing->Start(task.PacingMs());
    }
  }
  return r;
}

void TTaskCollector::Finish(TProgTask& task, TTaskState state, const QString& text) {
  TDepth depth(depth_);
  if (state == tsDone) {
    // The mode flag changes only when the task succeeds; a failed enter or leave keeps the old
    // value.
    if (task.ProgModeEffect() == TProgModeEffect::Enter) progMode_ = true;
    if (task.ProgModeEffect() == TProgModeEffect::Leave) progMode_ = false;
  }
  if (TLinkTimer* pacing = task.PacingTimer()) pacing->Stop();
  timeout_->Stop();
  {
    // While callbacks run, busy_ stops a task queued from a callback from starting inside Finish;
    // the Schedule call below starts it.
    TFlagGuard busy(busy_);
    QString thrown;
    const QString message = SetTaskState(task, state, text, &thrown);
    if (thrown.isEmpty()) {
      Emit(message);
    } else if (state == tsDone) {
      // The owner could not take the result: for it the task has failed.
      QString again;
      Emit(SetTaskState(task, tsFailed, FailText(thrown, task.name), &again));
      if (!again.isEmpty()) Emit(FailText(again, task.name));
    } else {
      Emit(message);
      Emit(FailText(thrown, task.name));
    }
  }
  // During a requested disconnect, any finished task ends the session: the link closes and what
  // remains in the queue is retired.
  if (closing_) {
    Disconnect();
    return;
  }
  // The finished task is still in queue_ but neither queued nor running, so Schedule skips it. It
  // is then moved to retired_, not freed.
  Schedule();
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->get() == &task) {
      std::unique_ptr<TProgTask> done = std::move(*it);
      queue_.erase(it);
      if (current_ == &task) current_ = nullptr;
      Retire(std::move(done));
      break;
    }
}

void TTaskCollector::Retire(std::unique_ptr<TProgTask> task) {
  if (TLinkTimer* pacing = task->PacingTimer()) pacing->Stop();
  retired_.push_back(std::move(task));
}

void TTaskCollector::PurgeRetired() {
  // With calls still under way, the outermost entry point frees them when it returns.
  if (depth_ == 0) retired_.clear();
}

void TTaskCollector::ClearQueue() {
  timeout_->Stop();
  const bool had = current_ != nullptr;
  current_ = nullptr;
  while (!queue_.empty()) {
    Retire(std::move(queue_.front()));
    queue_.pop_front();
  }
  // QueueEmpty is sent only when a task was current, so clearing an idle queue stays silent.
  if (had) emit QueueEmpty();
}

void TTaskCollector::ResetAfterClose() {
  TDepth depth(depth_);
  progMode_ = false;
  // Clearing closing_ ends a pending requested disconnect, so a later Finish does not disconnect a
  // new session.
  closing_ = false;
  activity_->Stop();
  ClearQueue();
}

void TTaskCollector::Disconnect() {
  if (LinkState() == lsClosed) return;
  TDepth depth(depth_);
  // The session is reset before Close, so whatever Close triggers finds nothing left to clear.
  ResetAfterClose();
  link_->Close();
}

void TTaskCollector::RequestDisconnect() {
  {
    TDepth depth(depth_);
    // Only an active link known to be in programming mode is left gracefully. The queue is dropped
    // and a leave task with 4 attempts and a 1050 ms time-out is queued; once that task finishes,
    // Finish disconnects because closing_ is set. Every other case closes at once.
    if (LinkState() == lsActive && progMode_ && !closing_) {
      ClearQueue();
      closing_ = true;
      AddTask(std::make_unique<TEndProgMode>(4, 1050));
      link_->BeginClose();
    } else {
      Disconnect();
    }
  }
  PurgeRetired();
}

bool TTaskCollector::Reconnect(QString* error) {
  TprDataProvider& p = link_->Provider();
  // Reopens the provider in place; the queue, timers and session flags are untouched. The error
  // defaults to the generic text unless Open replaces it.
  p.Shut();
  QString text = QStringLiteral("неизвестная ошибка");
  const bool ok = p.Open(text);
  if (!ok && error) *error = text;
  return ok;
}

void TTaskCollector::SendFrame(const TOutFrame& frame) {
  if (frame.Count() > 0) link_->Send(frame.Bytes());
}

void TTaskCollector::OnTimeout() {
  // Stopped at once, so each arming fails at most one task.
  timeout_->Stop();
  {
    TDepth depth(depth_);
    if (LinkState() == lsClosed) ResetAfterClose();
    // A task fails only when the timer was last armed with at least its own time-out, so a shorter
    // interval left from another task does not cut it short.
    if (current_ && current_->state == tsRunning && timeout_->Interval() >= current_->TimeoutMs())
      Finish(*current_, tsFailed, FailText(TimeoutText(), current_->name));
  }
  PurgeRetired();
}

void TTaskCollector::OnSilence() {
  // Silence on a closed link only cleans up; otherwise it is logged with the link's display name
  // and the session is closed.
  if (LinkState() == lsClosed) {
    ResetAfterClose();
    PurgeRetired();
    return;
  }
  {
    TDepth depth(depth_);
    Emit(SilenceText(link_->GetDisplayName()));
    Disconnect();
  }
  PurgeRetired();
}

}  // namespace zrx
