/*
 * Chooses a cell editor from what the plan tree model offers for an index. A list in PickListRole
 * gets a combo box, a map in EditorRole gets a date or time editor, and anything else gets a name
 * line edit. setEditorData and setModelData tell the editors apart by type and pass values in
 * matching shapes: the item's value, a QDate, a map of minutes and absolute, or the text. The time
 * editor holds times as minutes since midnight, converted by TimeOf and MinutesOf.
 */
#include "app/ui/PlanItemDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimeEdit>

#include "app/ui/PlanTreeModel.h"
#include "app/ui/TextFieldValidator.h"

namespace zrx {
namespace {

// Minutes since midnight, so 605 becomes 10:05 and back.
QTime TimeOf(int minutes) { return QTime(minutes / 60, minutes % 60); }
int MinutesOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

// The time picker of a day-plan entry with, before it, the box that says whether the entry
// is absolute; unchecked, the entry runs every hour and only its minute is shown.
class TimeCellEditor : public QWidget {
 public:
  TimeCellEditor(const QVariantMap& m, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    absolute_ = new QCheckBox(this);
    absolute_->setObjectName(QStringLiteral("cbAbsolute"));
    absolute_->setToolTip(QStringLiteral("Снимите галочку, чтобы выполнять каждый час."));
    absolute_->setChecked(m.value("absolute").toBool());
    // The absolute box is shown only when the model sets hourlyBox, and even when hidden its state
    // still goes out through value().
    absolute_->setVisible(m.value("hourlyBox").toBool());
    time_ = new QTimeEdit(this);
    time_->setObjectName(QStringLiteral("edTime"));
    // min and max bound the picker in minutes, converted the same way as the value.
    time_->setTimeRange(TimeOf(m.value("min").toInt()), TimeOf(m.value("max").toInt()));
    time_->setTime(TimeOf(m.value("minutes").toInt()));
    row->addWidget(absolute_);
    row->addWidget(time_, 1);
    // The time editor receives the focus given to the cell editor.
    setFocusProxy(time_);
    showFormat();
    connect(absolute_, &QCheckBox::toggled, this, [this] { showFormat(); });
  }
  QVariantMap value() const { return {{"minutes", MinutesOf(time_->time())}, {"absolute", absolute_->isChecked()}}; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // A Space key that reaches this widget toggles the absolute box, and other keys go to the base
    // handler.
    if (e->key() == Qt::Key_Space) absolute_->toggle();
    else QWidget::keyPressEvent(e);
  }

 private:
  void showFormat() { time_->setDisplayFormat(absolute_->isChecked() ? QStringLiteral("HH:mm") : QStringLiteral("mm")); }
  QCheckBox* absolute_;
  QTimeEdit* time_;
};

}  // namespace

QWidget* PlanItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const QVariant pick = index.data(PlanTreeModel::PickListRole);
  if (pick.isValid()) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cbPick"));
    auto* items = new QStandardItemModel(combo);
    for (const QVariant& v : pick.toList()) {
      const QVariantMap m = v.toMap();
      // Each entry map supplies image, text, value, checked and enabled. The value is kept in
      // UserRole, where setModelData reads it back.
      auto* item = new QStandardItem(PlanImageIcon(static_cast<TPlanImage>(m.value("image").toInt())),
                                     m.value("text").toString());
      item->setData(m.value("value"), Qt::UserRole);
      // The check mark only displays state, because the user cannot toggle it.
      item->setCheckable(false);
      item->setData(m.value("checked").toBool() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
      item->setEnabled(m.value("enabled").toBool());
      items->appendRow(item);
    }
    combo->setModel(items);
    // A choice is taken at once, as the pick-list of the tree does.
    connect(combo, &QComboBox::activated, this, [this, combo] {
      // commitData and closeEditor are signals of the delegate, and they are emitted through a
      // non-const pointer because createEditor is const.
      auto* self = const_cast<PlanItemDelegate*>(this);
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    return combo;
  }
  const QVariant editor = index.data(PlanTreeModel::EditorRole);
  if (editor.isValid()) {
    const QVariantMap m = editor.toMap();
    // A map with a date key gets the day.month date editor, and any other map gets the time
    // editor.
    if (m.contains("date")) {
      auto* date = new QDateEdit(parent);
      date->setObjectName(QStringLiteral("edDate"));
      date->setDisplayFormat(QStringLiteral("dd.MM"));
      date->setDateRange(m.value("min").toDate(), m.value("max").toDate());
      return date;
    }
    return new TimeCellEditor(m, parent);
  }
  auto* name = new QLineEdit(parent);
  name->setObjectName(QStringLiteral("edName"));
  name->setMaxLength(MaxPlanNameLength);
  name->setValidator(new TextFieldValidator(TTextField::PlanName, name));
  // The plan is renamed as one types.
  auto* model = const_cast<QAbstractItemModel*>(index.model());
  // The persistent index keeps pointing at the same cell if rows move while the editor is open.
  const QPersistentModelIndex at(index);
  // Each keystroke is written through setData before the editor commits.
  connect(name, &QLineEdit::textEdited, this, [model, at](const QString& text) { model->setData(at, text); });
  return name;
}

void PlanItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QVariantList items = index.data(PlanTreeModel::PickListRole).toList();
    // The last checked item becomes current, and with none checked the combo keeps its default.
    for (int i = 0; i < items.size(); ++i)
      if (items[i].toMap().value("checked").toBool()) combo->setCurrentIndex(i);
  } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
    date->setDate(index.data(PlanTreeModel::EditorRole).toMap().value("date").toDate());
  } else if (auto* name = qobject_cast<QLineEdit*>(editor)) {
    name->setText(index.data(Qt::EditRole).toString());
  }
}

void PlanItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // With no current item, nothing is written.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentData(Qt::UserRole));
  } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
    model->setData(index, date->date());
  } else if (auto* time = dynamic_cast<TimeCellEditor*>(editor)) {
    model->setData(index, time->value());
  } else if (auto* name = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, name->text());
  }
}

void PlanItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
  // Each editor covers exactly the cell rectangle.
  editor->setGeometry(option.rect);
}

}  // namespace zrx
