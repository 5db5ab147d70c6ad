#pragma once
// The Умные светофоры page: per listed trend the smart mark and the seven head addresses.

#include "app/ui/PageEditor.h"

#include <QWidget>

namespace zrx {

class GridModel;
class GridView;
class ProjectSession;

class SmartLightsPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  explicit SmartLightsPage(ProjectSession& session, QWidget* parent = nullptr);

  GridView* view() const { return view_; }
  void refresh();
  void clickCell(int row, int column);

 private:
  ProjectSession& session_;
  GridModel* model_;
  GridView* view_;
  int row_ = -1;
};

}  // namespace zrx
