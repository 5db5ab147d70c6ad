#pragma once
// The kinds of project the main window can hold, and what each kind means for the window.

#include "app/core/PageKind.h"

#include <QString>
#include <cstdint>

namespace zrx {

enum TDeviceKind : uint8_t {
  dkZRX = 0,
  dkSNV = 1,
  dkPZW = 2,
  dkOBM = 3,
  dkLTX = 4,
  dkMFX = 5,
  dkDTB = 6,
  dkSQZ = 7,
  dkSNVM = 8,
  dkTBQ = 9,
  dkEWQ = 10,
  dkUQB = 11,
  dkZRXGroupB = 12,
  dkZRXGroupC = 13,
  dkVX3 = 14,
};

inline constexpr int kDeviceKindCount = 15;

enum class DeviceGroup : uint8_t { Controller, Sound, Frame };

struct DeviceKindInfo {
  TDeviceKind kind;
  const char* name;        // enumeration name, for logs
  DeviceGroup group;
  const char* menuEntry;   // fixed entry of the model menu; null for controller kinds
  bool menuVisible;        // the TBQ-1 entry exists but is never offered
  const char* titleWord;   // "Конфигуратор ..." of the title rule
  const char* extension;   // project extension with its dot; empty when the kind has no file
  PageKind firstPage;
  const char* pageButton;  // caption of the first page's toolbar button for the sound kinds
};

const DeviceKindInfo& KindInfo(TDeviceKind kind);

inline bool IsControllerKind(TDeviceKind k) { return KindInfo(k).group == DeviceGroup::Controller; }
inline bool IsSoundKind(TDeviceKind k) { return KindInfo(k).group == DeviceGroup::Sound; }
// DTB, SQZ and UQB have nothing to open or save.
inline bool HasProjectFile(TDeviceKind k) { return KindInfo(k).extension[0] != '\0'; }

// A stored or read byte outside 0..14 means the traffic-object kind.
TDeviceKind DeviceKindFromInt(int value);
// Choosing a controller model sets the kind from its internal identifier.
TDeviceKind DeviceKindForModel(int internalId);

QString TitleWord(TDeviceKind kind);

}  // namespace zrx
