#pragma once
// The USB access shared by every USB transport and programmer: list devices, open one,
// control and bulk transfers, configuration and interface selection. The real backend is
// libusb-1.0 loaded at run time; tests install their own device.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zrx {

// Results of transfers: bytes moved, or one of these (the libusb-1.0 numbering).
enum TUsbError : int {
  ueIo = -1,
  ueInvalidParam = -2,
  ueAccess = -3,
  ueNoDevice = -4,
  ueNotFound = -5,
  ueBusy = -6,
  ueTimeout = -7,
  ueOverflow = -8,
  uePipe = -9,
  ueInterrupted = -10,
  ueOther = -99,
};

struct TUsbEndpointInfo {
  uint8_t address = 0;  // bit 7 set for IN
  uint16_t maxPacketSize = 0;
};

struct TUsbInterfaceInfo {
  int configuration = 0;  // bConfigurationValue
  int number = 0;
  int alternate = 0;
  uint8_t interfaceClass = 0;
  std::vector<TUsbEndpointInfo> endpoints;
};

struct TUsbDeviceInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  QString manufacturer;
  QString product;
  QString serial;
  // The backend's own reference to the device.
  std::shared_ptr<void> ref;

  // manufacturer + " - " + product, as the device lists show it.
  QString Text() const { return manufacturer + QStringLiteral(" - ") + product; }
};

class TUsbDeviceHandle {
 public:
  virtual ~TUsbDeviceHandle() = default;
  virtual int ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                              uint8_t* data, uint16_t length, unsigned timeoutMs) = 0;
  virtual int BulkTransfer(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) = 0;
  virtual std::vector<TUsbInterfaceInfo> Interfaces() = 0;
  virtual int SetConfiguration(int configuration) = 0;
  virtual int ClaimInterface(int number) = 0;
  virtual int ReleaseInterface(int number) = 0;
  // Ends the transfers under way on this handle (they return ueInterrupted) and refuses later
  // ones the same way: the handle is about to be closed. Any thread may call it.
  virtual void Abort() = 0;
};

class TUsbBackend {
 public:
  virtual ~TUsbBackend() = default;
  virtual QString Version() const = 0;
  // Devices with this vendor and product whose manufacturer and product strings could be read.
  virtual std::vector<TUsbDeviceInfo> ListDevices(uint16_t vendorId, uint16_t productId, QString& error) = 0;
  virtual std::unique_ptr<TUsbDeviceHandle> Open(const TUsbDeviceInfo& device, QString& error) = 0;
  virtual QString ErrorText(int code) const = 0;
};

// The process-wide libusb backend, loaded on first use. Null when libusb-1.0 cannot be
// loaded; error then holds the reason (the USB choice is hidden).
std::shared_ptr<TUsbBackend> SystemUsbBackend(QString* error = nullptr);

}  // namespace zrx
