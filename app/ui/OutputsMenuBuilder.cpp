/*
 * Turns the core outputs-menu rules into a Qt menu. The first action reports no output, an
 * optional brightness item follows, and then each controller gets a sub-menu. Every action calls
 * back with the output it stands for, with null meaning "[нет]". Capability pictures are drawn
 * once for each distinct value and reused.
 */
#include "app/ui/OutputsMenuBuilder.h"

#include "app/core/OutputsMenu.h"
#include "app/ui/StateGlyphs.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <map>

namespace zrx {

QIcon CapabilityIcon(int capabilities) {
  // The cache is never cleared, so it holds one icon for each capability value ever asked for.
  static std::map<int, QIcon> cache;
  if (auto it = cache.find(capabilities); it != cache.end()) return it->second;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  {
    QPainter p(&pixmap);
    PaintCapability(p, pixmap.rect(), capabilities);
  }
  return cache[capabilities] = QIcon(pixmap);
}

QMenu* BuildOutputsMenu(const TOutputsMenu& rules, QWidget* parent, std::function<void(TControllerOutput*)> choose,
                        std::function<void()> brightness) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("pmOutputs"));
  menu->addAction(QString::fromUtf8(NoOutputCaption.data(), qsizetype(NoOutputCaption.size())), menu,
                  [choose] { choose(nullptr); });
  if (rules.HasBrightnessItem) {
    QAction* b = menu->addAction(QString::fromStdString(rules.BrightnessCaption));
    b->setObjectName(QStringLiteral("miBrightnessControl"));
    b->setVisible(rules.BrightnessVisible);
    // Without a callback the brightness item still shows but does nothing.
    if (brightness) QObject::connect(b, &QAction::triggered, menu, brightness);
  }
  menu->addSeparator();
  for (const TOutputSubMenu& sub : rules.Controllers) {
    QMenu* m = menu->addMenu(QString::fromStdString(sub.Caption));
    // Columns 0,0,1,1,2 get separators before the third and the fifth item; column 0 gets none in
    // front.
    int column = 0;
    for (const TOutputItem& item : sub.Items) {
      // Qt menus have no forced columns: a separator marks where the next one would begin.
      if (item.Column != column) {
        m->addSeparator();
        column = item.Column;
      }
      QAction* a = m->addAction(CapabilityIcon(item.Capabilities), QString::fromStdString(item.Caption));
      a->setEnabled(item.Enabled);
      // Only checked items become checkable, so unchecked ones show no check box at all.
      a->setCheckable(item.Checked);
      a->setChecked(item.Checked);
      TControllerOutput* output = item.Output;
      QObject::connect(a, &QAction::triggered, menu, [choose, output] { choose(output); });
    }
  }
  // The parent owns the menu, and the connections end when the menu is destroyed.
  return menu;
}

}  // namespace zrx
