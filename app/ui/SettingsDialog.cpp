/*
 * Builds the settings dialog from two folder groups of the same shape, one for project files and
 * one for intersection schemes. Each group is a choice between the last-used folder and a fixed
 * path, with a text field and a folder chooser. The constructor reads AppSettings only to preset
 * the widgets, and nothing is written back until the caller runs storeInto. The association button
 * only emits a signal and leaves the question to whoever is connected.
 */
#include "app/ui/SettingsDialog.h"

#include "app/core/AppSettings.h"
#include "app/core/UserDialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zrx {

SettingsDialog::SettingsDialog(const AppSettings& s, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TSettingsFrm"));
  setWindowTitle(QStringLiteral("Настройки"));
  // The layout must exist before addGroup runs, since addGroup appends each group box to layout().
  auto* layout = new QVBoxLayout(this);
  files_ = addGroup(QStringLiteral("Директория по умолчанию для сохранения проектов"),
                    QStringLiteral("Брать из последнего сохраненного файла"), s.defLastFileDir, s.fileDir,
                    QStringLiteral("File"));
  schemes_ = addGroup(QStringLiteral("Директория по умолчанию со схемами перекрестков"),
                      QStringLiteral("Брать из последней загруженной схемы"), s.defLastSchemeDir, s.schemeDir,
                      QStringLiteral("Scheme"));

  auto* associate = new QPushButton(QStringLiteral("Связать файлы проектов с программой..."), this);
  associate->setObjectName(QStringLiteral("btnAssociate"));
  layout->addWidget(associate);
  connect(associate, &QPushButton::clicked, this, &SettingsDialog::associationRequested);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
  save->setObjectName(QStringLiteral("btnSave"));
  save->setDefault(true);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The dialog takes the size of its layout and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

SettingsDialog::FolderGroup SettingsDialog::addGroup(const QString& title, const QString& fromLastCaption,
                                                     bool fromLast, const QString& path,
                                                     const QString& objectPrefix) {
  auto* box = new QGroupBox(title, this);
  auto* v = new QVBoxLayout(box);
  FolderGroup g;
  g.fromLast = new QRadioButton(fromLastCaption, box);
  g.fixed = new QRadioButton(QStringLiteral("Указать постоянный путь"), box);
  g.path = new QLineEdit(box);
  g.path->setMinimumWidth(360);
  g.choose = new QPushButton(QStringLiteral("Выбрать"), box);
  // The prefix gives stable names: "File" yields rbFileFromLast, rbFileFixed, edtFileDir and
  // btnFileDir.
  g.fromLast->setObjectName(QStringLiteral("rb%1FromLast").arg(objectPrefix));
  g.fixed->setObjectName(QStringLiteral("rb%1Fixed").arg(objectPrefix));
  g.path->setObjectName(QStringLiteral("edt%1Dir").arg(objectPrefix));
  g.choose->setObjectName(QStringLiteral("btn%1Dir").arg(objectPrefix));
  v->addWidget(g.fromLast);
  v->addWidget(g.fixed);
  auto* row = new QHBoxLayout;
  row->addWidget(g.path, 1);
  row->addWidget(g.choose);
  v->addLayout(row);
  static_cast<QVBoxLayout*>(layout())->addWidget(box);

  (fromLast ? g.fromLast : g.fixed)->setChecked(true);
  // With the first choice the stored folder is not shown: it is not what will be used.
  if (!fromLast) g.path->setText(path);
  // Enabling follows the fixed button, and its toggled signal fires on both checking and
  // unchecking. Switching to the other radio button of the box therefore disables the field and
  // the chooser again.
  follow(g);
  connect(g.fixed, &QRadioButton::toggled, this, [g] { follow(g); });
  connect(g.choose, &QPushButton::clicked, this, [this, g] {
    // The chooser starts at the field's text; a cancelled choice returns an empty string and
    // leaves the field as it was.
    const QString chosen = dialogs_.chooseFolder(QStringLiteral("Выбор папки"), g.path->text());
    if (!chosen.isEmpty()) g.path->setText(chosen);
  });
  return g;
}

void SettingsDialog::follow(const FolderGroup& g) {
  g.path->setEnabled(g.fixed->isChecked());
  g.choose->setEnabled(g.fixed->isChecked());
}

void SettingsDialog::storeInto(AppSettings& s) const {
  s.defLastFileDir = files_.fromLast->isChecked();
  // The path is taken only with the fixed choice, so choosing the last folder keeps the stored
  // path untouched.
  if (files_.fixed->isChecked()) s.fileDir = files_.path->text();
  s.defLastSchemeDir = schemes_.fromLast->isChecked();
  if (schemes_.fixed->isChecked()) s.schemeDir = schemes_.path->text();
}

}  // namespace zrx
