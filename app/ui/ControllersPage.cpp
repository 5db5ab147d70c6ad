/*
 * Lays out the object's name and all-red time, a stack showing either a hint or the controllers
 * tree, and one check box per entry of ControllerPageOptionBoxes. Edits go straight to
 * ProjectSession, whose change signals repaint the widgets, with guards so a repaint does not come
 * back as a new edit. applyControlState decides which boxes are visible and enabled, and whether a
 * controller can be added.
 */
#include "app/ui/ControllersPage.h"

#include "app/core/ProjectSession.h"
#include "app/ui/ControllersTree.h"
#include "app/ui/TextFieldValidator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zrx {

ControllersPage::ControllersPage(ProjectSession& session, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), session_(session), dialogs_(dialogs) {
  auto* outer = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("edtProjectName"));
  // Length is capped at the session's limit, and typing is filtered by the project-name validator.
  name_->setMaxLength(ProjectSession::kMaxProjectNameLength);
  name_->setValidator(new TextFieldValidator(TTextField::ProjectName, name_));
  form->addRow(QStringLiteral("Светофорный объект:"), name_);
  allRed_ = new QSpinBox(this);
  allRed_->setObjectName(QStringLiteral("intAllRedTime"));
  // The all-red time is kept within 1..255 seconds.
  allRed_->setRange(1, 255);
  allRed_->setSuffix(QStringLiteral(" с"));
  auto* allRedRow = new QHBoxLayout;
  allRedRow->addWidget(allRed_);
  allRedRow->addStretch(1);
  form->addRow(QStringLiteral("Кругом красный:"), allRedRow);
  left->addLayout(form);

  auto* controllers = new QGroupBox(QStringLiteral("Контроллеры"), this);
  auto* box = new QVBoxLayout(controllers);
  controllersArea_ = new QStackedLayout;
  box->addLayout(controllersArea_);
  emptyHint_ = new QLabel(QStringLiteral("Добавьте устройство."), controllers);
  emptyHint_->setAlignment(Qt::AlignCenter);
  tree_ = new ControllersTree(controllers);
  // The hint is added first, so it is the stack's current widget until showControllers picks the
  // tree.
  controllersArea_->addWidget(emptyHint_);
  controllersArea_->addWidget(tree_);
  left->addWidget(controllers, 1);
  outer->addLayout(left, 3);

  auto* options = new QGroupBox(QStringLiteral("Параметры объекта"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  dispatchGroup_ = new QGroupBox(QStringLiteral("АСУДД-WQX"), options);
  dispatchGroup_->setObjectName(QStringLiteral("gbDispatch"));
  auto* dispatchLayout = new QVBoxLayout(dispatchGroup_);
  for (const OptionBox& o : ControllerPageOptionBoxes()) {
    auto* cb = new QCheckBox(QString::fromUtf8(o.caption), this);
    cb->setObjectName(QString::fromLatin1(o.objectName));
    (o.inDispatchGroup ? dispatchLayout : optionsLayout)->addWidget(cb);
    boxes_[o.option] = cb;
    // The option is copied so the lambda does not capture a reference to the loop element.
    const TProjectOption option = o.option;
    connect(cb, &QCheckBox::clicked, this, [this, option](bool on) { session_.switchOption(option, on, dialogs_); });
  }
  optionsLayout->addWidget(dispatchGroup_);
  optionsLayout->addStretch(1);
  outer->addWidget(options, 2);

  // textEdited fires only on user edits, not on setText, so showName never sends the name back to
  // the session.
  connect(name_, &QLineEdit::textEdited, &session_, &ProjectSession::setProjectName);
  connect(allRed_, &QSpinBox::valueChanged, this, [this](int v) {
    // Comparing with the session skips writing back a value the session just pushed; together with
    // the blocker below, a session change never re-enters setAllRedTime.
    if (v != session_.allRedTime()) session_.setAllRedTime(v);
  });
  connect(&session_, &ProjectSession::optionsChanged, this, &ControllersPage::showOptions);
  connect(&session_, &ProjectSession::titleChanged, this, &ControllersPage::showName);
  connect(&session_, &ProjectSession::allRedTimeChanged, this, [this](int v) {
    const QSignalBlocker block(allRed_);
    allRed_->setValue(v);
  });
  connect(&session_, &ProjectSession::controllersListChanged, this, &ControllersPage::showControllers);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &ControllersPage::selectionChanged);
  showOptions(session_.options());
  showName();
  showControllers(0);
  allRed_->setValue(session_.allRedTime());
}

void ControllersPage::showOptions(uint16_t options) {
  // options is treated as a bit mask, and a box is checked when its option's bits are set in it;
  // for example, a mask of 0x0005 checks the boxes whose options are 0x0001 and 0x0004.
  for (auto& [option, cb] : boxes_) cb->setChecked(options & option);
}

void ControllersPage::showName() {
  // Set without going through the edit handler, so showing the name never marks a change.
  if (name_->text() != session_.projectName()) name_->setText(session_.projectName());
}

void ControllersPage::showControllers(int focus) {
  tree_->rebuild(session_.project(), focus);
  // With zero controllers the hint is shown instead of an empty tree.
  controllersArea_->setCurrentWidget(session_.project().Controllers().Count() ? static_cast<QWidget*>(tree_)
                                                                               : emptyHint_);
  // The controller just added or left selected takes the keyboard while the tree is in sight.
  if (tree_->isVisible()) tree_->setFocus();
}

void ControllersPage::refreshTree() { tree_->refresh(session_.project()); }

// selectedController is negative when nothing is selected, and remove repeats that check.
bool ControllersPage::canRemove() const { return tree_->selectedController() >= 0; }

void ControllersPage::remove() {
  const int index = tree_->selectedController();
  if (index < 0) return;
  session_.deleteController(index);
}

void ControllersPage::applyControlState(const ControlState& state) {
  for (auto& [option, cb] : boxes_) {
    const OptionBoxState& s = state.box(option);
    cb->setVisible(s.visible);
    cb->setEnabled(s.enabled);
  }
  dispatchGroup_->setVisible(state.dispatchGroupVisible);
  // canAdd_ starts true, and only this call changes it.
  canAdd_ = state.canAddController;
}

}  // namespace zrx
