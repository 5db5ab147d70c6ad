/*
 * Shows the window's dialogs as modal Qt dialogs parented to the widget given at construction, and
 * turns their results into the answers UserDialogs expects. Message kinds map to an icon and a set
 * of buttons, file requests to a configured QFileDialog, and the association question to
 * AssociationDialog. Each call runs exec() and so blocks until the user closes the dialog; a
 * cancelled file or folder dialog yields an empty string.
 */
#include "app/ui/QtUserDialogs.h"

#include "app/ui/AssociationDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace zrx {

Answer QtUserDialogs::showMessage(MessageKind kind, const QString& caption, const QString& text) {
  QMessageBox box(parent_);
  box.setWindowTitle(caption);
  // Texts from the model break lines the Windows way.
  box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (kind) {
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::YesNo:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MessageKind::YesNoCancel:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      break;
  }
  // Any other result on a question box is read as Cancel; the plain kinds show only the Ok button
  // QMessageBox adds when none is set, so they answer Ok.
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: return kind == MessageKind::YesNo || kind == MessageKind::YesNoCancel ? Answer::Cancel : Answer::Ok;
  }
}

QString QtUserDialogs::openFile(const FileRequest& r) {
  QFileDialog dialog(parent_, r.title, r.directory, r.filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(r.suffix);
  if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
  // value(0) gives an empty string when no file came back, so a cancel and an empty selection look
  // the same to the caller.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::saveFile(const FileRequest& r) {
  QFileDialog dialog(parent_, r.title, r.directory, r.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(r.suffix);
  // A desktop's own dialog would ask about the name as typed, before the suffix is added;
  // the window asks about the file it really writes instead.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtUserDialogs::chooseFolder(const QString& title, const QString& start) {
  return QFileDialog::getExistingDirectory(parent_, title, start);
}

AssociationAnswer QtUserDialogs::askAssociation(bool checkAtStart) {
  AssociationDialog dialog(checkAtStart, parent_);
  // The checkbox state is returned whether or not the dialog was accepted.
  const bool yes = dialog.exec() == QDialog::Accepted;
  return {yes, dialog.checkAtStart()};
}

}  // namespace zrx
