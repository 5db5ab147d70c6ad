/*
 * Builds the real prompts of TWindowPrompts as lambdas that capture a parent widget, and saves
 * byte strings through QSaveFile, so a failed write leaves any existing file as it was.
 */
#include "portage/WindowPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace zrx {

TWindowPrompts TWindowPrompts::For(QWidget* parent) {
  TWindowPrompts p;
  p.saveFile = [parent](const QString& title, const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // An accepted dialog with no selected file still yields the empty string, which callers read
    // as cancelled.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                    : QString();
  };
  p.openFile = [parent](const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                    : QString();
  };
  p.report = [parent](bool error, const QString& text) {
    // Without a parent the message boxes get an empty caption.
    const QString caption = parent ? parent->windowTitle() : QString();
    if (error)
      QMessageBox::critical(parent, caption, text);
    else
      QMessageBox::information(parent, caption, text);
  };
  return p;
}

bool SaveBytes(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  // Each step short-circuits: a failed open or a short write skips commit, so the target file is
  // not replaced.
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
         file.commit();
}

}  // namespace zrx
