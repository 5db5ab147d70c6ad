#pragma once
// "Записать конфигурацию из файла в устройство": which way a chosen file goes to a device, and
// the bytes that go. A controller configuration file holds its image rotated by 1024 bytes.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "app/core/DeviceKind.h"

namespace zrx {

class TModelCatalogue;

enum class ConfigFileWay {
  ControllerLibrary,  // ExportDataEx2
  SoundLibrary,       // ExportSNVData
  GeneralProgrammer,  // built into the program, for `programmerKind`
  UsbProgrammer,      // built into the program
  Refused,            // `reason` says why
};

struct ConfigFileRoute {
  ConfigFileWay way = ConfigFileWay::Refused;
  std::vector<uint8_t> bytes;  // the image as the device takes it
  int32_t sizeParameter = 0;   // the memory size handed to the library
  TDeviceKind programmerKind = dkZRX;
  QString reason;
};

// A controller file whose model is not known takes this capacity.
inline constexpr int32_t kDefaultConfigCapacity = 2048;
inline constexpr size_t kSmallestConfigFile = 36;

// `catalogue` may be null (no models): the capacity is then the default.
ConfigFileRoute RouteConfigFile(const QString& path, std::span<const uint8_t> bytes, const TModelCatalogue* catalogue);

// "Невозможно открыть файл \"%s\":\r\n%s"
QString CannotOpenFileText(const QString& path, const QString& reason);

// The open dialog's filter, Qt form.
QString WriteFileFilter();

}  // namespace zrx
