#pragma once
// pmControllers, the configuration menu dropped down by "Экспорт" (and copied into pmMain):
// its entries follow the device kind and the controllers each time it is shown.

#include <QObject>

class QMenu;

namespace zrx {

class ConfigExchange;
class ProjectSession;

class ConfigMenu : public QObject {
  Q_OBJECT
 public:
  ConfigMenu(ConfigExchange& exchange, ProjectSession& session, QObject* parent = nullptr);

  // Clears `menu` and fills it for the project as it is now.
  void fill(QMenu* menu);

 private:
  void addWrite(QMenu* menu, bool enabled);
  void write();

  ConfigExchange& exchange_;
  ProjectSession& session_;
};

}  // namespace zrx
