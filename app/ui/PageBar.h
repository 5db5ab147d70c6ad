#pragma once
// The second toolbar: the page buttons. The pages' own tabs are never shown.

#include "app/core/ControlRules.h"
#include "app/core/PageKind.h"

#include <QToolBar>
#include <vector>

class QButtonGroup;
class QToolButton;

namespace zrx {

class PageBar : public QToolBar {
  Q_OBJECT

 public:
  explicit PageBar(QWidget* parent = nullptr);

  void apply(const ControlState& state);
  // Marks the button leading to `page`.
  void setActive(PageKind page);
  QToolButton* button(const char* objectName) const;
  // Whether the kind and the rules show this button (it may still sit in the overflow).
  bool buttonShown(const char* objectName) const;

 signals:
  void pageRequested(zrx::PageKind page);

 private:
  std::vector<QToolButton*> buttons_;
  std::vector<QAction*> actions_;  // the toolbar's handle of each button, for hiding
  std::vector<PageKind> targets_;
  QButtonGroup* group_;
};

}  // namespace zrx
