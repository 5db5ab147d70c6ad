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
class QVBoxLayout;

namespace zrx {

class ProjectSession;

class ControllersPage : public QWidget, public PageEditor {
  Q_OBJECT

 public:
  ControllersPage(ProjectSession& session, QWidget* parent = nullptr);

  void applyControlState(const ControlState& state);
  QCheckBox* box(ProjectOption option) const { return boxes_.at(option); }
  // The controllers list is filled by the controllers editor; until then the hint shows.
  QVBoxLayout* controllersArea() const { return controllersArea_; }

  bool canAdd() const override { return canAdd_; }
  void add() override { emit addControllerRequested(); }

 signals:
  void addControllerRequested();

 private:
  void showOptions(uint16_t options);
  void showName();

  ProjectSession& session_;
  QLineEdit* name_;
  QSpinBox* allRed_;
  QVBoxLayout* controllersArea_;
  QLabel* emptyHint_;
  QGroupBox* dispatchGroup_;
  std::map<ProjectOption, QCheckBox*> boxes_;
  bool canAdd_ = true;
};

}  // namespace zrx
