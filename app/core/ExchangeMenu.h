#pragma once
// The configuration menu of the main window: which entries each device kind shows, which are
// enabled, and the per-controller items of the write entry.

#include <QString>
#include <QStringList>
#include <array>

#include "app/core/DeviceKind.h"

namespace zrx {

enum ExchangeEntry : int {
  eeWrite,
  eeWriteFile,
  eeWriteMfxFile,
  eeRead,
  eeSaveFiles,
  eeReadToFile,
  eeReadMfxToFile,
  eeReadCrashList,
  eeReadJournal,  // never shown: Ctrl+Alt+J reaches it
  eeFirmware,
  kExchangeEntryCount
};

struct ExchangeEntryState {
  bool visible = false;
  bool enabled = false;
};

using ExchangeMenuState = std::array<ExchangeEntryState, kExchangeEntryCount>;

// Recomputed after every change of the kind or of the controllers.
ExchangeMenuState ExchangeMenuFor(TDeviceKind kind, int controllerCount);

const char* ExchangeEntryText(ExchangeEntry entry);

// With several controllers the write entry becomes a sub-menu: "%d. %s" per controller.
QStringList WriteItems(const QStringList& modelDescriptions);

inline constexpr const char* kReadJournalShortcut = "Ctrl+Alt+J";

}  // namespace zrx
