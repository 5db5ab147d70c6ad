/*
 * USB backend on top of libusb-1.0 loaded with dlopen. LoadLibUsbBackend resolves the needed
 * functions into a TLibUsbApi table, creates a context and wraps both in TLibUsbBackend, which
 * lists matching devices and opens handles. Each TLibUsbHandle runs control and bulk transfers
 * through libusb's asynchronous calls and waits for them itself, so Abort from another thread can
 * cancel transfers in flight. Device refs from ListDevices and every open handle hold a shared
 * pointer to the backend, so the context and library stay loaded until the last of them is
 * released. SystemUsbBackend loads once per process and caches the backend or the failure text.
 */
#include "link/LibUsbBackend.h"

#include <dlfcn.h>
#include <libusb.h>

#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "link/LinkLog.h"

namespace zrx {

namespace {

// Each pointer is typed from the libusb.h declaration, so every dlsym result is cast to the exact
// signature. LoadLibUsbBackend rejects the table if any pointer stays null.
struct TLibUsbApi {
  decltype(&libusb_init) init = nullptr;
  decltype(&libusb_exit) exit = nullptr;
  decltype(&libusb_get_version) get_version = nullptr;
  decltype(&libusb_get_device_list) get_device_list = nullptr;
  decltype(&libusb_free_device_list) free_device_list = nullptr;
  decltype(&libusb_ref_device) ref_device = nullptr;
  decltype(&libusb_unref_device) unref_device = nullptr;
  decltype(&libusb_get_device_descriptor) get_device_descriptor = nullptr;
  decltype(&libusb_get_config_descriptor) get_config_descriptor = nullptr;
  decltype(&libusb_free_config_descriptor) free_config_descriptor = nullptr;
  decltype(&libusb_open) open = nullptr;
  decltype(&libusb_close) close = nullptr;
  decltype(&libusb_get_string_descriptor_ascii) get_string_descriptor_ascii = nullptr;
  decltype(&libusb_set_configuration) set_configuration = nullptr;
  decltype(&libusb_claim_interface) claim_interface = nullptr;
  decltype(&libusb_release_interface) release_interface = nullptr;
  decltype(&libusb_strerror) strerror = nullptr;
  decltype(&libusb_alloc_transfer) alloc_transfer = nullptr;
  decltype(&libusb_free_transfer) free_transfer = nullptr;
  decltype(&libusb_submit_transfer) submit_transfer = nullptr;
  decltype(&libusb_cancel_transfer) cancel_transfer = nullptr;
  decltype(&libusb_handle_events_completed) handle_events_completed = nullptr;
};

// The result of a finished transfer in the numbering of libusb's synchronous calls.
int TransferResult(const libusb_transfer& t) {
  switch (t.status) {
    case LIBUSB_TRANSFER_COMPLETED: return t.actual_length;
    case LIBUSB_TRANSFER_TIMED_OUT: return LIBUSB_ERROR_TIMEOUT;
    case LIBUSB_TRANSFER_STALL: return LIBUSB_ERROR_PIPE;
    case LIBUSB_TRANSFER_NO_DEVICE: return LIBUSB_ERROR_NO_DEVICE;
    case LIBUSB_TRANSFER_OVERFLOW: return LIBUSB_ERROR_OVERFLOW;
    case LIBUSB_TRANSFER_CANCELLED: return LIBUSB_ERROR_INTERRUPTED;
    default: return LIBUSB_ERROR_IO;
  }
}

class TLibUsbBackend;

class TLibUsbHandle : public TUsbDeviceHandle {
 public:
  // api_ refers to the table inside the backend, which owner_ keeps alive. The destructor body
  // runs before owner_ is released, so close can still reach the library.
  TLibUsbHandle(std::shared_ptr<const TLibUsbBackend> owner, const TLibUsbApi& api, libusb_context* ctx,
                libusb_device* dev, libusb_device_handle* h)
      : owner_(std::move(owner)), api_(api), ctx_(ctx), dev_(dev), h_(h) {}
  ~TLibUsbHandle() override { api_.close(h_); }

  int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                      uint16_t length, unsigned timeoutMs) override {
    // One buffer holds the 8-byte setup packet followed by the data stage, as libusb's control
    // transfers require.
    std::vector<unsigned char> buf(LIBUSB_CONTROL_SETUP_SIZE + length);
    libusb_fill_control_setup(buf.data(), requestType, request, value, index, length);
    // Bit 7 of requestType gives the direction. An OUT payload is copied in before submission and
    // an IN reply is copied out afterwards.
    const bool in = (requestType & LIBUSB_ENDPOINT_IN) != 0;
    if (!in && length > 0) std::memcpy(buf.data() + LIBUSB_CONTROL_SETUP_SIZE, data, length);
    int moved = 0;
    const int rc = Run(
        [&](libusb_transfer* t) { libusb_fill_control_transfer(t, h_, buf.data(), nullptr, nullptr, timeoutMs); },
        moved);
    if (rc < 0) return rc;
    // The copy is capped at length: for an IN request of 64 bytes where the device sends 18, moved
    // is 18 and 18 bytes are copied.
    if (in) std::memcpy(data, buf.data() + LIBUSB_CONTROL_SETUP_SIZE, static_cast<size_t>(std::min<int>(moved, length)));
    return moved;
  }
  int BulkTransfer(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) override {
    int moved = 0;
    const int rc = Run(
        [&](libusb_transfer* t) { libusb_fill_bulk_transfer(t, h_, endpoint, data, length, nullptr, nullptr, timeoutMs); },
        moved);
    // A timeout after a partial transfer counts as success with its count, so the caller sees 100
    // of 512 bytes rather than an error.
    if (rc == LIBUSB_ERROR_TIMEOUT && moved > 0) return moved;
    return rc < 0 ? rc : moved;
  }
  void Abort() override {
    // aborted_ is never cleared, so every transfer started on this handle afterwards fails at once
    // with LIBUSB_ERROR_INTERRUPTED.
    std::lock_guard lock(mutex_);
    aborted_ = true;
    // Each cancelled transfer still completes through its callback, so its Run loop ends with
    // status CANCELLED.
    for (libusb_transfer* t : running_) api_.cancel_transfer(t);
  }
  std::vector<TUsbInterfaceInfo> Interfaces() override;
  int SetConfiguration(int configuration) override { return api_.set_configuration(h_, configuration); }
  int ClaimInterface(int number) override { return api_.claim_interface(h_, number); }
  int ReleaseInterface(int number) override { return api_.release_interface(h_, number); }

 private:
  // One transfer, submitted and waited for as libusb's own synchronous calls do, but listed
  // while under way so that Abort can cancel it. Returns the result; moved gets the bytes moved.
  template <class Fill>
  int Run(Fill&& fill, int& moved) {
    // Zero isochronous packets. The unique_ptr frees the transfer on every return path.
    std::unique_ptr<libusb_transfer, void (*)(libusb_transfer*)> t(api_.alloc_transfer(0), api_.free_transfer);
    if (!t) return LIBUSB_ERROR_NO_MEM;
    fill(t.get());
    // The flag lives in this stack frame. Run does not return after a successful submit until the
    // callback has set it.
    int completed = 0;
    t->user_data = &completed;
    // A lambda without captures converts to the plain function pointer that libusb expects for a
    // callback.
    t->callback = [](libusb_transfer* x) { *static_cast<int*>(x->user_data) = 1; };
    {
      std::lock_guard lock(mutex_);
      // The check and the listing share the lock with Abort, so a transfer is either refused or
      // listed before Abort can cancel it.
      if (aborted_) return LIBUSB_ERROR_INTERRUPTED;
      const int rc = api_.submit_transfer(t.get());
      if (rc != 0) return rc;
      running_.push_back(t.get());
    }
    while (!completed) {
      // Handles events on this context until the flag becomes non-zero. A cancel made in the loop
      // still leads to the callback, which ends it.
      const int rc = api_.handle_events_completed(ctx_, &completed);
      // On a failed wait the transfer is cancelled and its end still awaited.
      if (rc < 0 && rc != LIBUSB_ERROR_INTERRUPTED) api_.cancel_transfer(t.get());
    }
    {
      std::lock_guard lock(mutex_);
      // Taken off the list before the unique_ptr frees the transfer, so Abort never cancels a
      // freed transfer.
      running_.erase(std::remove(running_.begin(), running_.end(), t.get()), running_.end());
    }
    // Read on failures as well, for BulkTransfer's partial-timeout case.
    moved = t->actual_length;
    return TransferResult(*t);
  }

  std::shared_ptr<const TLibUsbBackend> owner_;  // keeps the library loaded
  const TLibUsbApi& api_;
  libusb_context* ctx_;
  // Used only to read descriptors in Interfaces.
  libusb_device* dev_;
  libusb_device_handle* h_;
  // Guards running_ and aborted_, which Run and Abort may touch from different threads.
  std::mutex mutex_;
  std::vector<libusb_transfer*> running_;
  bool aborted_ = false;
};

// enable_shared_from_this lets device refs and handles hold the backend. It must be owned by a
// shared_ptr, which LoadLibUsbBackend provides through make_shared.
class TLibUsbBackend : public TUsbBackend, public std::enable_shared_from_this<TLibUsbBackend> {
 public:
  TLibUsbBackend(void* lib, const TLibUsbApi& api, libusb_context* ctx) : lib_(lib), api_(api), ctx_(ctx) {}
  ~TLibUsbBackend() override {
    // Runs only after every handle and device ref is gone, because each of them holds a shared
    // pointer to this backend.
    api_.exit(ctx_);
    dlclose(lib_);
  }

  QString Version() const override {
    const libusb_version* v = api_.get_version();
    return QStringLiteral("libusb %1.%2.%3.%4").arg(v->major).arg(v->minor).arg(v->micro).arg(v->nano);
  }

  QString ErrorText(int code) const override { return QString::fromUtf8(api_.strerror(code)); }

  // Every device matching both IDs is opened briefly to read its strings and then closed. A device
  // missing a readable manufacturer or product string is skipped, and the serial is optional.
  std::vector<TUsbDeviceInfo> ListDevices(uint16_t vendorId, uint16_t productId, QString& error) override {
    std::vector<TUsbDeviceInfo> out;
    libusb_device** list = nullptr;
    const ssize_t n = api_.get_device_list(ctx_, &list);
    // A negative count is a libusb error code, which this message leaves out.
    if (n < 0) {
      error = QStringLiteral("Find devices error.");
      return out;
    }
    for (ssize_t i = 0; i < n; ++i) {
      libusb_device* dev = list[i];
      libusb_device_descriptor d{};
      if (api_.get_device_descriptor(dev, &d) != 0) continue;
      if (d.idVendor != vendorId || d.idProduct != productId) continue;
      libusb_device_handle* h = nullptr;
      if (api_.open(dev, &h) != 0) continue;
      auto text = [&](uint8_t index, QString& into) {
        unsigned char buf[256] = {};
        // Index 0 means the device has no such string. At most 255 characters are read into the
        // zeroed buffer.
        if (index == 0) return false;
        const int len = api_.get_string_descriptor_ascii(h, index, buf, 255);
        if (len < 0) return false;
        into = QString::fromLatin1(reinterpret_cast<const char*>(buf), len);
        return true;
      };
      TUsbDeviceInfo info;
      info.vendorId = d.idVendor;
      info.productId = d.idProduct;
      const bool named = text(d.iManufacturer, info.manufacturer) && text(d.iProduct, info.product);
      text(d.iSerialNumber, info.serial);
      api_.close(h);
      if (!named) continue;
      // The extra reference keeps the device alive after free_device_list unrefs the list. The
      // deleter releases that reference and captures self so the unref function stays loaded.
      api_.ref_device(dev);
      auto self = shared_from_this();
      info.ref = std::shared_ptr<void>(dev, [self](void* p) { self->api_.unref_device(static_cast<libusb_device*>(p)); });
      out.push_back(std::move(info));
    }
    // The 1 drops the list's own reference to each device.
    api_.free_device_list(list, 1);
    return out;
  }

  std::unique_ptr<TUsbDeviceHandle> Open(const TUsbDeviceInfo& device, QString& error) override {
    auto* dev = static_cast<libusb_device*>(device.ref.get());
    // A default TUsbDeviceInfo carries a null ref.
    if (!dev) {
      error = QStringLiteral("устройство не выбрано");
      return nullptr;
    }
    libusb_device_handle* h = nullptr;
    const int rc = api_.open(dev, &h);
    if (rc != 0) {
      error = ErrorText(rc);
      return nullptr;
    }
    // The handle gets the same table and context and holds the backend through shared_from_this.
    return std::make_unique<TLibUsbHandle>(shared_from_this(), api_, ctx_, dev, h);
  }

  const TLibUsbApi& Api() const { return api_; }

 private:
  void* lib_;
  TLibUsbApi api_;
  libusb_context* ctx_;
};

// Produces a flat list with one entry per alternate setting of every interface in every
// configuration. Example: one configuration whose two interfaces have one and two settings gives
// three entries. c is a 0-based index, while info.configuration is the bConfigurationValue that
// SetConfiguration takes.
std::vector<TUsbInterfaceInfo> TLibUsbHandle::Interfaces() {
  std::vector<TUsbInterfaceInfo> out;
  libusb_device_descriptor d{};
  if (owner_->Api().get_device_descriptor(dev_, &d) != 0) return out;
  for (uint8_t c = 0; c < d.bNumConfigurations; ++c) {
    libusb_config_descriptor* cfg = nullptr;
    // A configuration whose descriptor cannot be read is skipped.
    if (api_.get_config_descriptor(dev_, c, &cfg) != 0 || !cfg) continue;
    for (int i = 0; i < cfg->bNumInterfaces; ++i) {
      const libusb_interface& itf = cfg->interface[i];
      for (int a = 0; a < itf.num_altsetting; ++a) {
        const libusb_interface_descriptor& alt = itf.altsetting[a];
        TUsbInterfaceInfo info;
        info.configuration = cfg->bConfigurationValue;
        info.number = alt.bInterfaceNumber;
        info.alternate = alt.bAlternateSetting;
        info.interfaceClass = alt.bInterfaceClass;
        for (int e = 0; e < alt.bNumEndpoints; ++e)
          info.endpoints.push_back({alt.endpoint[e].bEndpointAddress, alt.endpoint[e].wMaxPacketSize});
        out.push_back(std::move(info));
      }
    }
    api_.free_config_descriptor(cfg);
  }
  return out;
}

}  // namespace

std::shared_ptr<TUsbBackend> LoadLibUsbBackend(const char* soname, QString& error) {
  // errno is cleared so that its value after dlopen belongs to this call. It appears in
  // hexadecimal in the message.
  errno = 0;
  // RTLD_NOW resolves the library's own symbols at load time, so an incomplete library fails here
  // rather than in a later call.
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const int code = errno;
    const char* why = dlerror();
    error = QStringLiteral("Library %1 wasn't loaded.\nLast error %2h: %3.\n"
                           "Необходимо установить драйвер Lib-USB (Vormitek_ARM_interface).")
                .arg(QString::fromLatin1(soname))
                .arg(code, 0, 16)
                .arg(QString::fromLocal8Bit(why ? why : ""));
    return nullptr;
  }
  TLibUsbApi api;
  QStringList missing;
  // Every lookup runs even after a miss, so the error names all missing functions at once.
  auto need = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
    if (!fn) missing << QString::fromLatin1(name);
  };
  need(api.init, "libusb_init");
  need(api.exit, "libusb_exit");
  need(api.get_version, "libusb_get_version");
  need(api.get_device_list, "libusb_get_device_list");
  need(api.free_device_list, "libusb_free_device_list");
  need(api.ref_device, "libusb_ref_device");
  need(api.unref_device, "libusb_unref_device");
  need(api.get_device_descriptor, "libusb_get_device_descriptor");
  need(api.get_config_descriptor, "libusb_get_config_descriptor");
  need(api.free_config_descriptor, "libusb_free_config_descriptor");
  need(api.open, "libusb_open");
  need(api.close, "libusb_close");
  need(api.get_string_descriptor_ascii, "libusb_get_string_descriptor_ascii");
  need(api.set_configuration, "libusb_set_configuration");
  need(api.claim_interface, "libusb_claim_interface");
  need(api.release_interface, "libusb_release_interface");
  need(api.strerror, "libusb_strerror");
  need(api.alloc_transfer, "libusb_alloc_transfer");
  need(api.free_transfer, "libusb_free_transfer");
  need(api.submit_transfer, "libusb_submit_transfer");
  need(api.cancel_transfer, "libusb_cancel_transfer");
  need(api.handle_events_completed, "libusb_handle_events_completed");
  if (!missing.isEmpty()) {
    // The library is unloaded before any context exists.
    dlclose(lib);
    error = QStringLiteral("Some function not found in %1: %2").arg(QString::fromLatin1(soname), missing.join(u", "));
    return nullptr;
  }
  libusb_context* ctx = nullptr;
  // A separate context rather than libusb's default, ended by the backend's destructor.
  const int rc = api.init(&ctx);
  if (rc != 0) {
    error = QStringLiteral("libusb init error: %1").arg(QString::fromUtf8(api.strerror(rc)));
    dlclose(lib);
    return nullptr;
  }
  qCDebug(lcLink) << "loaded" << soname;
  // make_shared is required for shared_from_this in TLibUsbBackend.
  return std::make_shared<TLibUsbBackend>(lib, api, ctx);
}

std::shared_ptr<TUsbBackend> SystemUsbBackend(QString* error) {
  static QMutex mutex;
  static bool tried = false;
  static std::shared_ptr<TUsbBackend> backend;
  static QString failure;
  QMutexLocker lock(&mutex);
  // The load is tried once per process. A failure is cached, so later calls return null with the
  // same text and never retry.
  if (!tried) {
    tried = true;
    backend = LoadLibUsbBackend(kLibUsbSoname, failure);
    if (!backend) qCWarning(lcLink) << failure;
  }
  // The failure text stays empty after a successful load.
  if (error) *error = failure;
  return backend;
}

}  // namespace zrx
