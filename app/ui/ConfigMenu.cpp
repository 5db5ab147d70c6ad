/*
 * Refills the configuration menu each time from ExchangeMenuFor, which uses the device kind and
 * controller count to say whether each entry is shown and enabled. Each action forwards to
 * ConfigExchange, several only to its notSupported report. The write entry is built apart: it is a
 * submenu with one item per WriteItems entry, or a single action that write() dispatches by device
 * kind.
 */
#include "app/ui/ConfigMenu.h"

#include <QMenu>

#include "app/core/ConfigExchange.h"
#include "app/core/ExchangeMenu.h"
#include "app/core/ProjectSession.h"
#include "model/Controller.h"
#include "model/ZRXModel.h"

namespace zrx {

namespace {

QString EntryText(ExchangeEntry e) { return QString::fromUtf8(ExchangeEntryText(e)); }

// The menu names an action by its entry so tests and users find the same thing.
const char* const kEntryNames[kExchangeEntryCount] = {
    "mniWrite",          "mniWriteFile",    "mniWriteMfxFile",  "mniRead",         "mniSaveFiles",
    "mniReadToFile",     "mniReadMfxToFile", "mniReadCrashList", "mniReadJournal", "mniFirmware",
};

}  // namespace

ConfigMenu::ConfigMenu(ConfigExchange& exchange, ProjectSession& session, QObject* parent)
    : QObject(parent), exchange_(exchange), session_(session) {}

void ConfigMenu::fill(QMenu* menu) {
  menu->clear();
  const TDeviceKind kind = session_.kind();
  const ExchangeMenuState state = ExchangeMenuFor(kind, session_.project().Controllers().Count());
  // Hidden entries get no action at all; visible ones are added in order but may be disabled.
  auto add = [&](ExchangeEntry e, auto&& slot) {
    if (!state[e].visible) return;
    QAction* a = menu->addAction(EntryText(e), this, slot);
    a->setObjectName(QString::fromLatin1(kEntryNames[e]));
    a->setEnabled(state[e].enabled);
  };
  // Write is handled by addWrite because it may turn into a submenu.
  if (state[eeWrite].visible) addWrite(menu, state[eeWrite].enabled);
  add(eeWriteFile, [this] { exchange_.writeFile(); });
  add(eeWriteMfxFile, [this] { exchange_.notSupported(QStringLiteral("Запись конфигурации MFX")); });
  add(eeRead, [this] { exchange_.notSupported(QStringLiteral("Чтение конфигурации в проект")); });
  add(eeSaveFiles, [this] { exchange_.saveFiles(); });
  add(eeReadToFile, [this] { exchange_.readToFile(); });
  add(eeReadMfxToFile, [this] { exchange_.notSupported(QStringLiteral("Чтение конфигурации MFX")); });
  add(eeReadCrashList, [this] { exchange_.readCrashList(); });
  add(eeFirmware, [this] { exchange_.notSupported(QStringLiteral("Обновление прошивки")); });
}

void ConfigMenu::addWrite(QMenu* menu, bool enabled) {
  const auto& controllers = session_.project().Controllers();
  const QString text = EntryText(eeWrite);
  QStringList models;
  if (IsControllerKind(session_.kind()))
    for (int i = 0; i < controllers.Count(); ++i) models << QString::fromStdString(controllers[i]->Description());
  const QStringList items = WriteItems(models);
  // With no items, the entry is one action that write() resolves by device kind.
  if (items.isEmpty()) {
    QAction* a = menu->addAction(text, this, &ConfigMenu::write);
    a->setObjectName(QString::fromLatin1(kEntryNames[eeWrite]));
    a->setEnabled(enabled);
    return;
  }
  QMenu* sub = menu->addMenu(text);
  sub->setObjectName(QString::fromLatin1(kEntryNames[eeWrite]));
  sub->setEnabled(enabled);
  // Item i writes controller i, and object names count from 1: mniWrite1, mniWrite2, and so on.
  for (int i = 0; i < items.size(); ++i) {
    QAction* a = sub->addAction(items[i], this, [this, i] { exchange_.writeController(i); });
    a->setObjectName(QStringLiteral("mniWrite%1").arg(i + 1));
  }
}

void ConfigMenu::write() {
  const TDeviceKind kind = session_.kind();
  if (IsControllerKind(kind)) {
    // A plain write on a controller kind targets the first controller, index 0.
    exchange_.writeController(0);
  } else if (IsSoundKind(kind)) {
    exchange_.notSupported(QStringLiteral("Запись конфигурации звукового устройства"));
  } else {
    exchange_.notSupported(QStringLiteral("Запись через встроенный программатор"));
  }
}

}  // namespace zrx
