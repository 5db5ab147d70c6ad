/*
 * Tells a file's kind from its lowercase extension, falling back to fixed byte signatures in its
 * first bytes, and maps each file kind to the device kind it opens as. A listed extension wins
 * over the content, so such a file is judged by its name alone. DeviceKindForFile keeps the
 * current kind for the kinds that do not open, and the name table serves for text about a kind.
 */
#include "app/core/FileKind.h"

#include <QFileInfo>
#include <array>
#include <string_view>

namespace zrx {
namespace {

struct ByExtension {
  std::string_view ext;
  FileKind kind;
};

// Extensions without the dot; the sound and speech kinds have none here and are recognised only by
// signature.
constexpr std::array<ByExtension, 7> kExtensions{{
    {"zrx", FileKind::ControllerProject},
    {"obm", FileKind::MonitorProject},
    {"o0", FileKind::MonitorImage},
    {"z0", FileKind::ControllerImage},
    {"ltx", FileKind::LightingProject},
    {"mfx", FileKind::MultifunctionProject},
    {"ewq", FileKind::MeterProject},
}};

struct BySignature {
  int offset;
  std::string_view signature;
  FileKind kind;
};

// Tested in this order; the first match wins.
constexpr std::array<BySignature, 12> kSignatures{{
    {4, "ZRX", FileKind::ControllerProject},
    {0, "SNV", FileKind::SoundProject},
    {0, "SN2", FileKind::PedestrianSoundProject},
    {0, "SNM", FileKind::ModernSoundProject},
    {1, "SNVs", FileKind::SoundImage},
    {1, "PEDs", FileKind::PedestrianSoundImage},
    {1, "SNVm", FileKind::ModernSoundImage},
    {0, "obm", FileKind::MonitorProject},
    {0, "OBM1", FileKind::MonitorImage},
    {0, "LTX1", FileKind::LightingProject},
    {0, "MFX1", FileKind::MultifunctionProject},
    {0, "VX3", FileKind::SpeechProject},
}};

// Files this short carry no signature worth trusting.
constexpr qsizetype kMinSignedSize = 8;

}  // namespace

FileKind DetectFileKind(const QString& path, QByteArrayView head) {
  // suffix() is the text after the last dot: "Cross.ZRX" gives "zrx" and opens as a controller
  // project without its bytes being read; a name without a dot goes to the signatures.
  const QByteArray ext = QFileInfo(path).suffix().toLower().toUtf8();
  for (const auto& e : kExtensions)
    if (ext == QByteArrayView(e.ext.data(), qsizetype(e.ext.size()))) return e.kind;

  // The minimum also keeps every slice in range: the furthest signature, "ZRX" at offset 4, ends
  // within the first 7 bytes.
  if (head.size() < kMinSignedSize) return FileKind::Unknown;
  for (const auto& s : kSignatures) {
    const QByteArrayView sig(s.signature.data(), qsizetype(s.signature.size()));
    if (head.sliced(s.offset, sig.size()) == sig) return s.kind;
  }
  return FileKind::Unknown;
}

TDeviceKind DeviceKindForFile(FileKind kind, TDeviceKind current) {
  switch (kind) {
    case FileKind::ControllerProject: return dkZRX;
    case FileKind::SoundProject:
    case FileKind::SoundImage: return dkSNV;
    case FileKind::PedestrianSoundProject:
    case FileKind::PedestrianSoundImage: return dkPZW;
    case FileKind::ModernSoundProject:
    case FileKind::ModernSoundImage: return dkSNVM;
    case FileKind::SpeechProject: return dkVX3;
    case FileKind::MonitorProject:
    case FileKind::MonitorImage: return dkOBM;
    case FileKind::LightingProject: return dkLTX;
    case FileKind::MultifunctionProject: return dkMFX;
    case FileKind::MeterProject: return dkEWQ;
    case FileKind::Unknown:
    // A controller image cannot become a project again, so the kind stays as it was.
    case FileKind::ControllerImage: return current;
  }
  // Reached only for a value outside the enumeration.
  return current;
}

// Only the sound and monitor images count here; a controller image does not.
bool IsImageFile(FileKind kind) {
  return kind == FileKind::SoundImage || kind == FileKind::PedestrianSoundImage ||
         kind == FileKind::ModernSoundImage || kind == FileKind::MonitorImage;
}

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Unknown: return "unknown";
    case FileKind::ControllerProject: return "controller project";
    case FileKind::ControllerImage: return "controller image";
    case FileKind::SoundProject: return "sound project";
    case FileKind::PedestrianSoundProject: return "pedestrian sound project";
    case FileKind::ModernSoundProject: return "modernised sound project";
    case FileKind::SoundImage: return "sound image";
    case FileKind::PedestrianSoundImage: return "pedestrian sound image";
    case FileKind::ModernSoundImage: return "modernised sound image";
    case FileKind::SpeechProject: return "speech project";
    case FileKind::MonitorProject: return "monitor project";
    case FileKind::MonitorImage: return "monitor image";
    case FileKind::LightingProject: return "lighting project";
    case FileKind::MultifunctionProject: return "multifunction project";
    case FileKind::MeterProject: return "meter project";
  }
  // "?" only for a value outside the enumeration.
  return "?";
}

}  // namespace zrx
