#pragma once
// Which kind of file the user opened: by extension for the kinds that have a fixed one,
// otherwise by the signature in the first bytes.

#include "app/core/DeviceKind.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace zrx {

enum class FileKind : uint8_t {
  Unknown,
  ControllerProject,       // .zrx
  ControllerImage,         // .z0, cannot become a project again
  SoundProject,            // "SNV"
  PedestrianSoundProject,  // "SN2"
  ModernSoundProject,      // "SNM"
  SoundImage,              // "SNVs"
  PedestrianSoundImage,    // "PEDs"
  ModernSoundImage,        // "SNVm"
  SpeechProject,           // "VX3"
  MonitorProject,          // .obm, "obm"
  MonitorImage,            // .o0, "OBM1"
  LightingProject,         // .ltx, "LTX1"
  MultifunctionProject,    // .mfx, "MFX1"
  MeterProject,            // .ewq
};

FileKind DetectFileKind(const QString& path, QByteArrayView head);

// The device kind a file of this kind opens as; the current kind for the kinds that do not
// open (unknown, controller image).
TDeviceKind DeviceKindForFile(FileKind kind, TDeviceKind current);

// Configuration images fill a project but leave it without a file name.
bool IsImageFile(FileKind kind);

const char* FileKindName(FileKind kind);

}  // namespace zrx
