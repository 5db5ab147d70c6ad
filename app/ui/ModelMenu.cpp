/*
 * Builds the model menu from catalogue models and keeps its enabling in step with the project.
 * addEntries lays out the model entries and family sub-menus from BuildModelMenuLayout, then a
 * separator and the fixed device entries. Each action's data records its role, and prepareMenu
 * reads that data back on every drop-down. prepare only stores the mode and project state, so it
 * must run before the menu opens. copyInto fills another menu with the same entries, whose signals
 * are still emitted by this object.
 */
#include "app/ui/ModelMenu.h"

#include "app/core/ModelMenuLayout.h"
#include "model/ZRXModel.h"

namespace zrx {
namespace {

// Item data: a catalogue index (0..) for models, a device kind (as -1 - kind) for fixed entries,
// nothing for family groups.
constexpr const char* kFamily = "family";

// Kind 0 becomes -1 and kind 2 becomes -3, so fixed entries never collide with catalogue indices 0
// and up; prepareMenu reverses this with -1 - data.
int DeviceData(TDeviceKind k) { return -1 - int(k); }

}  // namespace

ModelMenu::ModelMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("pmModels"));
  // Before any call to prepare, this uses new-project mode with no first model and no controllers.
  connect(this, &QMenu::aboutToShow, this, [this] { prepareMenu(this, newProjectMode_, first_, controllerCount_); });
}

void ModelMenu::build(std::span<const TZRXModel* const> models) {
  models_.assign(models.begin(), models.end());
  clearEntries(this);
  addEntries(this);
  built_ = true;
}

void ModelMenu::addEntries(QMenu* target) {
  auto addModel = [this](QMenu* menu, const ModelMenuEntry& e) {
    QAction* a = menu->addAction(e.caption);
    a->setData(e.catalogueIndex);
    // The index is captured by value, so entries copied into another menu emit the same
    // modelChosen from this object.
    connect(a, &QAction::triggered, this, [this, i = e.catalogueIndex] { emit modelChosen(i); });
  };
  for (const ModelMenuEntry& e : BuildModelMenuLayout(models_)) {
    if (e.children.empty()) {
      addModel(target, e);
      continue;
    }
    QMenu* group = target->addMenu(e.caption);
    // Group actions carry no data, so the family sits in a property where prepareMenu can find it.
    group->menuAction()->setProperty(kFamily, e.family);
    for (const ModelMenuEntry& child : e.children) addModel(group, child);
  }
  target->addSeparator();
  for (int k = 0; k < kDeviceKindCount; ++k) {
    const DeviceKindInfo& info = KindInfo(TDeviceKind(k));
    if (!info.menuEntry) continue;
    QAction* a = target->addAction(QString::fromUtf8(info.menuEntry));
    a->setData(DeviceData(info.kind));
    a->setVisible(info.menuVisible);
    connect(a, &QAction::triggered, this,
            [this, kind = info.kind] { emit deviceChosen(kind); });
  }
}

void ModelMenu::prepare(bool newProjectMode, const TZRXModel* firstModel, int controllerCount) {
  newProjectMode_ = newProjectMode;
  first_ = firstModel;
  controllerCount_ = controllerCount;
}

void ModelMenu::prepareMenu(QMenu* menu, bool newProjectMode, const TZRXModel* first, int count) const {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (QMenu* group = a->menu()) {
      const int family = a->property(kFamily).toInt();
      // With zero controllers the first model is ignored and null is passed, so a stale first_
      // cannot restrict the groups.
      a->setEnabled(newProjectMode || FamilyGroupEnabled(family, count ? first : nullptr));
      prepareMenu(group, newProjectMode, first, count);
      continue;
    }
    const int data = a->data().toInt();
    // Separators and groups were handled above, and only data inside models_ is treated as a model
    // index.
    if (data >= 0 && size_t(data) < models_.size()) {
      a->setText(ShownModelCaption(a->text()));
      a->setEnabled(newProjectMode || ModelEntryEnabled(*models_[size_t(data)], first, count));
    } else if (data < 0) {
      // For example, data -3 gives kind 2.
      const DeviceKindInfo& info = KindInfo(TDeviceKind(-1 - data));
      a->setVisible(newProjectMode && info.menuVisible);
      // Fixed entries are always enabled; only their visibility follows the mode.
      a->setEnabled(true);
    }
  }
}

void ModelMenu::clearEntries(QMenu* target) {
  target->clear();
  // clear() leaves the family sub-menus alive as children of the menu.
  for (QMenu* group : target->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete group;
}

void ModelMenu::copyInto(QMenu* target, bool newProjectMode, const TZRXModel* firstModel, int controllerCount) {
  // Clearing first stops a second copy from piling onto an earlier one.
  clearEntries(target);
  addEntries(target);
  prepareMenu(target, newProjectMode, firstModel, controllerCount);
}

}  // namespace zrx
