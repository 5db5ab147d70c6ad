#pragma once
// Pages 3, 8, 9 and 10: the working, special and ТВП1/ТВП2 call phases as a grid with inline
// editors, the phase-number and step menus, and Plus/Minus with their refusals.

#include "app/core/PhaseRules.h"
#include "app/ui/PageEditor.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace zrx {

class GridModel;
class GridView;
class ProjectSession;
class SchemeLink;
class UserDialogs;

class PhaseGridPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  PhaseGridPage(ProjectSession& session, UserDialogs& dialogs, TGridKind kind, QWidget* parent = nullptr);

  TGridKind kind() const { return kind_; }
  GridView* view() const { return view_; }
  TPhase* selectedPhase() const { return selected_; }

  void setExpanded(bool on);
  void setCertified(bool on);
  void setSchemeLink(SchemeLink* link) { scheme_ = link; }
  // Ask before Plus: a controller project without a controller refuses it.
  void setControllerCheck(std::function<bool()> hasController) { hasController_ = std::move(hasController); }

  // The grid shown afresh from the project (selection kept when the phase still exists).
  void refresh();
  // A new or opened project: nothing selected.
  void reset();

  // What clicks and menus do, callable without a mouse.
  void clickCell(int row, int column);
  void chooseMenuEntry(int row, int column, int tag);

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();
  // Something the time line draws changed.
  void edited();

 private:
  void select(TPhase* phase);
  void changed();
  void openMenu(int row, int column, const QPoint& at);

  ProjectSession& session_;
  UserDialogs& dialogs_;
  TGridKind kind_;
  bool expanded_ = false;
  bool certified_ = false;
  TPhase* selected_ = nullptr;
  SchemeLink* scheme_ = nullptr;
  std::function<bool()> hasController_;
  GridModel* model_;
  GridView* view_;
  // "Быстрый переход в ТВП" on both call pages: one project option, so the boxes always agree.
  QCheckBox* quickCall_ = nullptr;
};

}  // namespace zrx
