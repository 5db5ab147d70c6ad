#pragma once
// libusb-1.0 loaded by soname at run time (dlopen), so that a machine without it still runs
// the program, only without USB.

#include <memory>

#include "link/UsbBackend.h"

namespace zrx {

constexpr const char* kLibUsbSoname = "libusb-1.0.so.0";

// Loads the library, looks up every function and initialises a context. On failure returns
// null with the reason in error.
std::shared_ptr<TUsbBackend> LoadLibUsbBackend(const char* soname, QString& error);

}  // namespace zrx
