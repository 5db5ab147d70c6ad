#pragma once
// A plan page (day plans, week plans or the year plan): the tree, its cell editors and the
// Plus/Minus rules. The tree is read again after every structural change and for every new
// or opened project; after an edit the new or neighbouring row keeps the focus.

#include <QWidget>

#include "app/core/PlanRules.h"
#include "app/ui/PageEditor.h"
#include "app/ui/PlanTreeModel.h"

class QTreeView;

namespace zrx {

class ProjectSession;

class PlanPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  PlanPage(ProjectSession& session, PlanTreeKind kind, QWidget* parent = nullptr);

  QTreeView* tree() const { return tree_; }
  PlanTreeModel* model() const { return model_; }
  TPlanFocus focus() const;
  void setFocusTo(TPlanFocus focus);
  // Everything read again, every plan expanded, the focus kept where it can be.
  void rebuild(TPlanFocus focus = {0, -1});

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;
  bool planEntrySelected() const override { return focus().Entry >= 0; }

 signals:
  void selectionChanged();

 protected:
  // Cycles and plans are renamed on other pages: the tree is read again when shown.
  void showEvent(QShowEvent* event) override;

 private:
  ProjectSession& session_;
  PlanTreeKind kind_;
  PlanTreeModel* model_;
  QTreeView* tree_;
};

}  // namespace zrx
