#pragma once
// The dialogs of the window as the user sees them: message boxes, file and folder dialogs.

#include "app/core/UserDialogs.h"

class QWidget;

namespace zrx {

class QtUserDialogs : public UserDialogs {
 public:
  explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}

  QString openFile(const FileRequest& request) override;
  QString saveFile(const FileRequest& request) override;
  QString chooseFolder(const QString& title, const QString& start) override;
  AssociationAnswer askAssociation(bool checkAtStart) override;

 protected:
  Answer showMessage(MessageKind kind, const QString& caption, const QString& text) override;

 private:
  QWidget* parent_;
};

}  // namespace zrx
