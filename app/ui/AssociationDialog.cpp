/*
 * Builds a fixed-size Yes/No dialog asking whether .ZRX and .SNV project files should open with
 * this program. It also holds a check box seeded from the constructor argument, whose state
 * checkAtStart reads back after the dialog closes.
 */
#include "app/ui/AssociationDialog.h"

#include "app/core/WindowTitle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zrx {

AssociationDialog::AssociationDialog(bool checkAtStart, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TOKBottomDlg"));
  setWindowTitle(QString::fromUtf8(kControllersAppTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Ассоциировать программу с файлами проектов %1 и %2?")
                               .arg(QStringLiteral(".ZRX"), QStringLiteral(".SNV")),
                           this);
  layout->addWidget(label);
  check_ = new QCheckBox(QStringLiteral("Проверять при запуске"), this);
  check_->setChecked(checkAtStart);
  layout->addWidget(check_);

  auto* buttons = new QHBoxLayout;
  auto* yes = new QPushButton(QStringLiteral("Да"), this);
  auto* no = new QPushButton(QStringLiteral("Нет"), this);
  // Да is the default button, so Enter accepts; Да maps to accept and Нет to reject, so exec
  // returns Accepted only for Да.
  yes->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(yes);
  buttons->addWidget(no);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(yes, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);
  // SetFixedSize gives the dialog its layout's size hint and stops the user from resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The box's state is read whichever button closed the dialog.
bool AssociationDialog::checkAtStart() const { return check_->isChecked(); }

}  // namespace zrx
