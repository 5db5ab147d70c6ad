/*
 * Builds the message-box caption and the window caption for each device group from the project's
 * name, file path and device state.
 */
#include "app/core/WindowTitle.h"

namespace zrx {
namespace {

const QString kDash = QStringLiteral(" - ");

QString SoundAppTitle(TDeviceKind kind) {
  if (kind == dkVX3) return QStringLiteral("Конфигуратор VX-3");
  if (kind == dkPZW) return QStringLiteral("Конфигуратор PZW");
  return QStringLiteral("Конфигуратор SNV");
}

}  // namespace

WindowTitle MakeWindowTitle(const TitleInput& in) {
  // A project counts as saved exactly when it has a file path, and then the path replaces the
  // default word in the caption.
  const bool saved = !in.filePath.isEmpty();
  switch (KindInfo(in.kind).group) {
    case DeviceGroup::Controller:
      // Every controller kind shares one program title; an unsaved project "X" reads "X - "
      // followed by the kind's title word.
      return {QString::fromUtf8(kControllersAppTitle),
              in.projectName + kDash + (saved ? in.filePath : TitleWord(in.kind))};
    case DeviceGroup::Frame: {
      const QString second = saved ? in.filePath : TitleWord(in.kind);
      // A device page that has no object title yet shows no empty first part.
      return {TitleWord(in.kind), in.deviceTitle.isEmpty() ? second : in.deviceTitle + kDash + second};
    }
    case DeviceGroup::Sound: {
      const QString app = SoundAppTitle(in.kind);
      QString second = saved                ? in.filePath
                       : in.factorySettings ? QStringLiteral("Заводские установки")
                                            : QStringLiteral("Новый проект");
      return {app, app + kDash + second};
    }
  }
  // Reached only for a group the switch does not list; both captions are then empty.
  return {};
}

}  // namespace zrx
