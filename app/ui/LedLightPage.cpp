/*
 * Lists the project's LED-light entries, each named by its direction's group, and mirrors the
 * current entry's four switches into four check boxes. Selecting a row loads its switches;
 * clicking a box writes that one switch straight into the project and marks the session modified.
 * The list is rebuilt on a project reset and on a change of the controller list.
 */
#include "app/ui/LedLightPage.h"

#include "app/core/ProjectSession.h"
#include "model/LedLight.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zrx {

LedLightPage::LedLightPage(ProjectSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  auto* layout = new QHBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("vtLedLight"));
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("Направление")});
  list_->setRootIsDecorated(false);
  list_->setMaximumWidth(260);
  layout->addWidget(list_);

  auto* group = new QGroupBox(QStringLiteral("Режим работы"), this);
  auto* boxes = new QVBoxLayout(group);
  const char* captions[] = {"Работать во всех фазах", "Только в темное время суток", "Работать в ТВП1",
                            "Работать в ТВП2"};
  for (int tag = 0; tag < 4; ++tag) {
    auto* cb = new QCheckBox(QString::fromUtf8(captions[tag]), group);
    cb->setObjectName(QStringLiteral("cbLedLight%1").arg(tag));
    boxes->addWidget(cb);
    boxes_[size_t(tag)] = cb;
    // The captured tag is the switch index, so captions[tag], boxes_[tag] and Switch(tag) always
    // refer to the same switch.
    connect(cb, &QCheckBox::clicked, this, [this, tag](bool on) { store(tag, on); });
  }
  boxes->addStretch(1);
  layout->addWidget(group, 1);

  connect(list_, &QTreeWidget::currentItemChanged, this, &LedLightPage::load);
  connect(&session_, &ProjectSession::projectReset, this, &LedLightPage::refresh);
  connect(&session_, &ProjectSession::controllersListChanged, this, &LedLightPage::refresh);
  refresh();
}

void LedLightPage::refresh() {
  const TProject& project = session_.project();
  const int current = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  // Blocked so that clearing and re-adding items does not fire currentItemChanged, and so load,
  // once per step; load runs once at the end instead.
  const QSignalBlocker block(list_);
  list_->clear();
  for (const TLedLightOptions& entry : project.LedLight())
    list_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(project.GroupName(*entry.Direction))}));
  // The row is kept by its position only. If the list got shorter than that position, no row is
  // current, and load disables the boxes.
  if (current >= 0 && current < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(current));
  load();
}

void LedLightPage::activate() {
  refresh();
  selectRow(0);
}

void LedLightPage::selectRow(int row) {
  if (row >= 0 && row < list_->topLevelItemCount()) list_->setCurrentItem(list_->topLevelItem(row));
  load();
}

void LedLightPage::load() {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  const TLedLightList& entries = session_.project().LedLight();
  // Without a row there is nothing the boxes could describe.
  const bool valid = row >= 0 && row < entries.Count();
  for (int tag = 0; tag < 4; ++tag) {
    boxes_[size_t(tag)]->setEnabled(valid);
    // setChecked does not emit clicked, so loading the boxes never writes back through store.
    boxes_[size_t(tag)]->setChecked(valid && entries[row].Switch(tag));
  }
}

void LedLightPage::store(int tag, bool on) {
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  TLedLightList& entries = session_.project().LedLight();
  // A click with no valid current row changes nothing in the project.
  if (row < 0 || row >= entries.Count()) return;
  entries[row].Switch(tag) = on;
  session_.setModified(true);
}

}  // namespace zrx
