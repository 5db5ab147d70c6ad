/*
 * Derives, from the session state, which dialog controls are enabled, which captions and hints a
 * mode uses, and which optional controls a device kind and connection show. Each function maps
 * only its arguments and keeps no state.
 */
#include "portage/core/DialogRules.h"

#include "portage/core/ProgSession.h"

namespace zrx {

TControls ControlsFor(const TControlState& s) {
  TControls c;
  const bool closed = s.link == lsClosed;
  c.connection = closed;
  // On the serial page, connecting also needs a listed port; the radio page needs none.
  c.connect = closed && (!s.serialPage || s.portsListed);
  c.disconnect = s.link == lsConnected || s.link == lsActive;
  // The operation needs an active link in programming mode, with no task running and no disconnect
  // pending.
  c.operation = s.link == lsActive && s.progMode && !s.busy && !s.closing;
  return c;
}

TModeTexts ModeTexts(int mode) {
  // Modes not listed below keep these defaults: the programming caption, the crash-journal caption
  // and no hints.
  TModeTexts t{QStringLiteral("Программировать"), QString(), QStringLiteral("Журнал аварий"), QString()};
  switch (mode) {
    case pmRead:
    case pmSpeechRead:
      t.operation = QStringLiteral("Читать");
      t.operationHint = QStringLiteral("Чтение конфигурации устройства");
      break;
    case pmCrashList:
      t.operation = QStringLiteral("Читать журнал");
      t.operationHint = QStringLiteral("Чтение журнала аварий");
      t.journalHint = QStringLiteral("Открыть форму работы с журналом аварий");
      break;
    case pmJournal:
      t.operation = QStringLiteral("Читать журнал");
      t.operationHint = QStringLiteral("Чтение журнала событий");
      t.journal = QStringLiteral("Журнал событий");
      t.journalHint = QStringLiteral("Открыть форму работы с журналом событий");
      break;
    default:
      break;
  }
  return t;
}

TOptionalControls OptionalControlsFor(int deviceKind, bool soundDevice, TConnectionType type) {
  TOptionalControls o;
  const bool speech = deviceKind == kSpeechInformerKind;
  o.forcedSpeed = speech && type == ctSerial;
  o.radioAddress = speech && type == ctRadio;
  o.eepromOnly = speech;
  // The journal button depends only on whether the device is a sound device, whatever the
  // connection type.
  o.journalButton = !soundDevice;
  return o;
}

}  // namespace zrx
