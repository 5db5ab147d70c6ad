#include "app/ui/ControllersTree.h"

#include "model/Controller.h"
#include "model/Project.h"
#include "model/TrendGroup.h"
#include "model/ZRXTypes.h"

#include <QHeaderView>
#include <algorithm>

namespace zrx {
namespace {

constexpr int kControllerRole = Qt::UserRole + 1;

QString Text(const std::string& s) { return QString::fromStdString(s); }
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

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
}

void ControllersTree::rebuild(const TProject& project, int selectIndex) {
  clear();
  const auto& controllers = project.Controllers();
  QTreeWidgetItem* select = nullptr;
  for (int c = 0; c < controllers.Count(); ++c) {
    const TController& controller = *controllers[c];
    auto* node = new QTreeWidgetItem(this, {QString::number(c + 1), Text(controller.Description())});
    node->setData(0, kControllerRole, c);
    QFont bold = node->font(0);
    bold.setBold(true);
    for (int col = 0; col < 2; ++col) {
      node->setFont(col, bold);
      node->setForeground(col, QColor(0x64, 0x64, 0x64));
    }
    for (int o = 0; o < controller.Outputs().Count(); ++o) {
      const TControllerOutput* output = controller.Outputs()[o];
      QStringList row{Text(project.OutputName(output))};
      if (const TTrendGroup* group = output->Group()) {
        row << QStringLiteral("%1 %2").arg(project.GroupIndex(group) + 1).arg(Text(group->GetName()))
            << Text(SlotLetters[size_t(group->SlotOf(output))]);
      }
      auto* item = new QTreeWidgetItem(node, row);
      item->setData(0, kControllerRole, c);
    }
    if (c == std::clamp(selectIndex, 0, controllers.Count() - 1)) select = node;
    node->setExpanded(!controller.CascadeMode() || c == controllers.Count() - 1);
  }
  if (select) setCurrentItem(select);
}

int ControllersTree::selectedController() const {
  const QTreeWidgetItem* item = currentItem();
  return item ? item->data(0, kControllerRole).toInt() : -1;
}

}  // namespace zrx
