#pragma once
// The programmer's section "Programmator" of the settings file shared with the configurator.

#include <QSize>
#include <QString>

namespace zrx {

struct TProgSettings {
  int portNumber = -1;
  QString portPath;  // a device path typed into the port box; empty: a listed port
  int parity = 0;
  int timeOutSec = 100;  // Ethernet silence limit, clamped to 2..250 when read
  bool showAllPorts = false;
  bool progFilter = true;
  bool powerFilter = true;
  QSize crashListSize;  // empty: the window's design size
  QSize journalSize;
  bool journalMaximized = false;
  QString ip;
  QString ipPort = QStringLiteral("10005");

  TProgSettings();

  // Reads the section; missing keys keep their defaults. An empty file name means the shared
  // settings file.
  static TProgSettings Load(const QString& fileName = {});
  // Writes the section; returns false when the file could not be written (callers ignore it).
  bool Save(const QString& fileName = {}) const;
  // Window sizes are remembered only by the modes that show those windows.
  bool saveCrashListSize = false;
  bool saveJournalSize = false;
};

// The shared settings file as a QString.
QString ProgSettingsFile();

extern const char* const kProgSection;         // "Programmator"
extern const char* const kDefaultEthernetHost;  // the factory address of the devices

}  // namespace zrx
