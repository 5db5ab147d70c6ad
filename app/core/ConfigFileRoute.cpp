/*
 * Decides which way a file chosen for writing to a device goes. Files named .z0, .z1 or .z2, and
 * files detected as controller images, go through RouteControllerFile. That function restores the
 * image order, reads the model byte, checks the size against the model's capacity, and picks
 * either the controller library or one of the built-in programmers. Sound images go to the sound
 * library unchanged; monitor, lighting, multifunction and meter files go to the general programmer
 * with their device kind. Project files and unrecognised files are refused with a reason.
 */
#include "app/core/ConfigFileRoute.h"

#include <QByteArrayView>
#include <QFileInfo>

#include "app/core/FileKind.h"
#include "files/ImageFile.h"
#include "model/ModelCatalogue.h"

namespace zrx {

namespace {

// Byte 4 of an image: the model number the controller reports; these two belong to the
// devices the program writes itself.
constexpr uint8_t kGeneralProgrammerModel = 13;
constexpr uint8_t kUsbProgrammerModel = 14;
// This indexes the restored image, not the bytes as stored in the file.
constexpr size_t kModelByte = 4;

ConfigFileRoute Refuse(const char* reason) {
  ConfigFileRoute r;
  r.reason = QString::fromUtf8(reason);
  // way keeps its Refused default, so only the reason needs setting.
  return r;
}

ConfigFileRoute Programmer(TDeviceKind kind, std::span<const uint8_t> bytes) {
  ConfigFileRoute r;
  // All four programmer kinds share GeneralProgrammer; programmerKind tells them apart.
  r.way = ConfigFileWay::GeneralProgrammer;
  r.programmerKind = kind;
  r.bytes.assign(bytes.begin(), bytes.end());
  return r;
}

bool IsControllerConfigName(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  // The suffix is compared lower-cased, so "CFG.Z1" counts too.
  return ext == QLatin1String("z0") || ext == QLatin1String("z1") || ext == QLatin1String("z2");
}

ConfigFileRoute RouteControllerFile(std::span<const uint8_t> bytes, const TModelCatalogue* catalogue) {
  // The stored order puts the image's start at 1024; undone before anything is read from it.
  std::vector<uint8_t> image = RestoreImage(bytes);
  // The size test guards the read of image[4], so an image of four bytes or fewer finds no model.
  const TZRXModel* model = catalogue && image.size() > kModelByte ? catalogue->FindByRevision(image[kModelByte]) : nullptr;
  // Our own models hold far more than 2 KB; only a file of an unknown model keeps that limit.
  const int32_t capacity = model && model->MaxRAMSize > 0 ? static_cast<int32_t>(model->MaxRAMSize) : kDefaultConfigCapacity;
  // The size checks run on the stored file bytes. Example: a 3000-byte file of an unknown model
  // exceeds 2048 and is refused. A 30-byte file passes the capacity test and is then refused as
  // smaller than 36.
  if (bytes.size() > static_cast<size_t>(capacity)) return Refuse("Размер данных превышает вместимость устройства!");
  if (bytes.size() < kSmallestConfigFile) return Refuse("Размер слишком мал.");
  ConfigFileRoute r;
  r.sizeParameter = capacity;
  // The model byte chooses the way even when the catalogue knows no such model.
  switch (image[kModelByte]) {
    case kGeneralProgrammerModel: r.way = ConfigFileWay::GeneralProgrammer; break;
    case kUsbProgrammerModel: r.way = ConfigFileWay::UsbProgrammer; break;
    default: r.way = ConfigFileWay::ControllerLibrary; break;
  }
  r.bytes = std::move(image);
  return r;
}

}  // namespace

ConfigFileRoute RouteConfigFile(const QString& path, std::span<const uint8_t> bytes, const TModelCatalogue* catalogue) {
  // The name is checked before the contents, so a .z0 file goes the controller way whatever its
  // signature.
  if (IsControllerConfigName(path)) return RouteControllerFile(bytes, catalogue);
  const QByteArrayView head(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  switch (DetectFileKind(path, head)) {
    case FileKind::ControllerImage: return RouteControllerFile(bytes, catalogue);
    case FileKind::SoundImage:
    case FileKind::PedestrianSoundImage:
    case FileKind::ModernSoundImage: {
      ConfigFileRoute r;
      r.way = ConfigFileWay::SoundLibrary;
      r.bytes.assign(bytes.begin(), bytes.end());
      return r;
    }
    case FileKind::MonitorImage: return Programmer(dkOBM, bytes);
    case FileKind::LightingProject: return Programmer(dkLTX, bytes);
    case FileKind::MultifunctionProject: return Programmer(dkMFX, bytes);
    case FileKind::MeterProject: return Programmer(dkEWQ, bytes);
    case FileKind::ControllerProject:
    case FileKind::MonitorProject:
    case FileKind::SoundProject:
    case FileKind::PedestrianSoundProject:
    case FileKind::ModernSoundProject:
    case FileKind::SpeechProject: return Refuse("Данный файл проекта не является готовой конфигурацией.");
    // Unknown leaves the switch and reaches the signature refusal below.
    case FileKind::Unknown: break;
  }
  return Refuse("неверная сигнатура. Формат не поддерживается или файл повреждён.");
}

QString CannotOpenFileText(const QString& path, const QString& reason) {
  return QStringLiteral("Невозможно открыть файл \"%1\":\r\n%2").arg(path, reason);
}

QString WriteFileFilter() {
  return QStringLiteral(
      "Доступные форматы (*.z0 *.z1 *.z2 *.s0 *.q0 *.v0 *.o0 *.ltx *.mfx);;"
      "Конфигурации ZRX-3 (*.z0);;"
      "Конфигурации SNV и PZW (*.s0);;"
      "Конфигурации TBQ-1 (*.q0);;"
      "Конфигурации VX-3 (*.v0);;"
      "Конфигурации OBM (*.o0);;"
      "Проекты LTX (*.ltx);;"
      "Проекты MFX (*.mfx);;"
      "Все файлы (*)");
}

}  // namespace zrx
