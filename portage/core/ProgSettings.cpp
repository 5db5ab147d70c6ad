/*
 * Loads and saves the programmer's connection and window settings in one group of an INI file.
 * Load starts from the defaults, overrides them with stored values and brings parity and timeout
 * into range. Save writes the values back, writes window sizes only when asked and valid, and
 * reports whether the file was written without error.
 */
#include "portage/core/ProgSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "model/Paths.h"

namespace zrx {

const char* const kProgSection = "Programmator";
const char* const kDefaultEthernetHost = "192.168.0.100";

namespace {

// Below 3 gives 2, and 250 or more gives 250. Example: 0 and 2 both become 2, 3 stays 3, 300
// becomes 250.
int ClampTimeOut(int seconds) {
  if (seconds < 3) return 2;
  if (seconds >= 250) return 250;
  return seconds;
}

// Without both keys the size stays invalid, so Save skips it later unless it is set.
QSize ReadSize(QSettings& s, const char* w, const char* h) {
  if (!s.contains(QLatin1String(w)) || !s.contains(QLatin1String(h))) return {};
  return QSize(s.value(QLatin1String(w)).toInt(), s.value(QLatin1String(h)).toInt());
}

}  // namespace

QString ProgSettingsFile() { return QString::fromStdString(SettingsFileName()); }

TProgSettings::TProgSettings() : ip(QString::fromLatin1(kDefaultEthernetHost)) {}

TProgSettings TProgSettings::Load(const QString& fileName) {
  TProgSettings r;
  // An empty name means the shared settings file.
  QSettings s(fileName.isEmpty() ? ProgSettingsFile() : fileName, QSettings::IniFormat);
  s.beginGroup(QLatin1String(kProgSection));
  r.portNumber = s.value(QStringLiteral("PortNumber"), r.portNumber).toInt();
  r.portPath = s.value(QStringLiteral("PortPath")).toString();
  r.parity = s.value(QStringLiteral("Parity"), r.parity).toInt();
  // Parity outside 0..4 falls back to 0.
  if (r.parity < 0 || r.parity > 4) r.parity = 0;
  r.timeOutSec = ClampTimeOut(s.value(QStringLiteral("TimeOut"), r.timeOutSec).toInt());
  r.showAllPorts = s.value(QStringLiteral("ShowAllPorts"), r.showAllPorts).toBool();
  r.progFilter = s.value(QStringLiteral("ProgFilter"), r.progFilter).toBool();
  r.powerFilter = s.value(QStringLiteral("PowerFilter"), r.powerFilter).toBool();
  r.crashListSize = ReadSize(s, "jWidth", "jHeight");
  r.journalSize = ReadSize(s, "jrWidth", "jrHeight");
  // Only a stored 1 means maximized.
  r.journalMaximized = s.value(QStringLiteral("jrMax"), 0).toInt() == 1;
  r.ip = s.value(QStringLiteral("IP"), r.ip).toString();
  r.ipPort = s.value(QStringLiteral("IPPort"), r.ipPort).toString();
  s.endGroup();
  return r;
}

bool TProgSettings::Save(const QString& fileName) const {
  const QString file = fileName.isEmpty() ? ProgSettingsFile() : fileName;
  // Whoever writes the shared file first creates its folder.
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSettings s(file, QSettings::IniFormat);
  s.beginGroup(QLatin1String(kProgSection));
  s.setValue(QStringLiteral("PortNumber"), portNumber);
  s.setValue(QStringLiteral("PortPath"), portPath);
  s.setValue(QStringLiteral("Parity"), parity);
  s.setValue(QStringLiteral("TimeOut"), timeOutSec);
  s.setValue(QStringLiteral("ShowAllPorts"), showAllPorts);
  s.setValue(QStringLiteral("ProgFilter"), progFilter);
  s.setValue(QStringLiteral("PowerFilter"), powerFilter);
  // A size that is skipped leaves any earlier stored values in the file untouched.
  if (saveCrashListSize && crashListSize.isValid()) {
    s.setValue(QStringLiteral("jWidth"), crashListSize.width());
    s.setValue(QStringLiteral("jHeight"), crashListSize.height());
  }
  if (saveJournalSize) {
    if (journalSize.isValid()) {
      s.setValue(QStringLiteral("jrWidth"), journalSize.width());
      s.setValue(QStringLiteral("jrHeight"), journalSize.height());
    }
    s.setValue(QStringLiteral("jrMax"), journalMaximized ? 1 : 0);
  }
  s.setValue(QStringLiteral("IP"), ip);
  s.setValue(QStringLiteral("IPPort"), ipPort);
  s.endGroup();
  // Flushing first means status() reflects errors from this write.
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace zrx
