#pragma once
// The question whether project files should open with this program.

#include <QDialog>

class QCheckBox;

namespace zrx {

class AssociationDialog : public QDialog {
  Q_OBJECT

 public:
  AssociationDialog(bool checkAtStart, QWidget* parent = nullptr);
  bool checkAtStart() const;

 private:
  QCheckBox* check_;
};

}  // namespace zrx
