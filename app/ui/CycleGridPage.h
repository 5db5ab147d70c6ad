#pragma once
// Page 4: the work cycles of the ordinary form as a grid over the working phases, with the
// minimal times, the durations per cycle and the cycle names edited in place.

#include "app/ui/PageEditor.h"

#include <QWidget>
#include <functional>

namespace zrx {

class GridModel;
class GridView;
class ProjectSession;
class TCycle;
class UserDialogs;

class CycleGridPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  CycleGridPage(ProjectSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);
  // Ask before Plus: a controller project without a controller refuses it.
  void setControllerCheck(std::function<bool()> hasController) { hasController_ = std::move(hasController); }

  GridView* view() const { return view_; }
  // The selected work cycle, -1 for none.
  int selectedCycle() const { return selected_; }
  const TCycle* selectedCycleObject() const;

  void refresh();
  void reset();
  void clickCell(int row, int column);

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();
  void edited();

 private:
  void select(int cycle);
  void changed();

  ProjectSession& session_;
  UserDialogs& dialogs_;
  std::function<bool()> hasController_;
  int selected_ = -1;
  GridModel* model_;
  GridView* view_;
};

}  // namespace zrx
