#pragma once
// TMainForm: the single window of the configurator. It holds one project at a time, lays out
// the pages the device kind needs and routes the actions; the rules it follows live in core/.

#include "app/core/AppSettings.h"
#include "app/core/PageKind.h"
#include "app/ui/MainActions.h"

#include <QMainWindow>
#include <memory>
#include <vector>

class QStackedWidget;
class QToolButton;

namespace zrx {

class ConfigExchange;
class ConfigMenu;
class ControllersPage;
class LibraryLoader;
class PortageLibrary;
class FileAssociation;
class ModelMenu;
class PageBar;
class PageContainer;
class PhaseEditors;
class SchemeFormLink;
class TSchemeForm;
class PlanPage;
class TAdaptiveFrame;
class ProcessRunner;
class ProjectFiles;
class ProjectFormats;
class ProjectSession;
class RecentMenu;
class TModelCatalogue;
class TrendsPage;
class LedLightPage;
class SmartLightsPage;
class DmqPage;
class TZRXModel;
class UserDialogs;

struct MainWindowSetup {
  AppSettings settings;               // as read at start-up
  QString settingsFile;               // written when the window closes; empty: not written
  QString programFolder;              // help and the MIME description sit here
  const TModelCatalogue* catalogue = nullptr;  // outlives the window; none: no models
  QStringList startupErrors;          // plug-ins that failed to load, shown once the window is up
  UserDialogs* dialogs = nullptr;     // null: the real dialogs
  ProcessRunner* runner = nullptr;    // null: real processes
  QString applicationsDir;            // the user's desktop entries; empty: the standard place
  LibraryLoader* libraryLoader = nullptr;  // binds the exchange library; null: the system loader
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  ProjectSession& session() { return *session_; }
  ProjectFormats& formats() { return *formats_; }
  ProjectFiles& files() { return *files_; }
  AppSettings& settings() { return setup_.settings; }
  UserDialogs& dialogs() { return *dialogs_; }
  const MainActions& actions() const { return actions_; }

  // Shows the window as the settings left it (maximized or placed).
  void showInitial();
  // The command line's file; no question about changes (there are none yet).
  bool openFile(const QString& path);

  PageKind activePage() const;
  void showPage(PageKind page);
  PageContainer* page(PageKind page) const;
  PageBar* pageBar() const { return pageBar_; }
  ControllersPage* controllersPage() const { return controllersPage_; }
  TrendsPage* trendsPage() const { return trendsPage_; }
  LedLightPage* ledLightPage() const { return ledLightPage_; }
  SmartLightsPage* smartLightsPage() const { return smartLightsPage_; }
  DmqPage* dmqPage() const { return dmqPage_; }
  PhaseEditors* phaseEditors() const { return phaseEditors_; }
  // Day plans, week plans, year plan.
  const std::vector<PlanPage*>& planPages() const { return planPages_; }
  TAdaptiveFrame* adaptiveFrame() const { return adaptiveFrame_; }
  ModelMenu* modelMenu() const { return modelMenu_; }
  RecentMenu* recentMenu() const { return recentMenu_; }
  QMenu* mainPopup() const { return mainPopup_; }
  // pmControllers, filled afresh each time it drops down.
  QMenu* configMenu() const { return configMenu_; }
  ConfigExchange& exchange() { return *exchange_; }
  // pmMain as a right click shows it.
  void fillMainPopup();

  // UpdateControls: recomputes what is shown and allowed (does nothing during bulk changes).
  void refreshControls();
  // Writes the settings; an error is shown once. Returns whether they were written.
  bool writeSettings();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void buildToolbars();
  void buildPages();
  void buildMainPopup();
  void connectActions();
  void connectSession();
  void applyTitle();
  void placeWindow();
  void firstShown();
  void checkAssociation(bool asked);
  void askAssociation(const FileAssociation& association);
  void startNewProject();
  void chooseDevice(TDeviceKind kind);
  void chooseModel(int catalogueIndex);
  void dropDown(QMenu* menu, QAction* under);
  // Plus and Minus follow the editor of the active page.
  void updatePlusMinus();
  void notAvailable(const QString& what);
  void openSettings();
  void buildSchemeEditor();

  MainWindowSetup setup_;
  std::unique_ptr<UserDialogs> ownDialogs_;
  std::unique_ptr<ProcessRunner> ownRunner_;
  UserDialogs* dialogs_;
  ProcessRunner* runner_;
  std::unique_ptr<LibraryLoader> ownLoader_;
  std::unique_ptr<PortageLibrary> library_;
  std::unique_ptr<ConfigExchange> exchange_;
  ConfigMenu* configMenuFiller_ = nullptr;
  QMenu* configMenu_ = nullptr;
  ProjectSession* session_;
  std::unique_ptr<ProjectFormats> formats_;
  ProjectFiles* files_;
  MainActions actions_;
  PageBar* pageBar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::vector<PageContainer*> containers_;
  ControllersPage* controllersPage_ = nullptr;
  TrendsPage* trendsPage_ = nullptr;
  LedLightPage* ledLightPage_ = nullptr;
  SmartLightsPage* smartLightsPage_ = nullptr;
  DmqPage* dmqPage_ = nullptr;
  PhaseEditors* phaseEditors_ = nullptr;
  TSchemeForm* schemeForm_ = nullptr;
  std::unique_ptr<SchemeFormLink> schemeLink_;
  std::vector<PlanPage*> planPages_;
  TAdaptiveFrame* adaptiveFrame_ = nullptr;
  ModelMenu* modelMenu_ = nullptr;
  RecentMenu* recentMenu_ = nullptr;
  QMenu* mainPopup_ = nullptr;
  QMenu* popupNew_ = nullptr;
  QAction* popupOpen_ = nullptr;
  QMenu* popupExport_ = nullptr;
  QMenu* popupAdd_ = nullptr;
  QToolBar* mainBar_ = nullptr;
  std::vector<const TZRXModel*> models_;  // the catalogue in its order
  QObject* associationCheck_ = nullptr;  // context of the start-up check
  bool shownOnce_ = false;
  bool refreshing_ = false;
  bool painted_ = false;
};

}  // namespace zrx
