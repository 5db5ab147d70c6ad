#pragma once
// The Направления page: the directions grid with its inline editors, the outputs menu under an
// output cell, and Plus (the add-direction menu) and Minus.

#include "app/ui/PageEditor.h"

#include <QWidget>
#include <functional>

class QMenu;

namespace zrx {

class GridModel;
class GridView;
class ProjectSession;
class TControllerOutput;
class UserDialogs;

class TrendsPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  TrendsPage(ProjectSession& session, UserDialogs& dialogs, bool certified, QWidget* parent = nullptr);

  GridView* view() const { return view_; }
  QMenu* addMenu() const { return addMenu_; }
  int selectedRow() const { return row_; }
  int selectedColumn() const { return column_; }
  // Where Plus drops its menu (under the toolbar button); none: at the cursor.
  void setMenuPlace(std::function<QPoint()> place) { menuPlace_ = std::move(place); }

  // The grid shown afresh (columns follow the options and the tram directions).
  void refresh();
  // A new or opened project: nothing selected.
  void reset();

  // The row of a listed trend chosen elsewhere (the scheme editor); the column stays.
  void selectTrend(int trendIndex);

  // What clicks and menus do, callable without a mouse.
  void clickCell(int row, int column);
  // The outputs menu of the selected output cell; built afresh for each drop.
  QMenu* outputsMenu(QWidget* parent);
  void chooseOutput(TControllerOutput* output);
  void addDirection(int tag);

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();
  // Directions or their outputs changed: the controllers tree and the phase pages follow.
  void directionsChanged();

 private:
  void select(int row, int column);
  void edited();
  bool universal() const;

  ProjectSession& session_;
  UserDialogs& dialogs_;
  bool certified_;
  int row_ = -1;
  int column_ = -1;
  GridModel* model_;
  GridView* view_;
  QMenu* addMenu_;
  std::function<QPoint()> menuPlace_;
};

}  // namespace zrx
