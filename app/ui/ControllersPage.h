#pragma once
// The Контроллеры page: the object's name and all-red time, the controllers of the project and
// the project options. The boxes follow the session; clicking one changes the session.

#include "app/core/ControlRules.h"
#include "app/ui/PageEditor.h"

#include <QWidget>
#include <map>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedLayout;

namespace zrx {

class ControllersTree;
class ProjectSession;
class UserDialogs;

class ControllersPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  ControllersPage(ProjectSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);

  void applyControlState(const ControlState& state);
  QCheckBox* box(TProjectOption option) const { return boxes_.at(option); }
  ControllersTree* tree() const { return tree_; }

  bool canAdd() const override { return canAdd_; }
  bool canRemove() const override;
  void add() override { emit addControllerRequested(); }
  void remove() override;
  // Bindings changed: the tree is shown afresh with the same controller selected.
  void refreshTree();

 signals:
  void addControllerRequested();
  void selectionChanged();

 private:
  void showOptions(uint16_t options);
  void showName();
  void showControllers(int focus);

  ProjectSession& session_;
  UserDialogs& dialogs_;
  QLineEdit* name_;
  QSpinBox* allRed_;
  QStackedLayout* controllersArea_;
  ControllersTree* tree_;
  QLabel* emptyHint_;
  QGroupBox* dispatchGroup_;
  std::map<TProjectOption, QCheckBox*> boxes_;
  bool canAdd_ = true;
};

}  // namespace zrx
