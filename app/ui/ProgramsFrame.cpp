/*
 * Shows the extended work cycles as an editable tree, with a Plus menu for adding cycles and
 * phases and a delete action. Cell editors write to the model as the user types; the model's
 * edited signal marks the session modified. Structural changes (add, delete, a new project,
 * changed options) go through rebuild, which resets the model, expands every cycle and restores
 * the focus or falls back to the first cycle. Moving onto a phase row shows that phase through the
 * scheme link.
 */
#include "app/ui/ProgramsFrame.h"

#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "app/ui/ProgramTreeModel.h"
#include "app/ui/SchemeLink.h"
#include "app/ui/StateGlyphs.h"
#include "app/ui/TextFieldValidator.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

// The length is passed explicitly, so the string_view does not need a terminating null.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Spin boxes and the name box apply every change as it is made; Enter or Escape closes them.
class ProgramDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // A valid SpinRole map gives a spin box; any other cell that can be edited gets the name box. A
  // persistent index keeps pointing at the right cell if rows move, and writes stop once that row
  // is gone.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    const QPersistentModelIndex at(index);
    const QVariant spin = index.data(ProgramTreeModel::SpinRole);
    if (spin.isValid()) {
      const QVariantMap m = spin.toMap();
      auto* box = new QSpinBox(parent);
      box->setObjectName(QStringLiteral("seProgramValue"));
      box->setFrame(false);
      box->setRange(m.value("min").toInt(), m.value("max").toInt());
      box->setSuffix(QStringLiteral(" с"));
      // Every step of the spin box is written at once. Because the box is the connection's
      // context, the connection ends when the editor is destroyed.
      connect(box, &QSpinBox::valueChanged, box, [model, at](int v) {
        if (at.isValid()) model->setData(at, v);
      });
      return box;
    }
    auto* name = new QLineEdit(parent);
    name->setObjectName(QStringLiteral("edProgramName"));
    name->setFrame(false);
    // The name box is limited to MaxStoredNameLength characters and to what the cycle-name
    // validator accepts.
    name->setMaxLength(int(MaxStoredNameLength));
    name->setValidator(new TextFieldValidator(TTextField::CycleName, name));
    // textEdited fires only for user input, so the setText call in setEditorData never writes
    // back.
    connect(name, &QLineEdit::textEdited, name, [model, at](const QString& text) {
      if (at.isValid()) model->setData(at, text);
    });
    return name;
  }

  // Opening an editor shows the stored value and changes nothing.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QSpinBox*>(editor)) {
      const int value = index.data(ProgramTreeModel::SpinRole).toMap().value("value").toInt();
      // An equal value is skipped, and the signal blocker stops valueChanged, so showing the
      // stored value never calls setData.
      if (box->value() == value) return;
      const QSignalBlocker block(box);
      box->setValue(value);
    } else if (auto* name = qobject_cast<QLineEdit*>(editor)) {
      const QString text = index.data(Qt::EditRole).toString();
      if (name->text() != text) name->setText(text);
    }
  }

  // Already applied as typed.
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QColor fore = index.data(Qt::ForegroundRole).value<QColor>();
    o.palette.setColor(QPalette::Text, fore);
    const bool anchor = index.data(ProgramTreeModel::AnchorRole).toBool();
    // Cells with an anchor give up a square as wide as the row is high on their right edge;
    // PaintAnchor then gets the full, unnarrowed cell rectangle.
    if (anchor) o.rect.setRight(o.rect.right() - o.rect.height());
    QStyledItemDelegate::paint(p, o, index);
    if (anchor) PaintAnchor(*p, option.rect);
  }
};

}  // namespace

TProgramsFrame::TProgramsFrame(ProjectSession& session, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TProgramsFrame"));
  auto* title = new QLabel(Q(ProgramsTitle), this);
  title->setObjectName(QStringLiteral("lblProgramsTitle"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  model_ = new ProgramTreeModel(session.project(), this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("vtPrograms"));
  tree_->setModel(model_);
  tree_->setItemDelegate(new ProgramDelegate(tree_));
  // Besides these triggers, the clicked handler below also opens an editor on a single click.
  tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  tree_->setSelectionBehavior(QAbstractItemView::SelectItems);
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionsMovable(false);
  tree_->setIndentation(12);
  // The designed widths, or what the caption needs in the font at hand.
  for (int c = 0; c < pcCount; ++c)
    tree_->setColumnWidth(c, std::max(ProgramColumnWidth(c), tree_->header()->sectionSizeHint(c)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(title);
  layout->addWidget(tree_, 1);

  // A click on a cell opens its editor.
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (index.flags() & Qt::ItemIsEditable) tree_->edit(index);
  });
  connect(model_, &ProgramTreeModel::edited, this, [this] {
    session_.setModified();
    emit edited();
  });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            const TProgramRow row = model_->rowOf(now);
            // Only phase rows update the scheme, and only when a scheme link is set; a missing
            // cycle shows no phase.
            if (scheme_ && row.Item >= 0) {
              const TProgram* cycle = session_.project().WorkCycles().CycleByIndex(row.Cycle);
              scheme_->showPhase(cycle ? cycle->Item(row.Item)->Phase() : nullptr);
            }
            emit selectionChanged();
            // edited is emitted only when the current row moves into another cycle, not on every
            // row change.
            if (row.Cycle != model_->rowOf(before).Cycle) emit edited();  // the time line's cycle
          });
  // A new project starts at the first cycle. A change of options keeps the current focus, because
  // options decide whether the tree has any rows at all.
  connect(&session_, &ProjectSession::projectReset, this, [this] { rebuild(); });
  connect(&session_, &ProjectSession::optionsChanged, this, [this] { rebuild(focus()); });
  rebuild();
}

TProgramRow TProgramsFrame::focus() const { return model_->rowOf(tree_->currentIndex()); }

void TProgramsFrame::setFocusTo(TProgramRow row) {
  // The name column is the target; an invalid index clears the current row.
  const QModelIndex at = model_->indexOf(row, pcName);
  tree_->setCurrentIndex(at);
  if (at.isValid()) tree_->scrollTo(at);
}

const TCycle* TProgramsFrame::selectedCycle() const {
  return session_.project().WorkCycles().CycleByIndex(focus().Cycle);
}

// Both signals are sent even when nothing changed, so listeners always read the new state.
void TProgramsFrame::rebuild(TProgramRow row) {
  model_->rebuild();
  tree_->expandAll();
  if (!model_->indexOf(row).isValid()) row = {0, -1};
  setFocusTo(row);
  emit selectionChanged();
  emit edited();
}

void TProgramsFrame::refresh() {
  // Phases may have gone with their items: then the rows are read again.
  const TProgramRow row = focus();
  rebuild(row);
}

// The session is marked modified before the tree is rebuilt and moves to the given row.
void TProgramsFrame::changed(TProgramRow row) {
  session_.setModified();
  rebuild(row);
}

// Tags other than AddCycleTag are indexes into menuPhases_, which is passed to ProgramPlusMenu
// when the menu is built; choosePlus reads it back by tag.
std::vector<TMenuEntry> TProgramsFrame::plusMenu() { return ProgramPlusMenu(session_.project(), focus(), menuPhases_); }

void TProgramsFrame::choosePlus(int tag) {
  TProject& project = session_.project();
  TProgramRow added;
  // A tag out of range adds nothing. A result with a negative Cycle leaves both the session and
  // the tree untouched.
  if (tag == AddCycleTag) {
    added = AddProgramCycle(project);
  } else if (tag >= 0 && tag < int(menuPhases_.size())) {
    added = AddProgramPhase(project, focus(), menuPhases_[size_t(tag)]);
  }
  if (added.Cycle >= 0) changed(added);
}

// The check for a controller is made in add, which reports an error instead of opening the menu.
bool TProgramsFrame::canAdd() const { return true; }

bool TProgramsFrame::canRemove() const { return CanDeleteProgramRow(session_.project(), focus()); }

void TProgramsFrame::add() {
  // If no controller check is set, the menu always opens.
  if (hasController_ && !hasController_()) {
    dialogs_.error(Q(NoControllerText));
    return;
  }
  // The menu deletes itself when it closes; popup returns at once, and the choice arrives later
  // through choosePlus.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("pmPrograms"));
  for (const TMenuEntry& e : plusMenu()) {
    if (e.SeparatorBefore) menu->addSeparator();
    QAction* a = menu->addAction(QString::fromStdString(e.Text));
    a->setEnabled(e.Enabled);
    if (e.Tag != AddCycleTag) a->setToolTip(Q(AddPhaseHint));
    const int tag = e.Tag;
    connect(a, &QAction::triggered, this, [this, tag] { choosePlus(tag); });
  }
  menu->setToolTipsVisible(true);
  menu->popup(QCursor::pos());
}

void TProgramsFrame::remove() {
  const TProgramRow row = focus();
  // The rule is checked again here because remove can be called without canRemove;
  // DeleteProgramRow returns the row to focus next.
  if (!CanDeleteProgramRow(session_.project(), row)) return;
  changed(DeleteProgramRow(session_.project(), row));
}

}  // namespace zrx
