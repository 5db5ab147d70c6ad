/*
 * Decides, from the device kind and the controller count, which configuration menu entries are
 * shown and which are enabled, and supplies their captions and the numbered items of the write
 * sub-menu.
 */
#include "app/core/ExchangeMenu.h"

#include <initializer_list>

namespace zrx {

namespace {
bool In(TDeviceKind kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}
}  // namespace

ExchangeMenuState ExchangeMenuFor(TDeviceKind kind, int controllerCount) {
  const bool controllers = IsControllerKind(kind);
  // Only controller kinds depend on having a controller; every other kind counts as having one.
  // With dkZRX and zero controllers, write and save-to-files stay visible but disabled.
  const bool hasController = !controllers || controllerCount > 0;
  ExchangeMenuState s;
  // An entry is enabled only while it is visible, whatever `enabled` says.
  auto set = [&s](ExchangeEntry e, bool visible, bool enabled = true) { s[e] = {visible, visible && enabled}; };
  set(eeWrite, true, kind != dkDTB && hasController);
  set(eeWriteFile, kind != dkEWQ);
  set(eeWriteMfxFile, In(kind, {dkMFX, dkZRXGroupB}));
  set(eeRead, !In(kind, {dkZRX, dkDTB, dkZRXGroupB, dkZRXGroupC}));
  set(eeSaveFiles, !In(kind, {dkLTX, dkMFX, dkDTB, dkEWQ}), hasController);
  set(eeReadToFile, controllers);
  set(eeReadMfxToFile, In(kind, {dkMFX, dkZRXGroupB}));
  set(eeReadCrashList, In(kind, {dkZRX, dkZRXGroupC}));
  set(eeReadJournal, false);
  set(eeFirmware, In(kind, {dkOBM, dkLTX, dkMFX, dkDTB, dkEWQ, dkZRXGroupB, dkZRXGroupC, dkVX3}));
  return s;
}

const char* ExchangeEntryText(ExchangeEntry entry) {
  // Indexed by ExchangeEntry, so this order must follow the enumeration; an out-of-range entry
  // gets an empty text.
  static const char* const kTexts[] = {
      "Записать конфигурацию в устройство",
      "Записать конфигурацию из файла в устройство...",
      "Записать конфигурацию MFX из файла...",
      "Прочитать конфигурацию из устройства",
      "Сохранить конфигурацию в файл…",
      "Прочитать конфигурацию из устройства в файл…",
      "Прочитать конфигурацию MFX в файл…",
      "Прочитать журнал аварий",
      "Прочитать журнал событий",
      "Обновить прошивку устройства",
  };
  return entry >= 0 && entry < kExchangeEntryCount ? kTexts[entry] : "";
}

QStringList WriteItems(const QStringList& modelDescriptions) {
  QStringList items;
  // With one controller or none the list is empty and the write entry stays a plain item; two
  // descriptions give "1. first" and "2. second".
  if (modelDescriptions.size() < 2) return items;
  for (int i = 0; i < modelDescriptions.size(); ++i) items << QStringLiteral("%1. %2").arg(i + 1).arg(modelDescriptions[i]);
  return items;
}

}  // namespace zrx
