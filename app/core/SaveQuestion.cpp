/*
 * Builds the save prompt shown before unsaved changes are discarded, and turns the user's answer
 * into go on or stop.
 */
#include "app/core/SaveQuestion.h"

#include "app/core/UserDialogs.h"

#include <QFileInfo>

namespace zrx {

QString SaveQuestionSubject(TDeviceKind kind, const QString& filePath, const QString& projectName,
                            const QString& deviceTitle) {
  if (IsSoundKind(kind)) return {};
  if (!filePath.isEmpty()) return QFileInfo(filePath).fileName();
  return IsControllerKind(kind) ? projectName : deviceTitle;
}

QString SaveQuestionText(const QString& subject) {
  // An empty subject drops the quoted name together with its leading space.
  const QString named = subject.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(subject);
  return QStringLiteral("Сохранить изменения в проекте%1?").arg(named);
}

bool QuerySave(UserDialogs& dialogs, bool modified, const QString& subject, const std::function<bool()>& save) {
  // With nothing to lose, no question is asked.
  if (!modified) return true;
  switch (dialogs.askYesNoCancel(SaveQuestionText(subject))) {
    case Answer::Yes: return save();
    case Answer::No: return true;
    // Cancel, or any other answer, stops the caller.
    default: return false;
  }
}

}  // namespace zrx
