#pragma once
// What the programmer dialog shows and enables, as plain rules over the session's state.

#include <QString>

#include "link/DAO.h"
#include "link/TaskCollector.h"

namespace zrx {

struct TControlState {
  TLinkState link = lsClosed;
  bool progMode = false;
  bool busy = false;        // a task is running
  bool closing = false;     // a disconnect waits behind the leave request
  bool serialPage = true;   // the serial or radio page is shown
  bool portsListed = true;  // the serial page's list is not empty
};

struct TControls {
  bool connection = true;  // connection choice and its pages
  bool connect = true;     // "Подключиться"
  bool disconnect = false; // "Отключиться"
  bool operation = false;  // the mode's operation and "Синхронизировать часы"
};

TControls ControlsFor(const TControlState& s);

// Per mode: caption and hint of the operation button, caption and hint of the journal button.
struct TModeTexts {
  QString operation;
  QString operationHint;
  QString journal;
  QString journalHint;
};
TModeTexts ModeTexts(int mode);

// Which optional controls the device kind and connection show.
struct TOptionalControls {
  bool forcedSpeed = false;   // "Форсированная скорость": speech informer on a serial port
  bool radioAddress = false;  // the radio address: speech informer on the radio channel
  bool eepromOnly = false;    // "Только EEPROM": speech informer
  bool journalButton = true;  // hidden for the sound devices
};
TOptionalControls OptionalControlsFor(int deviceKind, bool soundDevice, TConnectionType type);

}  // namespace zrx
