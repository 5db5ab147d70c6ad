#pragma once
// "Настройки": where projects and intersection schemes are looked for.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zrx {

struct AppSettings;
class UserDialogs;

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  SettingsDialog(const AppSettings& settings, UserDialogs& dialogs, QWidget* parent = nullptr);

  // "Сохранить": stores the choices; "Отмена" leaves `settings` untouched.
  void storeInto(AppSettings& settings) const;

 signals:
  // The association question, asked by the window.
  void associationRequested();

 private:
  struct FolderGroup {
    QRadioButton* fromLast;
    QRadioButton* fixed;
    QLineEdit* path;
    QPushButton* choose;
  };
  FolderGroup addGroup(const QString& title, const QString& fromLastCaption, bool fromLast, const QString& path,
                       const QString& objectPrefix);
  static void follow(const FolderGroup& g);

  UserDialogs& dialogs_;
  FolderGroup files_;
  FolderGroup schemes_;
};

}  // namespace zrx
