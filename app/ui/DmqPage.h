#pragma once
// TDMQFrame, the DMQ page of a KVQ-family controller: time zone, seasonal change, tolerated
// failed blocks, geography and brightness as the model has them, and the block table whose
// positions take outputs from the outputs menu.

#include "app/ui/PageEditor.h"
#include "model/DMQSettings.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSpinBox;

namespace zrx {

class GridModel;
class GridView;
class ProjectSession;
class TControllerOutput;

class DmqPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  explicit DmqPage(ProjectSession& session, QWidget* parent = nullptr);

  GridView* view() const { return view_; }
  int focusedBlock() const { return block_; }
  int focusedPosition() const { return position_; }
  QSpinBox* timeZone() const { return timeZone_; }
  QGroupBox* geography() const { return geography_; }
  QWidget* failedBlocks() const { return failedRow_; }
  QComboBox* city() const { return city_; }

  // Controls and table shown afresh from the settings, laid out for the first controller.
  void refresh();
  // What clicks and menus do, callable without a mouse.
  void clickCell(int row, int column);
  QMenu* outputsMenu(QWidget* parent);
  void chooseOutput(TControllerOutput* output);
  void toggleBrightness();

  bool canAdd() const override;
  bool canRemove() const override;
  void add() override;
  void remove() override;

 signals:
  void selectionChanged();

 private:
  int modelId() const;
  void edited();
  void relayout();
  void focus(int block, int position);

  ProjectSession& session_;
  TCityList cities_;
  int block_ = -1;
  int position_ = -1;
  bool loading_ = false;
  QSpinBox* timeZone_;
  QComboBox* summer_;
  QWidget* failedRow_;
  QSpinBox* failed_;
  QGroupBox* geography_;
  QComboBox* city_;
  QSpinBox* day_;
  QSpinBox* night_;
  QWidget* coordinates_;
  QSpinBox* latitude_;
  QSpinBox* longitude_;
  QWidget* horizonRow_;
  QSpinBox* horizon_;
  GridModel* model_;
  GridView* view_;
};

}  // namespace zrx
