#pragma once
// The configurator's settings: sections "General" and "Recent" of the shared settings file.

#include "app/core/DeviceKind.h"
#include "app/core/RecentFiles.h"

#include <QString>
#include <optional>

class QSettings;

namespace zrx {

struct AppSettings {
  int allRedTime = 3;           // for new projects, 1..254
  bool noAskAboutFix = false;   // read only
  bool checkAssociation = true;
  bool canSetDef = false;       // read only
  TDeviceKind devType = dkZRX;
  bool certified = false;       // read only
  QString fileDir;
  QString schemeDir;
  QString lastFirmwareDir;
  bool defLastFileDir = true;
  bool defLastSchemeDir = false;
  std::optional<int> timeLineHeight;
  bool maximized = false;
  std::optional<int> width, height, left, top;  // absent: the window's own size and place
  RecentFiles recent;
};

// Out-of-range values are clamped; missing keys take their defaults.
AppSettings ReadAppSettings(QSettings& ini, const QString& defaultSchemeDir);

// Writes what the program owns (the read-only keys stay as the user left them); the recent
// list keeps only files that still exist. Returns an error text, empty on success.
QString WriteAppSettings(QSettings& ini, const AppSettings& s);

}  // namespace zrx
