#include "app/ui/RecentMenu.h"

namespace zrx {

RecentMenu::RecentMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("pmOpen"));
  setPaths({});
}

void RecentMenu::setPaths(const QStringList& newestFirst) {
  clear();
  addAction(QStringLiteral("Открыть…"), this, &RecentMenu::openDialogRequested);
  addSeparator();
  for (const QString& p : newestFirst) {
    // A path may hold "&", which a menu would take for a mnemonic.
    QAction* a = addAction(QString(p).replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setData(p);
    connect(a, &QAction::triggered, this, [this, p] { emit pathChosen(p); });
  }
}

}  // namespace zrx
