/*
 * Shows the project's controllers as a three-column tree, with one bold grey top-level row per
 * controller and one child row per output. Every row stores its controller's list index under
 * kControllerRole, so any row leads back to its controller. fill() rebuilds all rows from the
 * project. rebuild() follows it with a fresh expansion and focus. refresh() first records the
 * expansion flags and the focused row's controller and output position, then restores them after
 * the rebuild. An output bound to a trend group shows the group's number and name and its slot
 * letter, with small pictures drawn once and cached.
 */
#include "app/ui/ControllersTree.h"

#include "app/core/GridLook.h"
#include "app/ui/OutputsMenuBuilder.h"
#include "app/ui/StateGlyphs.h"
#include "model/Controller.h"
#include "model/Project.h"
#include "model/TrendGroup.h"
#include "model/ZRXTypes.h"

#include <QHeaderView>
#include <QPainter>
#include <algorithm>
#include <map>

namespace zrx {
namespace {

// Set on controller rows and output rows alike, so selectedController and refresh read the
// controller index from either kind of row.
constexpr int kControllerRole = Qt::UserRole + 1;

QString Text(const std::string& s) { return QString::fromStdString(s); }
// The size is passed explicitly because a string_view need not end in a null character.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Paints a 16x16 pixmap for a grid picture number on the first request only; later requests for
// the same number return the icon kept in the function-local map for the rest of the program.
QIcon PictureIcon(int picture) {
  static std::map<int, QIcon> cache;
  if (auto it = cache.find(picture); it != cache.end()) return it->second;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  {
    // The painter lives in its own scope so that it has finished with the pixmap before the pixmap
    // is turned into an icon.
    QPainter p(&pixmap);
    PaintGridPicture(p, pixmap.rect(), picture);
  }
  return cache[picture] = QIcon(pixmap);
}

}  // namespace

ControllersTree::ControllersTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("vtControllers"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("№/Вых."), QStringLiteral("Модель/Направление"), QStringLiteral("Сигнал")});
  header()->resizeSection(0, 100);
  header()->resizeSection(1, 220);
  header()->resizeSection(2, 80);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  // Collapsing the node under the focus moves the focus to the controller's own row.
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
    if (QTreeWidgetItem* current = currentItem(); current && current->parent() == node) setCurrentItem(node);
  });
}

// clear() deletes every item, so item pointers taken before this call are no longer valid. The
// shown number is 1-based while the role keeps the 0-based index: the third controller shows "3"
// and stores 2.
void ControllersTree::fill(const TProject& project) {
  clear();
  const auto& controllers = project.Controllers();
  for (int c = 0; c < controllers.Count(); ++c) {
    const TController& controller = *controllers[c];
    auto* node = new QTreeWidgetItem(this, {QString::number(c + 1), Text(controller.Description())});
    node->setData(0, kControllerRole, c);
    QFont bold = node->font(0);
    bold.setBold(true);
    // Only the number and model columns are styled; a controller row leaves the signal column
    // empty.
    for (int col = 0; col < 2; ++col) {
      node->setFont(col, bold);
      node->setForeground(col, QColor(0x64, 0x64, 0x64));
    }
    for (int o = 0; o < controller.Outputs().Count(); ++o) {
      const TControllerOutput* output = controller.Outputs()[o];
      auto* item = new QTreeWidgetItem(node, {Text(project.OutputName(output))});
      item->setIcon(0, CapabilityIcon(output->ModelOutput().Capabilities));
      item->setData(0, kControllerRole, c);
      // Outputs without a group keep columns 1 and 2 empty.
      if (const TTrendGroup* group = output->Group()) {
        const int slot = group->SlotOf(output);
        item->setText(1, QStringLiteral("%1 %2").arg(project.GroupIndex(group) + 1).arg(Text(group->GetName())));
        // The group's picture is chosen by the kind of its last trend, offset from gpKindFirst.
        item->setIcon(1, PictureIcon(gpKindFirst + group->Trends().Last()->Kind()));
        // The output's slot within the group selects both its letter and its picture, gpSlotFirst
        // + slot.
        item->setText(2, Text(SlotLetters[size_t(slot)]));
        item->setIcon(2, PictureIcon(gpSlotFirst + slot));
      }
    }
  }
}

// Rebuilds all rows, then expands the selected controller and every cascade controller. With 4
// controllers, selectIndex 7 selects index 3 and -2 selects index 0.
void ControllersTree::rebuild(const TProject& project, int selectIndex) {
  fill(project);
  const int count = topLevelItemCount();
  // With no controllers nothing can be selected, and the tree stays without a current item.
  if (count == 0) return;
  const int select = std::clamp(selectIndex, 0, count - 1);
  for (int c = 0; c < count; ++c) {
    const bool cascade = project.Controllers()[c]->CascadeMode();
    topLevelItem(c)->setExpanded(cascade || c == select);
  }
  setCurrentItem(topLevelItem(select));
}

void ControllersTree::refresh(const TProject& project) {
  std::vector<bool> expanded;
  // Expansion is remembered by position, not by controller identity.
  for (int c = 0; c < topLevelItemCount(); ++c) expanded.push_back(topLevelItem(c)->isExpanded());
  const QTreeWidgetItem* current = currentItem();
  const int controller = current ? current->data(0, kControllerRole).toInt() : -1;
  // The output's position under its controller, or -1 when the focus is on a controller row
  // itself.
  const int output = current && current->parent() ? current->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(current)) : -1;
  // Blocks the tree's own signals while rows are cleared, re-created and refocused, so none of the
  // item or selection signals reach listeners; the itemCollapsed handler above does not run
  // either.
  const QSignalBlocker block(this);
  fill(project);
  // When the number of controllers changed, extra new rows stay collapsed and surplus saved flags
  // are dropped.
  for (int c = 0; c < topLevelItemCount() && c < int(expanded.size()); ++c) topLevelItem(c)->setExpanded(expanded[size_t(c)]);
  // If the focused controller no longer exists, the tree is left without a current item.
  if (controller < 0 || controller >= topLevelItemCount()) return;
  QTreeWidgetItem* node = topLevelItem(controller);
  // If the controller now has fewer outputs than the saved position, the focus falls back to the
  // controller row.
  setCurrentItem(output >= 0 && output < node->childCount() ? node->child(output) : node);
}

int ControllersTree::selectedController() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? item->data(0, kControllerRole).toInt() : -1;
}

}  // namespace zrx
