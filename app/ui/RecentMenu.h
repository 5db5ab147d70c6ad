#pragma once
// The drop-down of the Open button: "Открыть…", then the recent files, newest first.

#include <QMenu>

namespace zrx {

class RecentMenu : public QMenu {
  Q_OBJECT

 public:
  explicit RecentMenu(QWidget* parent = nullptr);
  void setPaths(const QStringList& newestFirst);

 signals:
  void openDialogRequested();
  void pathChosen(const QString& path);
};

}  // namespace zrx
