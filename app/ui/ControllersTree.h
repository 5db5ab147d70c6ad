#pragma once
// The controllers of the project with their outputs: number, model or direction, signal.

#include <QTreeWidget>

namespace zrx {

class TProject;

class ControllersTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit ControllersTree(QWidget* parent = nullptr);

  // Selects the row of controller `selectIndex`, kept inside the list.
  void rebuild(const TProject& project, int selectIndex);
  // The controller of the focused row (its own row or one of its outputs); -1 for none.
  int selectedController() const;
};

}  // namespace zrx
