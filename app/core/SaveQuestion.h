#pragma once
// The question before discarding unsaved changes.

#include "app/core/DeviceKind.h"

#include <QString>
#include <functional>

namespace zrx {

class UserDialogs;

// The file's name; without a file the traffic-object name or the device's object title;
// nothing for the sound kinds.
QString SaveQuestionSubject(TDeviceKind kind, const QString& filePath, const QString& projectName,
                            const QString& deviceTitle);

QString SaveQuestionText(const QString& subject);

// True when the caller may go on. Yes goes on only after `save` really saved: a cancelled
// Save As or a failed write keeps the project, as Cancel does.
bool QuerySave(UserDialogs& dialogs, bool modified, const QString& subject, const std::function<bool()>& save);

}  // namespace zrx
