#pragma once
// The controllers of the project with their outputs: number, model or direction, signal.

#include <QTreeWidget>

namespace zrx {

class TProject;

class ControllersTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ControllersTree(QWidget* parent = nullptr);

  // Selects and expands the node of controller `selectIndex` (kept inside the list); outside a
  // cascade the other nodes are collapsed.
  void rebuild(const TProject& project, int selectIndex);
  // The same controllers with their bindings shown afresh; focus and expansion stay.
  void refresh(const TProject& project);
  // The controller of the focused row (its own row or one of its outputs); -1 for none.
  int selectedController() const;

 private:
  void fill(const TProject& project);
};

}  // namespace zrx
