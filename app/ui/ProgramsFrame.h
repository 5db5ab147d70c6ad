#pragma once
// Page 17: the work cycles of the extended year plan as a tree of cycles and their phases,
// the reserve cycle first and read-only. Values are edited in place and apply at once; Plus
// offers a new cycle or a phase for the selected cycle, Minus deletes the focused row.

#include <QWidget>
#include <functional>

#include "app/core/ProgramTree.h"
#include "app/ui/PageEditor.h"

class QTreeView;

namespace zrx {

class ProgramTreeModel;
class ProjectSession;
class SchemeLink;
class TCycle;
class UserDialogs;

class TProgramsFrame : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  TProgramsFrame(ProjectSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);

  QTreeView* tree() const { return tree_; }
  ProgramTreeModel* model() const { return model_; }
  void setSchemeLink(SchemeLink* link) { scheme_ = link; }
  // Ask before Plus: a controller project without a controller refuses it.
  void setControllerCheck(std::function<bool()> hasController) { hasController_ = std::move(hasController); }

  TProgramRow focus() const;
  void setFocusTo(TProgramRow row);
  // The cycle the time line draws: the focused one (or the one of the focused phase).
  const TCycle* selectedCycle() const;
  // Every cycle and its phases read again, all expanded, the focus on `row` (the first row
  // when it is gone).
  void rebuild(TProgramRow row = {0, -1});
  // Values changed on another page: the cells are read again, the focus stays.
  void refresh();

  // Plus as a menu: its entries for the focused row, and a choice of it.
  std::vector<TMenuEntry> plusMenu();
  void choosePlus(int tag);

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();
  // Something the time line draws changed.
  void edited();

 private:
  void changed(TProgramRow focus);

  ProjectSession& session_;
  UserDialogs& dialogs_;
  ProgramTreeModel* model_;
  QTreeView* tree_;
  SchemeLink* scheme_ = nullptr;
  std::function<bool()> hasController_;
  std::vector<TPhase*> menuPhases_;
};

}  // namespace zrx
