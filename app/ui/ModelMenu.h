#pragma once
// The model menu under the New button: controller models from the catalogue, then the fixed
// device entries. In new-project mode everything is offered; when adding a controller only
// the models that may join the project.

#include "app/core/DeviceKind.h"

#include <QMenu>
#include <span>
#include <vector>

namespace zrx {

class TZRXModel;

class ModelMenu : public QMenu {
  Q_OBJECT

 public:
  explicit ModelMenu(QWidget* parent = nullptr);

  // Once, when the window is first shown.
  void build(std::span<const TZRXModel* const> models);
  bool built() const { return built_; }
  // Mode and project state for the next drop-down.
  void prepare(bool newProjectMode, const TZRXModel* firstModel, int controllerCount);
  // Fills `target` with a copy that triggers the same choices, prepared for the mode; an
  // earlier copy in it, family sub-menus included, is deleted first.
  void copyInto(QMenu* target, bool newProjectMode, const TZRXModel* firstModel, int controllerCount);
  // Empties a menu this class filled, family sub-menus included.
  static void clearEntries(QMenu* target);

 signals:
  void modelChosen(int catalogueIndex);
  void deviceChosen(zrx::TDeviceKind kind);

 private:
  void addEntries(QMenu* target);
  void prepareMenu(QMenu* menu, bool newProjectMode, const TZRXModel* first, int count) const;

  std::vector<const TZRXModel*> models_;
  bool built_ = false;
  bool newProjectMode_ = true;
  const TZRXModel* first_ = nullptr;
  int controllerCount_ = 0;
};

}  // namespace zrx
