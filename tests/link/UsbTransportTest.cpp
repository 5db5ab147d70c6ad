// The USB transport against the emulator's device logic behind a fake USB backend: there is
// no programming cable on a test machine, so only the USB layer itself is replaced.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "link/LibUsbBackend.h"
#include "link/TaskCollector.h"
#include "link/UsbProvider.h"
#include "tests/link/LinkTestSupport.h"

namespace zrx {

using namespace test;

namespace {

// One programming cable whose far end is the emulated controller.
class TFakeCable : public TUsbDeviceHandle {
 public:
  // Only two requests are served. requestType 0x40 carries bytes to the emulated controller, and
  // 0xC0 takes its replies back. Any other request fails with uePipe. All of it runs under the
  // cable mutex, which the tests also take before they inspect the device.
  int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t, uint16_t, uint8_t* data, uint16_t length,
                      unsigned) override {
    std::unique_lock lock(mutex);
    // Once a test sets gone, every transfer fails with ueNoDevice. This is how the unplug test
    // makes the cable vanish.
    if (gone) return ueNoDevice;
    if (requestType == 0x40 && request == 0) {
      // The parser collects bytes across writes. Each complete frame is answered by the device,
      // and the reply bytes are appended to pending in order. The whole write is reported as
      // accepted.
      parser.Feed({data, length}, [&](const TEmuFrame& f) {
        for (const TEmuFrame& r : device.OnRequest(f)) pending.insert(pending.end(), r.begin(), r.end());
      });
      return length;
    }
    if (requestType == 0xC0 && request == 0) {
      if (pending.empty()) {
        // The mutex is released while sleeping so that a write, or a test setting gone, is not
        // blocked during the pause.
        lock.unlock();
        QThread::msleep(3);  // the device sends a frame every few milliseconds
        lock.lock();
        // A write during the sleep may already have queued a reply, so the queue is checked again.
        // Only when it is still empty is an idle frame queued, so a read here always returns
        // bytes.
        if (pending.empty()) {
          const TEmuFrame idle = device.IdleFrame();
          pending.insert(pending.end(), idle.begin(), idle.end());
        }
      }
      // Up to length bytes are handed out, and the rest wait for the next read. For example, with
      // 20 bytes pending and length 8, the call returns 8 and 12 remain.
      const size_t n = std::min<size_t>(length, pending.size());
      std::copy_n(pending.begin(), n, data);
      pending.erase(pending.begin(), pending.begin() + static_cast<long>(n));
      return static_cast<int>(n);
    }
    return uePipe;
  }
  int BulkTransfer(uint8_t, uint8_t*, int, unsigned) override { return uePipe; }
  std::vector<TUsbInterfaceInfo> Interfaces() override { return {}; }
  int SetConfiguration(int) override { return 0; }
  int ClaimInterface(int) override { return 0; }
  int ReleaseInterface(int) override { return 0; }
  void Abort() override {}  // no transfer here waits for long

  // Guards device, parser, pending, and gone, which are shared by the transport's calls and the
  // test thread.
  std::mutex mutex;
  TEmuDevice device;
  TEmuParser parser;
  // Reply bytes the transport has not read yet, oldest first.
  std::vector<uint8_t> pending;
  bool gone = false;
};

// Lists one programmer device, and only when asked for the programmer's vendor and product ids;
// any other ids get an empty list. Every Open hands out a new proxy to the same cable, so the
// device state survives the transport destroying its handle, and the test can still reach it
// through cable.
class TFakeBackend : public TUsbBackend {
 public:
  QString Version() const override { return QStringLiteral("fake 1.0"); }
  std::vector<TUsbDeviceInfo> ListDevices(uint16_t vid, uint16_t pid, QString&) override {
    if (vid != kProgrammerVendorId || pid != kProgrammerProductId) return {};
    TUsbDeviceInfo info;
    info.vendorId = vid;
    info.productId = pid;
    info.manufacturer = QStringLiteral("Vormitek");
    info.product = QStringLiteral("ZRX programmer");
    info.ref = std::make_shared<int>(1);
    return {info};
  }
  std::unique_ptr<TUsbDeviceHandle> Open(const TUsbDeviceInfo&, QString&) override {
    // The transport owns the returned handle and may destroy it on close. The proxy shares
    // ownership of the cable, so the cable outlives every handle.
    auto h = std::make_unique<TProxy>(cable);
    return h;
  }
  QString ErrorText(int code) const override { return QString::number(code); }

  // Hands out the one cable while the test keeps it.
  struct TProxy : TUsbDeviceHandle {
    // Forwards transfers and Abort to the shared cable. Interface and configuration calls succeed
    // locally with 0.
    explicit TProxy(std::shared_ptr<TFakeCable> c) : c_(std::move(c)) {}
    int ControlTransfer(uint8_t a, uint8_t b, uint16_t c, uint16_t d, uint8_t* e, uint16_t f, unsigned g) override {
      return c_->ControlTransfer(a, b, c, d, e, f, g);
    }
    int BulkTransfer(uint8_t a, uint8_t* b, int c, unsigned d) override { return c_->BulkTransfer(a, b, c, d); }
    std::vector<TUsbInterfaceInfo> Interfaces() override { return {}; }
    int SetConfiguration(int) override { return 0; }
    int ClaimInterface(int) override { return 0; }
    int ReleaseInterface(int) override { return 0; }
    void Abort() override { c_->Abort(); }
    std::shared_ptr<TFakeCable> c_;
  };

  std::shared_ptr<TFakeCable> cable = std::make_shared<TFakeCable>();
};

}  // namespace

// The full cycle: list the device, connect, wait until the link is active, enter programming mode,
// then request a disconnect and wait until the link is closed. Afterwards the emulated device must
// be back in Working mode, which requires that at least one leave-programming-mode request reached
// it before the link closed.
TEST(UsbProvider, ProgrammingModeOverUsbAndLeavingItBeforeClosing) {
  auto backend = std::make_shared<TFakeBackend>();
  QString error;
  const auto devices = ListUsbDevices(*backend, error);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Text(), QStringLiteral("Vormitek - ZRX programmer"));
  TTaskCollector c(ctUsb, kOutCapacityNormal);
  TLogSink log(c);
  c.SetUsbBackend(backend);
  c.SetUsbDevice(devices[0]);
  ASSERT_TRUE(c.ConnectLink());
  EXPECT_EQ(c.Link().GetName(), QStringLiteral("ZRX programmer"));
  // The programming-mode task is queued only once the link reports lsActive.
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsActive; }));
  c.AddTask(std::make_unique<TStartProgMode>(0));
  ASSERT_TRUE(WaitFor([&] { return c.InProgMode(); }));
  c.RequestDisconnect();
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsClosed; }));
  // The device is read under the cable mutex, the same one ControlTransfer takes.
  std::lock_guard lock(backend->cable->mutex);
  EXPECT_EQ(backend->cable->device.Mode(), TEmuMode::Working);
  EXPECT_GE(backend->cable->device.requestCounts[fcLeaveProgMode], 1);
}

// There is no waiting between SendFrame and Disconnect. The leave request must still be counted
// exactly once, so a frame already handed over is delivered during the close, not dropped.
TEST(UsbProvider, FrameHandedOverBeforeClosingStillGoesOut) {
  auto backend = std::make_shared<TFakeBackend>();
  QString error;
  TTaskCollector c(ctUsb, kOutCapacityNormal);
  c.SetUsbBackend(backend);
  c.SetUsbDevice(ListUsbDevices(*backend, error).at(0));
  ASSERT_TRUE(c.ConnectLink());
  TOutFrame leave(24);
  MakeSimplePacket(leave, kFrameStart, fcLeaveProgMode, 0);
  c.SendFrame(leave);
  c.Disconnect();
  std::lock_guard lock(backend->cable->mutex);
  EXPECT_EQ(backend->cable->device.requestCounts[fcLeaveProgMode], 1);
}

// Setting gone under the mutex makes every later transfer fail with ueNoDevice. The collector must
// then emit DeviceLost, and Disconnect must still leave the link in lsClosed.
TEST(UsbProvider, UnpluggedDeviceIsReported) {
  auto backend = std::make_shared<TFakeBackend>();
  QString error;
  TTaskCollector c(ctUsb, kOutCapacityNormal);
  c.SetUsbBackend(backend);
  c.SetUsbDevice(ListUsbDevices(*backend, error).at(0));
  int lost = 0;
  QObject::connect(&c, &TTaskCollector::DeviceLost, [&] { ++lost; });
  ASSERT_TRUE(c.ConnectLink());
  ASSERT_TRUE(WaitFor([&] { return c.LinkState() == lsActive; }));
  {
    std::lock_guard lock(backend->cable->mutex);
    backend->cable->gone = true;
  }
  ASSERT_TRUE(WaitFor([&] { return lost == 1; }));
  c.Disconnect();
  EXPECT_EQ(c.LinkState(), lsClosed);
}

namespace {

// A cable whose far end says nothing: reads either hold on for their whole time-out (as a
// real silent device does), come back empty at once, or are refused at once.
class TQuietCable : public TUsbDeviceHandle {
 public:
  // kHold waits for the full time-out unless Abort comes first. kEmpty returns 0 bytes at once,
  // and kRefused returns ueIo at once.
  enum TReads { kHold, kEmpty, kRefused };
  explicit TQuietCable(TReads reads) : reads_(reads) {}
  int ControlTransfer(uint8_t requestType, uint8_t, uint16_t, uint16_t, uint8_t*, uint16_t length,
                      unsigned timeoutMs) override {
    std::unique_lock lock(mutex_);
    // After Abort, every transfer, writes included, fails with ueInterrupted without waiting.
    if (aborted_) return ueInterrupted;
    // Writes are accepted whole in every mode. Only the other requests are counted as reads and
    // shaped by the mode.
    if (requestType == 0x40) return length;
    ++reads;
    if (reads_ == kEmpty) return 0;
    if (reads_ == kRefused) return ueIo;
    // The predicate guards against spurious wake-ups. The result is true only when Abort set the
    // flag before the time-out ran out.
    const bool aborted = abort_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return aborted_; });
    return aborted ? ueInterrupted : ueTimeout;
  }
  int BulkTransfer(uint8_t, uint8_t*, int, unsigned) override { return uePipe; }
  std::vector<TUsbInterfaceInfo> Interfaces() override { return {}; }
  int SetConfiguration(int) override { return 0; }
  int ClaimInterface(int) override { return 0; }
  int ReleaseInterface(int) override { return 0; }
  void Abort() override {
    {
      std::lock_guard lock(mutex_);
      // The flag is set under the mutex before notifying. This way a read cannot check the
      // predicate, miss the flag, and then sleep through the notification.
      aborted_ = true;
    }
    abort_.notify_all();
  }

  // Atomic because the transport's reading thread increments it while the test thread loads it.
  std::atomic<int> reads{0};

 private:
  TReads reads_;
  std::mutex mutex_;
  std::condition_variable abort_;
  bool aborted_ = false;
};

// Keeps TFakeBackend's device listing but opens proxies to the given quiet cable instead of the
// emulated one.
class TQuietBackend : public TFakeBackend {
 public:
  explicit TQuietBackend(std::shared_ptr<TQuietCable> cable) : quiet(std::move(cable)) {}
  std::unique_ptr<TUsbDeviceHandle> Open(const TUsbDeviceInfo&, QString&) override {
    return std::make_unique<TQuietProxy>(quiet);
  }
  struct TQuietProxy : TUsbDeviceHandle {
    explicit TQuietProxy(std::shared_ptr<TQuietCable> c) : c_(std::move(c)) {}
    int ControlTransfer(uint8_t a, uint8_t b, uint16_t c, uint16_t d, uint8_t* e, uint16_t f, unsigned g) override {
      return c_->ControlTransfer(a, b, c, d, e, f, g);
    }
    int BulkTransfer(uint8_t a, uint8_t* b, int c, unsigned d) override { return c_->BulkTransfer(a, b, c, d); }
    std::vector<TUsbInterfaceInfo> Interfaces() override { return {}; }
    int SetConfiguration(int) override { return 0; }
    int ClaimInterface(int) override { return 0; }
    int ReleaseInterface(int) override { return 0; }
    void Abort() override { c_->Abort(); }
    std::shared_ptr<TQuietCable> c_;
  };
  std::shared_ptr<TQuietCable> quiet;
};

}  // namespace

// Each read mode runs in a fresh collector for about 300 ms. It then checks two things: that reads
// ran at under one per millisecond, and that Disconnect returned within 200 ms with the link
// closed. In kHold a read can wait its whole time-out, so a fast close requires the pending read
// to be cut short rather than waited out.
TEST(UsbProvider, QuietDeviceNeitherHoldsUpClosingNorKeepsTheReaderSpinning) {
  for (const auto reads : {TQuietCable::kHold, TQuietCable::kEmpty, TQuietCable::kRefused}) {
    SCOPED_TRACE(static_cast<int>(reads));
    auto cable = std::make_shared<TQuietCable>(reads);
    auto backend = std::make_shared<TQuietBackend>(cable);
    QString error;
    TTaskCollector c(ctUsb, kOutCapacityNormal);
    c.SetUsbBackend(backend);
    c.SetUsbDevice(ListUsbDevices(*backend, error).at(0));
    ASSERT_TRUE(c.ConnectLink());
    QElapsedTimer open;
    open.start();
    Spin(300);
    // Reads that come back at once are paced, not repeated flat out.
    const double perMs = cable->reads.load() / static_cast<double>(std::max<qint64>(open.elapsed(), 1));
    EXPECT_LT(perMs, 1.0) << cable->reads.load() << " reads in " << open.elapsed() << " ms";
    // Closing does not wait out a read the device never answers.
    QElapsedTimer close;
    close.start();
    c.Disconnect();
    EXPECT_LT(close.elapsed(), 200);
    EXPECT_EQ(c.LinkState(), lsClosed);
  }
}

TEST(UsbProvider, WithoutLibusbTheLinkCannotOpenAndSaysWhy) {
  QString error;
  EXPECT_EQ(LoadLibUsbBackend("libzrx-missing-usb.so.0", error), nullptr);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Library libzrx-missing-usb.so.0 wasn't loaded.\nLast error ")))
      << error.toStdString();
  EXPECT_TRUE(error.endsWith(QStringLiteral("Необходимо установить драйвер Lib-USB (Vormitek_ARM_interface).")));
  // A library without the libusb functions is refused with their names.
  EXPECT_EQ(LoadLibUsbBackend("libz.so.1", error), nullptr);
  EXPECT_TRUE(error.startsWith(QStringLiteral("Some function not found in libz.so.1: libusb_init, libusb_exit")));

  TTaskCollector c(ctUsb, kOutCapacityNormal);
  TLogSink log(c);
  EXPECT_FALSE(c.ConnectLink());
  EXPECT_EQ(log.lines, QStringList{QStringLiteral("Не удалось подключиться к устройству: библиотека libusb не загружена")});
}

TEST(UsbProvider, SystemLibusbLoadsAndFindsNoCableHere) {
  QString error;
  auto backend = LoadLibUsbBackend(kLibUsbSoname, error);
  if (!backend) GTEST_SKIP() << "libusb-1.0 is not installed: " << error.toStdString();
  EXPECT_TRUE(backend->Version().startsWith(QStringLiteral("libusb 1.")));
  error.clear();
  EXPECT_TRUE(ListUsbDevices(*backend, error).empty());
  EXPECT_TRUE(error.isEmpty() || error == QStringLiteral("Find devices error."));
}

}  // namespace zrx
