/*
 * Assembles the main window around one ProjectSession: project files, format registry, library
 * loader and configuration exchange, then toolbars, pages, the scheme editor and the right-click
 * menu. Dependencies given in MainWindowSetup are used when present; otherwise the window creates
 * and owns its own dialogs, process runner and library loader. Construction order matters because
 * each later step reaches objects made by earlier ones. Session signals drive refreshControls,
 * which derives a ControlState from ProjectFacts, pushes it into the page bar, the controllers
 * page and the actions, and may switch the visible page.
 */
#include "app/ui/MainWindow.h"

#include "app/core/ConfigExchange.h"
#include "app/core/ControlRules.h"
#include "app/core/FileAssociation.h"
#include "app/core/KnownFormats.h"
#include "app/core/PortageLibrary.h"
#include "app/core/ProcessRunner.h"
#include "app/core/ProjectFiles.h"
#include "app/core/ProjectFormats.h"
#include "app/core/ProjectSession.h"
#include "app/core/WindowPlacement.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/AdaptiveFrame.h"
#include "app/ui/ConfigMenu.h"
#include "app/ui/ControllersPage.h"
#include "app/ui/PlanPage.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/ModelMenu.h"
#include "app/ui/PageBar.h"
#include "app/ui/PageContainer.h"
#include "app/ui/PhaseEditors.h"
#include "app/ui/ProgramsFrame.h"
#include <QSplitter>
#include "app/ui/QtUserDialogs.h"
#include "app/ui/PhaseGridPage.h"
#include "app/ui/RecentMenu.h"
#include "app/ui/SchemeFormLink.h"
#include "app/ui/SettingsDialog.h"
#include "app/ui/TrendsPage.h"
#include "app/ui/DmqPage.h"
#include "app/ui/LedLightPage.h"
#include "app/ui/SmartLightsPage.h"
#include "app/core/ModelMenuLayout.h"
#include "model/ModelCatalogue.h"
#include "model/ZRXModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcWindow, "zrx.app.window")
Q_LOGGING_CATEGORY(lcStartup, "zrx.app.startup", QtWarningMsg)

namespace zrx {
namespace {

// The window's size and place in the designer, used until the settings hold others.
const QRect kDesignGeometry(80, 60, 1180, 760);

// Collects the local paths among a drag's URLs; other URLs are skipped. Null mime data gives an
// empty list, which dragEnterEvent takes as a refusal.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data) return files;
  for (const QUrl& u : data->urls())
    if (u.isLocalFile()) files << u.toLocalFile();
  return files;
}

}  // namespace

MainWindow::MainWindow(MainWindowSetup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      session_(new ProjectSession(this)),
      formats_(std::make_unique<ProjectFormats>()) {
  setObjectName(QStringLiteral("TMainForm"));
  // models_ holds pointers into the catalogue in its order. The model menu is built from models_
  // in firstShown, so the index it reports in modelChosen picks from this same list.
  if (setup_.catalogue)
    for (const TZRXModel& m : *setup_.catalogue) models_.push_back(&m);
  // Injected dialogs and runner take precedence. The own* members only hold the fallbacks, so
  // those are destroyed together with the window.
  if (!setup_.dialogs) ownDialogs_ = std::make_unique<QtUserDialogs>(this);
  dialogs_ = setup_.dialogs ? setup_.dialogs : ownDialogs_.get();
  if (!setup_.runner) ownRunner_ = std::make_unique<QProcessRunner>();
  runner_ = setup_.runner ? setup_.runner : ownRunner_.get();
  AddKnownFormats(*formats_, setup_.catalogue, setup_.settings, *dialogs_);
  files_ = new ProjectFiles(*session_, *formats_, *dialogs_, setup_.settings, this);
  if (!setup_.libraryLoader) ownLoader_ = std::make_unique<DlLibraryLoader>();
  library_ = std::make_unique<PortageLibrary>(setup_.programFolder,
                                              setup_.libraryLoader ? *setup_.libraryLoader : *ownLoader_, *dialogs_,
                                              static_cast<QWidget*>(this));
  exchange_ = std::make_unique<ConfigExchange>(*session_, setup_.catalogue, *dialogs_, *library_,
                                               setup_.settings.certified);
  // The context object handed to checkLater in checkAssociation; the destructor deletes it early.
  associationCheck_ = new QObject(this);

  // Order matters. The toolbars need the actions. The pages need actions_. The popup uses files_,
  // exchange_ and the model menu. The two connect steps reach pages and menus that must already
  // exist.
  actions_ = MainActions::create(this);
  buildToolbars();
  buildPages();
  buildMainPopup();
  connectActions();
  connectSession();
  setAcceptDrops(true);
  placeWindow();

  // The first project is a new one of the remembered device kind. New-project mode makes a model
  // chosen next start a project rather than add a controller.
  files_->newProject(setup_.settings.devType);
  session_->setNewProjectMode(true);
  recentMenu_->setPaths(setup_.settings.recent.paths());
  applyTitle();
  refreshControls();
}

MainWindow::~MainWindow() {
  // Answers still on their way from outside programs are no longer wanted.
  delete associationCheck_;
}

void MainWindow::buildToolbars() {
  mainBar_ = addToolBar(QStringLiteral("Проект"));
  mainBar_->setObjectName(QStringLiteral("tbMain"));
  mainBar_->setMovable(false);
  mainBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  QStyle* st = style();
  const std::pair<QAction*, QStyle::StandardPixmap> icons[] = {
      {actions_.actNew, QStyle::SP_FileIcon},          {actions_.actOpen, QStyle::SP_DialogOpenButton},
      {actions_.actSave, QStyle::SP_DialogSaveButton}, {actions_.actSaveAs, QStyle::SP_DriveFDIcon},
      {actions_.actExport, QStyle::SP_ArrowUp},        {actions_.actPrint, QStyle::SP_FileDialogDetailedView},
      {actions_.actPlus, QStyle::SP_FileDialogNewFolder}, {actions_.actMinus, QStyle::SP_TrashIcon},
      {actions_.actScheme, QStyle::SP_DirLinkIcon},    {actions_.actSettings, QStyle::SP_FileDialogContentsView},
      {actions_.actHelp, QStyle::SP_MessageBoxQuestion}, {actions_.actAbout, QStyle::SP_MessageBoxInformation},
      {actions_.actExit, QStyle::SP_DialogCloseButton},
  };
  for (const auto& [action, pixmap] : icons) action->setIcon(st->standardIcon(pixmap));
  for (QAction* a : {actions_.actNew, actions_.actOpen, actions_.actSave, actions_.actSaveAs, actions_.actExport,
                     actions_.actPrint})
    mainBar_->addAction(a);
  mainBar_->addSeparator();
  for (QAction* a : {actions_.actPlus, actions_.actMinus, actions_.actScheme}) mainBar_->addAction(a);
  // Settings, help, about and exit keep to the right edge.
  auto* spacer = new QWidget(mainBar_);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  mainBar_->addWidget(spacer);
  for (QAction* a : {actions_.actSettings, actions_.actHelp, actions_.actAbout, actions_.actExit})
    mainBar_->addAction(a);

  // The break puts the page bar on its own row below the main bar.
  addToolBarBreak();
  pageBar_ = new PageBar(this);
  addToolBar(pageBar_);

  // Both menus are filled later: the model menu in firstShown, the recent paths at the end of the
  // constructor.
  modelMenu_ = new ModelMenu(this);
  recentMenu_ = new RecentMenu(this);
}

void MainWindow::buildPages() {
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("pgcMain"));
  // One PageContainer per entry of AllPages, in that order. page(kind) later finds them by kind.
  for (const PageInfo& info : AllPages()) {
    auto* c = new PageContainer(info, pages_);
    containers_.push_back(c);
    pages_->addWidget(c);
  }
  controllersPage_ = new ControllersPage(*session_, *dialogs_, this);
  // Each page object is passed twice, once as its QWidget base and once as its PageEditor base;
  // editor() later returns the latter to the plus and minus actions.
  page(pkControllers)->setEditor(controllersPage_, controllersPage_);
  trendsPage_ = new TrendsPage(*session_, *dialogs_, setup_.settings.certified, this);
  page(pkTrends)->setEditor(trendsPage_, trendsPage_);
  // The position is computed at call time: under the Добавить toolbar button while it is visible,
  // otherwise at the mouse pointer.
  trendsPage_->setMenuPlace([this] {
    QWidget* button = mainBar_->widgetForAction(actions_.actPlus);
    return button && button->isVisible() ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
  });
  connect(trendsPage_, &TrendsPage::selectionChanged, this, &MainWindow::updatePlusMinus);
  ledLightPage_ = new LedLightPage(*session_, this);
  page(pkLedLight)->setEditor(ledLightPage_, ledLightPage_);
  smartLightsPage_ = new SmartLightsPage(*session_, this);
  page(pkSmartSO)->setEditor(smartLightsPage_, smartLightsPage_);
  dmqPage_ = new DmqPage(*session_, this);
  page(pkDMQ)->setEditor(dmqPage_, dmqPage_);
  connect(dmqPage_, &DmqPage::selectionChanged, this, &MainWindow::updatePlusMinus);
  // A change of directions on the trends page rebuilds every other page that lists directions.
  connect(trendsPage_, &TrendsPage::directionsChanged, this, [this] {
    controllersPage_->refreshTree();
    ledLightPage_->refresh();
    smartLightsPage_->refresh();
    dmqPage_->refresh();
  });
  // Three PlanPage instances over the same session, one per tree kind. planPages_ keeps them in
  // Day, Week, Year order.
  for (const auto& [kind, tree] : {std::pair{pkDayPlans, PlanTreeKind::Day}, std::pair{pkWeekPlans, PlanTreeKind::Week},
                                   std::pair{pkYearPlan, PlanTreeKind::Year}}) {
    auto* plans = new PlanPage(*session_, tree, this);
    page(kind)->setEditor(plans, plans);
    connect(plans, &PlanPage::selectionChanged, this, &MainWindow::updatePlusMinus);
    planPages_.push_back(plans);
  }
  adaptiveFrame_ = new TAdaptiveFrame(*session_, this);
  page(pkAdaptive)->setEditor(adaptiveFrame_, adaptiveFrame_);
  connect(adaptiveFrame_, &TAdaptiveFrame::selectionChanged, this, &MainWindow::updatePlusMinus);
  connect(adaptiveFrame_, &TAdaptiveFrame::refused, this, [this](const QString& text) { dialogs_->warning(text); });
  phaseEditors_ = new PhaseEditors(*session_, *dialogs_, actions_, setup_.settings.certified, this);
  // PhaseEditors builds the central widget around pages_ and looks up containers by kind through
  // page().
  setCentralWidget(phaseEditors_->install(pages_, [this](PageKind k) { return page(k); }));
  phaseEditors_->setTimeLineHeight(setup_.settings.timeLineHeight);
  for (PlanPage* plans : planPages_) {
    const PageKind kinds[] = {pkDayPlans, pkWeekPlans, pkYearPlan};
    // The plan model's kind is cast to int and used as an index into kinds. This relies on
    // PlanTreeKind listing Day, Week, Year in that order; for example, Week gives 1, which selects
    // pkWeekPlans.
    phaseEditors_->addTree(kinds[static_cast<int>(plans->model()->kind())], plans->tree());
  }
  // Comes last because the scheme link is handed to grids from phaseEditors_ and the form is
  // connected to trendsPage_.
  buildSchemeEditor();
}

void MainWindow::buildSchemeEditor() {
  // Made once and hidden; Ctrl+H shows it.
  schemeForm_ = new TSchemeForm(session_->project(), this);
  schemeForm_->hide();
  // One SchemeFormLink is shared by the phase grids of four page kinds and by the programs frame;
  // a kind without a grid is skipped.
  schemeLink_ = std::make_unique<SchemeFormLink>(*schemeForm_);
  for (PageKind kind : {pkPhases, pkSpecPhases, pkCall1, pkCall2})
    if (PhaseGridPage* grid = phaseEditors_->phases(kind)) grid->setSchemeLink(schemeLink_.get());
  if (TProgramsFrame* programs = phaseEditors_->programs()) programs->setSchemeLink(schemeLink_.get());
  schemeForm_->schemeFolder = setup_.settings.schemeDir;
  schemeForm_->rememberFolder = setup_.settings.defLastSchemeDir;
  // The form chooses pictures and reports errors through these callbacks, which go to UserDialogs.
  schemeForm_->choosePicture = [this](const QString& title, const QString& folder) {
    FileRequest request;
    request.title = title;
    request.filter = QStringLiteral("Рисунки (*.bmp *.jpg *.jpeg *.gif *.png *.emf *.wmf);;Все файлы (*)");
    request.directory = folder;
    return dialogs_->openFile(request);
  };
  schemeForm_->showError = [this](const QString& text) { dialogs_->error(text); };
  // Any scheme edit marks the project modified. Selecting a trend in the scheme moves the trends
  // page to that trend.
  connect(schemeForm_, &TSchemeForm::modified, this, [this] { session_->setModified(); });
  connect(schemeForm_, &TSchemeForm::trendSelected, trendsPage_, &TrendsPage::selectTrend);
}

void MainWindow::buildMainPopup() {
  // Built once; a right click only refreshes the copies of the menus that follow the project.
  mainPopup_ = new QMenu(this);
  mainPopup_->setObjectName(QStringLiteral("pmMain"));
  popupNew_ = mainPopup_->addMenu(QStringLiteral("Новый проект"));
  popupNew_->setObjectName(QStringLiteral("pmMainNew"));
  // Opening this submenu switches the session to new-project mode, so a model picked there creates
  // a project (see chooseModel). The Добавить submenu below switches back to adding.
  connect(popupNew_, &QMenu::aboutToShow, this, [this] { session_->setNewProjectMode(true); });
  // Open in the popup runs the file dialog directly, unlike the toolbar Open, which drops the
  // recent-files menu.
  popupOpen_ = mainPopup_->addAction(actions_.actOpen->icon(), QStringLiteral("Открыть проект..."), files_,
                                     &ProjectFiles::openWithDialog);
  mainPopup_->addAction(actions_.actSave);
  mainPopup_->addAction(actions_.actSaveAs);
  // configMenu_ is the toolbar Export drop-down. It and the popup's Export submenu are both filled
  // by the same ConfigMenu just before they show.
  configMenuFiller_ = new ConfigMenu(*exchange_, *session_, this);
  configMenu_ = new QMenu(this);
  configMenu_->setObjectName(QStringLiteral("pmControllers"));
  connect(configMenu_, &QMenu::aboutToShow, this, [this] { configMenuFiller_->fill(configMenu_); });
  popupExport_ = mainPopup_->addMenu(QStringLiteral("Экспорт"));
  popupExport_->setObjectName(QStringLiteral("pmMainExport"));
  connect(popupExport_, &QMenu::aboutToShow, this, [this] { configMenuFiller_->fill(popupExport_); });
  mainPopup_->addAction(actions_.actPrint);
  popupAdd_ = mainPopup_->addMenu(QStringLiteral("Добавить"));
  popupAdd_->setObjectName(QStringLiteral("pmMainAdd"));
  connect(popupAdd_, &QMenu::aboutToShow, this, [this] { session_->setNewProjectMode(false); });
  mainPopup_->addAction(actions_.actMinus);
  mainPopup_->addAction(actions_.actScheme);
  mainPopup_->addAction(actions_.actHelp);
  mainPopup_->addAction(actions_.actAbout);
  mainPopup_->addAction(actions_.actExit);
}

// Refilled on every right click, so contents and enabled states match the project at that moment.
void MainWindow::contextMenuEvent(QContextMenuEvent* e) {
  fillMainPopup();
  mainPopup_->popup(e->globalPos());
}

void MainWindow::fillMainPopup() {
  const ProjectFacts f = session_->facts();
  modelMenu_->copyInto(popupNew_, true, nullptr, 0);
  popupOpen_->setEnabled(actions_.actOpen->isEnabled());
  configMenuFiller_->fill(popupExport_);
  // Popup entries copy the enabled state of their toolbar actions.
  popupExport_->setEnabled(actions_.actExport->isEnabled());
  // Controllers can be added from the popup only on the controllers page and only while Plus is
  // enabled. Otherwise the submenu is emptied and disabled.
  const bool addControllers = activePage() == pkControllers && actions_.actPlus->isEnabled();
  if (addControllers)
    modelMenu_->copyInto(popupAdd_, false, f.firstModel, f.controllerCount);
  else
    modelMenu_->clearEntries(popupAdd_);
  popupAdd_->setEnabled(addControllers);
}

void MainWindow::connectActions() {
  connect(actions_.actNew, &QAction::triggered, this, &MainWindow::startNewProject);
  // The toolbar Open drops the recent-files menu under its button. The file dialog is reached from
  // that menu through openDialogRequested.
  connect(actions_.actOpen, &QAction::triggered, this, [this] { dropDown(recentMenu_, actions_.actOpen); });
  connect(actions_.actSave, &QAction::triggered, files_, &ProjectFiles::save);
  connect(actions_.actSaveAs, &QAction::triggered, files_, &ProjectFiles::saveAs);
  connect(actions_.actExport, &QAction::triggered, this, [this] { dropDown(configMenu_, actions_.actExport); });
  connect(actions_.actReadJournal, &QAction::triggered, this, [this] { exchange_->readJournal(); });
  // Printing only tells the user that the passport is not supported yet.
  connect(actions_.actPrint, &QAction::triggered, this,
          [this] { notAvailable(QStringLiteral("Паспорт светофорного объекта")); });
  connect(actions_.actScheme, &QAction::triggered, this, [this] {
    schemeForm_->show();
    // Each show shrinks the form back to its minimum size hint.
    schemeForm_->resize(schemeForm_->minimumSizeHint());
    schemeForm_->raise();
  });
  connect(actions_.actPlus, &QAction::triggered, this, [this] {
    // The editor is checked again when the action fires, so an enabled flag set earlier by
    // updatePlusMinus cannot trigger a refused add or remove.
    if (PageEditor* e = page(activePage())->editor(); e && e->canAdd()) e->add();
  });
  connect(actions_.actMinus, &QAction::triggered, this, [this] {
    if (PageEditor* e = page(activePage())->editor(); e && e->canRemove()) e->remove();
  });
  connect(actions_.actHelp, &QAction::triggered, this, [this] { ShowHelp(setup_.programFolder, *dialogs_); });
  connect(actions_.actAbout, &QAction::triggered, this, [this] {
    AboutDialog about(this);
    about.exec();
  });
  connect(actions_.actSettings, &QAction::triggered, this, &MainWindow::openSettings);
  // Exit goes through close, so closeEvent still asks about saving.
  connect(actions_.actExit, &QAction::triggered, this, &QWidget::close);
  // Their pages' editors are not built yet.
  for (QAction* a : {actions_.actShowDetails, actions_.actCopyTable, actions_.actTimeLineCopy})
    a->setEnabled(false);
  connect(phaseEditors_, &PhaseEditors::selectionChanged, this, &MainWindow::updatePlusMinus);

  connect(modelMenu_, &ModelMenu::deviceChosen, this, &MainWindow::chooseDevice);
  connect(modelMenu_, &ModelMenu::modelChosen, this, &MainWindow::chooseModel);
  connect(recentMenu_, &RecentMenu::openDialogRequested, files_, &ProjectFiles::openWithDialog);
  connect(recentMenu_, &RecentMenu::pathChosen, files_, &ProjectFiles::openRecent);
  connect(files_, &ProjectFiles::recentChanged, this,
          [this] { recentMenu_->setPaths(setup_.settings.recent.paths()); });
  connect(pageBar_, &PageBar::pageRequested, this, &MainWindow::showPage);
  connect(controllersPage_, &ControllersPage::selectionChanged, this, &MainWindow::refreshControls);
  // The controllers page's own add request uses the same model menu in adding mode, dropped under
  // the Добавить button.
  connect(controllersPage_, &ControllersPage::addControllerRequested, this, [this] {
    session_->setNewProjectMode(false);
    dropDown(modelMenu_, actions_.actPlus);
  });
}

void MainWindow::connectSession() {
  // During a bulk change painting is off, and refreshControls returns early because bulkDepth is
  // above zero. When the bulk change ends, controls and title are refreshed once.
  connect(session_, &ProjectSession::bulkStarted, this, [this] { setUpdatesEnabled(false); });
  connect(session_, &ProjectSession::bulkFinished, this, [this] {
    setUpdatesEnabled(true);
    refreshControls();
    applyTitle();
  });
  connect(session_, &ProjectSession::projectReset, this, [this] {
    // After a reset the window shows the first page for the project's device kind and clears the
    // scheme.
    showPage(KindInfo(session_->kind()).firstPage);
    if (schemeForm_) schemeForm_->ResetScheme();
  });
  connect(session_, &ProjectSession::optionsChanged, this, [this](uint16_t options) {
    // The scheme editor follows only the poSmartLights bit of the options.
    if (schemeForm_) schemeForm_->SetSmartLights(options & poSmartLights);
  });
  connect(session_, &ProjectSession::factsChanged, this, &MainWindow::refreshControls);
  connect(session_, &ProjectSession::titleChanged, this, &MainWindow::applyTitle);
}

void MainWindow::refreshControls() {
  // Dropping options below refreshes once more from inside; the loop here covers that.
  if (session_->bulkDepth() > 0 || refreshing_) return;
  // The rollback guard restores refreshing_ however the function returns.
  const QScopedValueRollback guard(refreshing_, true);
  ProjectFacts facts = session_->facts();
  ControlState state = ComputeControlState(facts);
  // The state must describe the options that are left, not the ones just dropped.
  while (state.optionsToClear & facts.options) {
    // Example: options 0b0110 with optionsToClear 0b0010. Bit 0b0010 is dropped, the facts are
    // read again, and the loop ends once the new state asks to clear none of the options still
    // set.
    session_->dropOptions(state.optionsToClear);
    facts = session_->facts();
    state = ComputeControlState(facts);
  }

  pageBar_->apply(state);
  controllersPage_->applyControlState(state);
  actions_.actOpen->setEnabled(state.canOpen);
  actions_.actSave->setEnabled(state.canSave);
  actions_.actSaveAs->setEnabled(state.canSaveAs);
  actions_.actExport->setEnabled(state.canExport);
  // Print and Scheme are hidden, not just disabled, when controller actions do not apply.
  actions_.actPrint->setVisible(state.controllerActionsVisible);
  actions_.actScheme->setVisible(state.controllerActionsVisible);

  // PageAfterUpdate may leave a page the new state no longer allows. The explicit updatePlusMinus
  // covers the case where the page stays and showPage is not called.
  const PageKind shown = PageAfterUpdate(state, activePage(), facts.kind);
  if (shown != activePage()) showPage(shown);
  updatePlusMinus();
  pageBar_->setActive(shown);
}

void MainWindow::applyTitle() {
  const WindowTitle t = MakeWindowTitle(session_->titleInput());
  setWindowTitle(t.caption);
  // The dialogs get their own application title, apart from the window caption.
  dialogs_->setCaption(t.appTitle);
}

PageKind MainWindow::activePage() const {
  // The static_cast holds because buildPages adds only PageContainer widgets. With no current
  // widget the result is pkNone.
  auto* c = static_cast<PageContainer*>(pages_->currentWidget());
  return c ? c->kind() : pkNone;
}

PageContainer* MainWindow::page(PageKind kind) const {
  for (PageContainer* c : containers_)
    if (c->kind() == kind) return c;
  // A kind with no container falls back to the first page rather than null.
  return containers_.front();
}

void MainWindow::showPage(PageKind kind) {
  pages_->setCurrentWidget(page(kind));
  pageBar_->setActive(kind);
  // These pages reload from the project on each show; the LED-light page also selects its first
  // row.
  if (kind == pkLedLight) ledLightPage_->activate();
  if (kind == pkSmartSO) smartLightsPage_->refresh();
  if (kind == pkTrends) trendsPage_->refresh();
  phaseEditors_->pageShown(kind);
  updatePlusMinus();
}

void MainWindow::updatePlusMinus() {
  const PageKind kind = activePage();
  PageEditor* editor = page(kind)->editor();
  const bool entry = editor && editor->planEntrySelected();
  actions_.actPlus->setEnabled(editor && editor->canAdd());
  actions_.actMinus->setEnabled(editor && editor->canRemove());
  actions_.actPlus->setToolTip(PlusMinusHint(true, kind, entry));
  actions_.actMinus->setToolTip(PlusMinusHint(false, kind, entry));
}

void MainWindow::dropDown(QMenu* menu, QAction* under) {
  // Re-prepared before every drop, so its entries follow the current mode, first model and
  // controller count.
  if (menu == modelMenu_) {
    const ProjectFacts f = session_->facts();
    modelMenu_->prepare(session_->newProjectMode(), f.firstModel, f.controllerCount);
  }
  QWidget* button = mainBar_->widgetForAction(under);
  // Under the toolbar button while it is visible, otherwise 20 pixels in from the window's
  // top-left corner.
  const QPoint at = button && button->isVisible() ? button->mapToGlobal(QPoint(0, button->height()))
                                                   : mapToGlobal(QPoint(20, 20));
  menu->popup(at);
}

void MainWindow::startNewProject() {
  // A model picked from the menu dropped next will create a project; see chooseModel.
  session_->setNewProjectMode(true);
  dropDown(modelMenu_, actions_.actNew);
}

void MainWindow::chooseDevice(TDeviceKind kind) {
  // The kind changes only after the question is settled; Cancel leaves everything as it was.
  if (!files_->querySave()) return;
  files_->newProject(kind);
}

void MainWindow::chooseModel(int index) {
  // An index outside models_ is reported and ignored.
  if (index < 0 || size_t(index) >= models_.size()) {
    dialogs_->error(QStringLiteral("Invalid model id."));
    return;
  }
  const TZRXModel& model = *models_[size_t(index)];
  const bool creating = session_->newProjectMode();
  // When creating, the old project must first pass the save question. When adding, the project
  // must accept the model and checkModel must pass. Any refusal leaves the project untouched.
  if (creating ? !files_->querySave()
               : !session_->project().CanAddController(model) || !session_->checkModel(model, false, *dialogs_))
    return;
  // Held until the function returns, so the new project and both controllers form one bulk change.
  ProjectSession::Bulk bulk(*session_);
  if (creating) files_->newProject(DeviceKindForModel(model.InternalID));
  std::string followUp = session_->addController(model, model);
  // A composite model brings its second controller from the same family's sub-menu.
  if (!followUp.empty()) {
    if (const TZRXModel* second = FollowUpModel(models_, model, followUp))
      session_->addController(*second, model);
  }
  // A freshly created project with its first controller counts as unchanged.
  if (creating) session_->setModified(false);
  qCInfo(lcWindow) << "controller added:" << QString::fromStdString(model.Description);
}

void MainWindow::notAvailable(const QString& what) {
  dialogs_->information(QStringLiteral("%1 пока не поддерживается в этой версии.").arg(what));
}

void MainWindow::openSettings() {
  SettingsDialog dialog(setup_.settings, *dialogs_, this);
  connect(&dialog, &SettingsDialog::associationRequested, this, [this] { checkAssociation(true); });
  // Settings are copied back only on OK. An association request made from inside the dialog runs
  // at once, while the dialog is still open.
  if (dialog.exec() == QDialog::Accepted) dialog.storeInto(setup_.settings);
}

bool MainWindow::openFile(const QString& path) { return files_->openFile(path); }

void MainWindow::placeWindow() {
  const AppSettings& s = setup_.settings;
  // Without a screen, a 1920×1080 area is assumed. PlaceWindow gets the saved rectangle, the
  // design rectangle and that area.
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
  setGeometry(PlaceWindow({s.left, s.top, s.width, s.height}, kDesignGeometry, area));
}

void MainWindow::showInitial() {
  if (setup_.settings.maximized)
    showMaximized();
  else
    show();
}

bool MainWindow::event(QEvent* e) {
  // painted_ limits this to one log line. lcStartup is declared with QtWarningMsg, so this info
  // message is hidden unless that category is enabled.
  if (e->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    qCInfo(lcStartup, "first paint at %lld ms since the epoch", QDateTime::currentMSecsSinceEpoch());
  }
  return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only the first show event schedules the start-up work; later ones skip it.
  if (shownOnce_) return;
  shownOnce_ = true;
  // After the window is on screen, so messages have it as their parent.
  QTimer::singleShot(0, this, &MainWindow::firstShown);
}

void MainWindow::firstShown() {
  // The model menu is built only once. Start-up errors are shown only now that the window exists.
  if (!modelMenu_->built()) modelMenu_->build(models_);
  for (const QString& error : setup_.startupErrors) dialogs_->error(error);
  if (setup_.settings.checkAssociation) checkAssociation(false);
}

void MainWindow::checkAssociation(bool asked) {
  // An explicit applicationsDir overrides the user's writable applications folder. System folders,
  // minus the user's own, are passed only when there is no override.
  QString apps = setup_.applicationsDir;
  if (apps.isEmpty()) apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  QStringList systemApps = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  systemApps.removeAll(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
  const FileAssociation association(*runner_, QCoreApplication::applicationFilePath(), apps,
                                    QDir(setup_.programFolder).filePath(QString::fromLatin1(kMimeTypesFileName)),
                                    setup_.applicationsDir.isEmpty() ? systemApps : QStringList());
  if (asked) {
    askAssociation(association);
    return;
  }
  // At start-up only ask when the desktop can be asked and the files do not open with us yet;
  // the window does not wait for the desktop's answer.
  association.checkLater(associationCheck_, [this, association](FileAssociation::State state) {
    // Only an Incomplete answer leads to the question; any other state stays silent.
    if (state == FileAssociation::State::Incomplete) askAssociation(association);
  });
}

void MainWindow::askAssociation(const FileAssociation& association) {
  const AssociationAnswer answer = dialogs_->askAssociation(setup_.settings.checkAssociation);
  // The "check at start" choice is kept whatever the answer; writeSettings stores it on close.
  setup_.settings.checkAssociation = answer.checkAtStart;
  if (!answer.yes) return;
  const QString error = association.registerForUser();
  if (!error.isEmpty()) dialogs_->error(QStringLiteral("Не удалось связать файлы проектов с программой:\n%1").arg(error));
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Cancelling the save question keeps the window open and skips writing settings.
  if (!files_->querySave()) {
    e->ignore();
    return;
  }
  writeSettings();
  e->accept();
}

bool MainWindow::writeSettings() {
  // No settings file configured means nothing to write, and that counts as success.
  if (setup_.settingsFile.isEmpty()) return true;
  AppSettings& s = setup_.settings;
  s.maximized = isMaximized();
  // While maximized, normalGeometry gives the restored rectangle. The next start places the window
  // there and maximizes it again through s.maximized.
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  s.left = normal.x();
  s.top = normal.y();
  s.width = normal.width();
  s.height = normal.height();
  s.devType = session_->kind();
  s.timeLineHeight = phaseEditors_->timeLineHeight();
  // The settings folder is created first, so the file can be written into a folder that does not
  // yet exist.
  QDir().mkpath(QFileInfo(setup_.settingsFile).absolutePath());
  QSettings ini(setup_.settingsFile, QSettings::IniFormat);
  const QString error = WriteAppSettings(ini, s);
  if (error.isEmpty()) return true;
  qCWarning(lcWindow) << error;
  dialogs_->error(error);
  return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!LocalFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const QStringList paths = LocalFiles(e->mimeData());
  // The paths are copied into the lambda because the event and its mime data are gone when the
  // timer fires.
  e->acceptProposedAction();
  // Questions and messages wait until the drop is over.
  QTimer::singleShot(0, this, [this, paths] { files_->openDropped(paths); });
}

}  // namespace zrx
