#pragma once
// The title rule: what the window caption says and which caption every message box carries.

#include "app/core/DeviceKind.h"

#include <QString>

namespace zrx {

struct TitleInput {
  TDeviceKind kind = dkZRX;
  QString projectName;    // traffic-object name
  QString filePath;       // empty for an unsaved project
  QString deviceTitle;    // object title of the device page (monitor, lighting, ...)
  bool factorySettings = false;  // the sound device holds its factory settings
};

struct WindowTitle {
  QString appTitle;  // caption of message boxes
  QString caption;   // window caption
};

inline constexpr const char* kControllersAppTitle = "Конфигуратор контроллеров ZRX";

WindowTitle MakeWindowTitle(const TitleInput& in);

}  // namespace zrx
