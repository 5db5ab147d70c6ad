/*
 * Shows the page buttons as a toolbar. buttons_, actions_ and targets_ are parallel vectors, and a
 * button's id in the group is its index in them. A click emits that index's current target, which
 * apply can change along with captions and visibility. setActive checks the button leading to a
 * page, or clears them all.
 */
#include "app/ui/PageBar.h"

#include "app/core/PageButtons.h"

#include <QButtonGroup>
#include <QToolButton>

namespace zrx {

PageBar::PageBar(QWidget* parent) : QToolBar(QStringLiteral("Страницы"), parent), group_(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("tbPages"));
  setMovable(false);
  setFloatable(false);
  // The active page's button reads in blue, the others in the window text colour.
  setStyleSheet(QStringLiteral("QToolButton { padding: 3px 8px; } QToolButton:checked { color: #0000FF; }"));
  group_->setExclusive(true);
  for (const PageButtonInfo& info : PageButtons()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(info.objectName));
    b->setText(QString::fromUtf8(info.caption));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Because the id equals the position, idClicked's id indexes targets_ directly.
    group_->addButton(b, int(buttons_.size()));
    buttons_.push_back(b);
    // A widget placed in a toolbar is hidden through the action addWidget returns, not through the
    // widget itself.
    actions_.push_back(addWidget(b));
    targets_.push_back(info.page);
  }
  // targets_ is read at click time, so retargeting done by apply takes effect without
  // reconnecting.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit pageRequested(targets_[size_t(id)]); });
}

void PageBar::apply(const ControlState& state) {
  // The loop stops at the shorter list, so buttons beyond the state keep their earlier settings.
  for (size_t i = 0; i < buttons_.size() && i < state.buttons.size(); ++i) {
    const ButtonState& s = state.buttons[i];
    actions_[i]->setVisible(s.visible);
    buttons_[i]->setText(s.caption);
    targets_[i] = s.target;
  }
}

void PageBar::setActive(PageKind page) {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // The first visible button with this target wins, and hidden buttons are never marked.
    if (targets_[i] == page && actions_[i]->isVisible()) {
      buttons_[i]->setChecked(true);
      return;
    }
  }
  // No button of this page: nothing is marked.
  group_->setExclusive(false);
  for (QToolButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

QToolButton* PageBar::button(const char* objectName) const {
  for (QToolButton* b : buttons_)
    if (b->objectName() == QLatin1String(objectName)) return b;
  return nullptr;
}

}  // namespace zrx

namespace zrx {

bool PageBar::buttonShown(const char* objectName) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->objectName() == QLatin1String(objectName)) return actions_[i]->isVisible();
  return false;
}

}  // namespace zrx
