/*
 * Converts between the settings file and an AppSettings value. ReadAppSettings reads each key
 * through small typed readers, and each reader falls back to a default when the key is missing or
 * cannot be parsed. WriteAppSettings puts back only the keys the program writes, then syncs and
 * returns failure as text. The recent-file list lives under the "Recent" group as keys
 * 1..RecentFiles::kMax, oldest first, and is rebuilt whole on each write.
 */
#include "app/core/AppSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace zrx {
namespace {

// QSettings keeps keys without a group in the ini section [General]; a group literally named
// "General" would be written as [%General]. So the section's keys are used ungrouped.
std::optional<int> OptionalInt(QSettings& ini, const char* key) {
  const QVariant v = ini.value(QLatin1String(key));
  bool ok = false;
  const int i = v.toInt(&ok);
  // QVariant::toInt sets ok to false both for a missing key and for text such as "abc", so either
  // case gives nullopt and the caller's default applies.
  return ok ? std::optional<int>(i) : std::nullopt;
}

int Int(QSettings& ini, const char* key, int def) { return OptionalInt(ini, key).value_or(def); }

// Ini values are text; accept the forms people type as well as Qt's own.
bool Bool(QSettings& ini, const char* key, bool def) {
  const QVariant v = ini.value(QLatin1String(key));
  if (!v.isValid()) return def;
  const QString t = v.toString().trimmed().toLower();
  if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes")) return true;
  if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no")) return false;
  // Any other text, for example "on" or "2", keeps the default rather than guessing.
  return def;
}

QString Text(QSettings& ini, const char* key, const QString& def = {}) {
  return ini.value(QLatin1String(key), def).toString();
}

}  // namespace

AppSettings ReadAppSettings(QSettings& ini, const QString& defaultSchemeDir) {
  AppSettings s;
  // A stored 0 becomes 1 and 300 becomes 254; a missing or unreadable key gives 3.
  s.allRedTime = std::clamp(Int(ini, "AllRedTime", 3), 1, 254);
  s.noAskAboutFix = Bool(ini, "NoAskAboutFix", false);
  s.checkAssociation = Bool(ini, "CheckAssociation", true);
  s.canSetDef = Bool(ini, "CanSetDef", false);
  s.devType = DeviceKindFromInt(Int(ini, "DevType", 0));
  s.certified = Bool(ini, "Certified", false);
  s.fileDir = Text(ini, "FileDir");
  s.schemeDir = Text(ini, "SchemeDir", defaultSchemeDir);
  s.lastFirmwareDir = Text(ini, "LastFirmwareDir");
  s.defLastFileDir = Bool(ini, "DefLastFileDir", true);
  // The default follows SchemeDir: when the user's scheme folder differs from defaultSchemeDir,
  // remembering the last scheme folder defaults to on.
  s.defLastSchemeDir = Bool(ini, "DefLastSchemeDir", s.schemeDir != defaultSchemeDir);
  s.timeLineHeight = OptionalInt(ini, "TimeLineHeight");
  s.maximized = Bool(ini, "Maximized", false);
  s.width = OptionalInt(ini, "Width");
  s.height = OptionalInt(ini, "Height");
  s.left = OptionalInt(ini, "Left");
  s.top = OptionalInt(ini, "Top");

  QStringList oldestFirst;
  // Gaps are skipped, so keys 1 and 3 set with key 2 empty give a two-entry list.
  for (int i = 1; i <= RecentFiles::kMax; ++i) {
    const QString p = ini.value(QStringLiteral("Recent/%1").arg(i)).toString();
    if (!p.isEmpty()) oldestFirst << p;
  }
  s.recent = RecentFiles::fromOldestFirst(oldestFirst);
  return s;
}

QString WriteAppSettings(QSettings& ini, const AppSettings& s) {
  // Removing the whole group first stops higher-numbered keys from an older, longer list from
  // surviving. Numbering restarts at 1 over the files that still exist, so no gaps are written.
  ini.remove(QStringLiteral("Recent"));
  int key = 1;
  for (const QString& p : s.recent.oldestFirst())
    if (QFileInfo::exists(p)) ini.setValue(QStringLiteral("Recent/%1").arg(key++), p);

  auto put = [&](const char* k, const QVariant& v) { ini.setValue(QLatin1String(k), v); };
  // Booleans as 1/0, the form the other readers of this file expect.
  auto putBool = [&](const char* k, bool v) { put(k, v ? 1 : 0); };
  auto putOptional = [&](const char* k, const std::optional<int>& v) {
    // An absent value leaves whatever the file already holds under that key.
    if (v) put(k, *v);
  };
  putOptional("Width", s.width);
  putOptional("Height", s.height);
  putOptional("Left", s.left);
  putOptional("Top", s.top);
  putBool("Maximized", s.maximized);
  putBool("CheckAssociation", s.checkAssociation);
  put("DevType", int(s.devType));
  putOptional("TimeLineHeight", s.timeLineHeight);
  put("FileDir", s.fileDir);
  put("SchemeDir", s.schemeDir);
  put("LastFirmwareDir", s.lastFirmwareDir);
  putBool("DefLastFileDir", s.defLastFileDir);
  putBool("DefLastSchemeDir", s.defLastSchemeDir);

  ini.sync();
  // sync() flushes the changes, and status() then reports any access or format error from that
  // flush.
  if (ini.status() == QSettings::NoError) return {};
  return QStringLiteral("Не удалось сохранить настройки в файле %1.").arg(ini.fileName());
}

}  // namespace zrx
