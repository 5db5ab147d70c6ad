#pragma once
// USB transport of the controller protocol: vendor control transfers on endpoint 0.
// A reader thread polls the device; a writer thread sends frames. Neither touches protocol
// state: received batches reach the window thread as queued calls, each one whole. Closing
// aborts the transfers under way instead of waiting out their time-outs.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "link/DataProvider.h"
#include "link/UsbBackend.h"

namespace zrx {

constexpr uint16_t kProgrammerVendorId = 0x1002;
constexpr uint16_t kProgrammerProductId = 0x6666;

// The devices of the programming cable, with the texts the device list shows.
std::vector<TUsbDeviceInfo> ListUsbDevices(TUsbBackend& backend, QString& error,
                                           uint16_t vendorId = kProgrammerVendorId,
                                           uint16_t productId = kProgrammerProductId);

class TUsbProvider : public TprDataProvider {
  Q_OBJECT
 public:
  static constexpr int kTransferSize = 512;
  static constexpr unsigned kTransferTimeoutMs = 2000;
  // How long closing waits for frames already handed over (the last leave request).
  static constexpr int kDrainMs = 500;
  // The reader's rest after a read that brought nothing at once (empty or refused).
  static constexpr int kIdleReadPauseMs = 5;

  explicit TUsbProvider(QObject* parent = nullptr);
  ~TUsbProvider() override;

  void SetBackend(std::shared_ptr<TUsbBackend> backend) { backend_ = std::move(backend); }
  void SetDevice(const TUsbDeviceInfo& device) { device_ = device; hasDevice_ = true; }
  void ClearDevice() { device_ = {}; hasDevice_ = false; }

  QString GetName() const override;
  QString GetDisplayName() const override { return GetName(); }
  void SetAddress(const QString&) override {}
  void SetHost(const QString&) override {}
  bool Open(QString& error) override;
  void Shut() override;
  void Write(std::span<const uint8_t> bytes) override;
  bool IsOpen() const override { return handle_ != nullptr; }
  TScanRule ScanRule() const override { return TScanRule::WaitIncomplete; }

 private:
  void ReadLoop(unsigned session);
  void WriteLoop();
  void Deliver(unsigned session, QByteArray batch);
  // Sleeps, but wakes as soon as the transport is shut.
  void Pause(int ms);

  std::shared_ptr<TUsbBackend> backend_;
  TUsbDeviceInfo device_;
  bool hasDevice_ = false;
  std::unique_ptr<TUsbDeviceHandle> handle_;
  std::thread reader_;
  std::thread writer_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::condition_variable stopped_;
  std::deque<QByteArray> outbox_;
  bool writing_ = false;
  unsigned session_ = 0;  // batches of an earlier opening are dropped
};

}  // namespace zrx
