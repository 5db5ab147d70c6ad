#include "link/UsbProvider.h"

#include <QMetaObject>

#include "link/LinkLog.h"

namespace zrx {

std::vector<TUsbDeviceInfo> ListUsbDevices(TUsbBackend& backend, QString& error, uint16_t vendorId,
                                           uint16_t productId) {
  return backend.ListDevices(vendorId, productId, error);
}

TUsbProvider::TUsbProvider(QObject* parent) : TprDataProvider(parent) {}

TUsbProvider::~TUsbProvider() { Shut(); }

QString TUsbProvider::GetName() const {
  return hasDevice_ && !device_.product.isEmpty() ? device_.product : QStringLiteral("Device");
}

bool TUsbProvider::Open(QString& error) {
  if (handle_) return true;
  if (!backend_) {
    error = QStringLiteral("библиотека libusb не загружена");
    return false;
  }
  if (!hasDevice_) {
    error = QStringLiteral("не выбрано USB-устройство");
    return false;
  }
  handle_ = backend_->Open(device_, error);
  if (!handle_) return false;
  // The device needs a moment after opening before it answers.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop_ = false;
  ++session_;
  const unsigned session = session_;
  reader_ = std::thread([this, session] { ReadLoop(session); });
  writer_ = std::thread([this] { WriteLoop(); });
  return true;
}

void TUsbProvider::Shut() {
  if (!handle_) return;
  {
    std::unique_lock lock(mutex_);
    // A frame handed over before closing still goes out: typically the request that takes
    // the device out of programming mode.
    drained_.wait_for(lock, std::chrono::milliseconds(kDrainMs), [this] { return outbox_.empty() && !writing_; });
    stop_ = true;
    outbox_.clear();
  }
  wake_.notify_all();
  stopped_.notify_all();
  // A silent device would hold a transfer for its whole time-out; the window thread waits
  // for nobody.
  handle_->Abort();
  if (reader_.joinable()) reader_.join();
  if (writer_.joinable()) writer_.join();
  handle_.reset();
  ++session_;
}

void TUsbProvider::Write(std::span<const uint8_t> bytes) {
  if (!handle_ || bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    outbox_.emplace_back(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }
  wake_.notify_one();
}

void TUsbProvider::Deliver(unsigned session, QByteArray batch) {
  // Runs on the window thread; a batch from before the last Shut is stale.
  if (session != session_ || !handle_) return;
  emit BytesReceived(batch);
}

void TUsbProvider::ReadLoop(unsigned session) {
  std::vector<uint8_t> buf(kTransferSize);
  while (!stop_) {
    const int n = handle_->ControlTransfer(0xC0, 0, 0, 0, buf.data(), kTransferSize, kTransferTimeoutMs);
    if (stop_) break;
    if (n > 0) {
      QByteArray batch(reinterpret_cast<const char*>(buf.data()), std::min(n, kTransferSize));
      QMetaObject::invokeMethod(this, [this, session, batch] { Deliver(session, batch); }, Qt::QueuedConnection);
      continue;
    }
    if (n == ueNoDevice) {
      QMetaObject::invokeMethod(
          this,
          [this, session] {
            if (session == session_) emit DeviceLost();
          },
          Qt::QueuedConnection);
      break;
    }
    if (n == ueTimeout) continue;  // the time-out itself was the wait
    // Nothing at once (an empty read or a refused one): rest before asking again.
    if (n < 0) qCDebug(lcLink) << "USB read error" << n;
    Pause(kIdleReadPauseMs);
  }
}

void TUsbProvider::Pause(int ms) {
  std::unique_lock lock(mutex_);
  stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void TUsbProvider::WriteLoop() {
  while (true) {
    QByteArray frame;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !outbox_.empty(); });
      if (stop_) return;
      frame = std::move(outbox_.front());
      outbox_.pop_front();
      writing_ = true;
    }
    qsizetype at = 0;
    while (at < frame.size() && !stop_) {
      const auto len = static_cast<uint16_t>(std::min<qsizetype>(kTransferSize, frame.size() - at));
      auto* data = reinterpret_cast<uint8_t*>(frame.data() + at);
      const int rc = handle_->ControlTransfer(0x40, 0, 0, 0, data, len, kTransferTimeoutMs);
      if (rc < 0) {
        qCDebug(lcLink) << "USB write error" << rc;
        break;
      }
      if (rc == len) at += len;  // a short transfer is repeated whole
    }
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    drained_.notify_all();
  }
}

}  // namespace zrx
