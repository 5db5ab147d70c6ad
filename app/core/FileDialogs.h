#pragma once
// What the open and Save As dialogs offer for each device kind.

#include "app/core/DeviceKind.h"

#include <QString>
#include <optional>

namespace zrx {

struct SaveAsRule {
  QString filter;         // Qt form: "Проекты ZRX-3 (*.zrx)"
  QString suffix;         // without the dot
  QString suggestedName;  // empty: suggest nothing
};

struct SaveAsInput {
  TDeviceKind kind = dkZRX;
  bool saved = false;      // the project already has a file
  QString projectName;     // traffic-object name
  QString deviceTitle;     // object title of the device page
};

// Nothing for the kinds without a project file.
std::optional<SaveAsRule> SaveAsFor(const SaveAsInput& in);

// The file Save As writes for the name the dialog returned: a traffic-controller project gets
// ".zrx" unless the name already ends with it (in any case), as the project writer names its
// files; other kinds keep the name.
QString SaveAsTarget(const QString& chosen, TDeviceKind kind);

// Drops the characters a file name cannot hold: \ / : * ? " < > |
QString CleanFileName(const QString& name);

QString OpenDialogFilter();
inline constexpr const char* kOpenDialogTitle = "Открытие проекта";
inline constexpr const char* kSaveDialogTitle = "Сохранение проекта";

}  // namespace zrx
