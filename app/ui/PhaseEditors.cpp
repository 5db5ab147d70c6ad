/*
 * Creates the four phase-grid pages, the cycle grid and the programs frame, hands each to its page
 * container, and stacks the pages over a time-line diagram in a vertical splitter. The other
 * methods dereference the editor pointers that install fills, so install must run first. Edits fan
 * out between the pages: a phase edit refreshes every phase grid and the cycle grid, a cycle edit
 * refreshes the main phase grid, and each edit redraws the time line. pageShown records the
 * visible page in shown_, which decides what redrawTimeLine draws and what copyTable copies. The
 * diagram's height is applied once per showing, tracked by placed_, from the kept height or from
 * the diagram's size hint.
 */
#include "app/ui/PhaseEditors.h"

#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "app/core/WindowPlacement.h"
#include "app/ui/CycleGridPage.h"
#include "app/ui/GridView.h"
#include "app/ui/MainActions.h"
#include "app/ui/PageContainer.h"
#include "app/ui/PhaseGridPage.h"
#include "app/ui/ProgramsFrame.h"
#include "app/ui/TimeLineView.h"
#include "app/ui/TreeRender.h"
#include "model/WorkCycleOps.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSplitter>
#include <QStackedWidget>

namespace zrx {

namespace {
const char kCollapseCaption[] = "Свернуть промтакты";
const char kExpandCaption[] = "Развернуть промтакты";
const char kTooWideText[] = "Временная диаграмма слишком длинная для копирования.";
}  // namespace

PhaseEditors::PhaseEditors(ProjectSession& session, UserDialogs& dialogs, const MainActions& actions, bool certified,
                           QObject* parent)
    : QObject(parent), session_(session), dialogs_(dialogs), actions_(actions), certified_(certified) {}

QSplitter* PhaseEditors::install(QStackedWidget* pages, const std::function<PageContainer*(PageKind)>& page) {
  // Plus is refused only for a dkZRX project with no controllers, and any other project kind
  // counts as having one. The lambda reads the session on each call, so it follows later changes
  // to the project.
  auto hasController = [this] { return session_.kind() != dkZRX || session_.project().Controllers().Count() > 0; };
  const std::pair<PageKind, TGridKind> grids[] = {
      {pkPhases, TGridKind::Main}, {pkSpecPhases, TGridKind::Special}, {pkCall1, TGridKind::Call1}, {pkCall2, TGridKind::Call2}};
  for (const auto& [kind, grid] : grids) {
    auto* p = new PhaseGridPage(session_, dialogs_, grid);
    p->setCertified(certified_);
    p->setControllerCheck(hasController);
    page(kind)->setEditor(p, p);
    (grid == TGridKind::Main ? main_ : grid == TGridKind::Special ? special_ : grid == TGridKind::Call1 ? call1_ : call2_) = p;
    connect(p, &PhaseGridPage::selectionChanged, this, &PhaseEditors::selectionChanged);
    connect(p, &PhaseGridPage::edited, this, [this] {
      // The boundary phases of every list follow the working phases.
      for (PhaseGridPage* other : {main_, special_, call1_, call2_}) other->refresh();
      cycles_->refresh();
      redrawTimeLine();
      emit selectionChanged();
    });
  }
  cycles_ = new CycleGridPage(session_, dialogs_);
  cycles_->setControllerCheck(hasController);
  page(pkCycles)->setEditor(cycles_, cycles_);
  connect(cycles_, &CycleGridPage::selectionChanged, this, &PhaseEditors::selectionChanged);
  // Of the four phase grids, a cycle edit refreshes only the main one, then redraws the diagram.
  connect(cycles_, &CycleGridPage::edited, this, [this] {
    main_->refresh();
    redrawTimeLine();
  });

  programs_ = new TProgramsFrame(session_, dialogs_);
  programs_->setControllerCheck(hasController);
  page(pkProgs)->setEditor(programs_, programs_);
  // Registering the tree lets copyTable render it while the programs page is shown.
  addTree(pkProgs, programs_->tree());
  connect(programs_, &TProgramsFrame::selectionChanged, this, &PhaseEditors::selectionChanged);
  connect(programs_, &TProgramsFrame::edited, this, &PhaseEditors::redrawTimeLine);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter_ = splitter;
  splitter->setObjectName(QStringLiteral("splTimeLine"));
  splitter->addWidget(pages);
  timeLine_ = new TimeLineView;
  splitter->addWidget(timeLine_);
  // With stretch 1 over 0, extra height goes to the pages when the window resizes and the time
  // line keeps its size. It also cannot be dragged down to nothing.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setCollapsible(1, false);
  // The diagram starts hidden, and redrawTimeLine shows it only when the shown page has something
  // to draw.
  timeLine_->hide();
  // The filter lets placeTimeLine run on the splitter's first show and on each resize, once the
  // splitter has a height.
  splitter->installEventFilter(this);
  // A drag by the user becomes the kept height, which later placements use.
  connect(splitter, &QSplitter::splitterMoved, this, [this] { timeLineHeight_ = splitter_->sizes().value(1); });

  connect(actions_.actShowDetails, &QAction::triggered, this, [this] { setExpanded(!expanded_); });
  connect(actions_.actCopyTable, &QAction::triggered, this, &PhaseEditors::copyTable);
  connect(actions_.actTimeLineCopy, &QAction::triggered, this, &PhaseEditors::copyTimeLine);
  connect(&session_, &ProjectSession::projectReset, this, &PhaseEditors::projectReset);
  connect(&session_, &ProjectSession::optionsChanged, this, [this] {
    for (PhaseGridPage* p : {main_, special_, call1_, call2_}) p->refresh();
    cycles_->refresh();
    redrawTimeLine();
  });
  return splitter;
}

// Maps the four phase pages to their grids. Any other page, pkCycles included, gives null.
PhaseGridPage* PhaseEditors::phases(PageKind page) const {
  switch (page) {
    case pkPhases: return main_;
    case pkSpecPhases: return special_;
    case pkCall1: return call1_;
    case pkCall2: return call2_;
    default: return nullptr;
  }
}

// The cycles page answers with its grid as well, so copying a table works on it and on the four
// phase pages. Other pages give null.
GridView* PhaseEditors::gridOf(PageKind page) const {
  if (page == pkCycles) return cycles_->view();
  PhaseGridPage* p = phases(page);
  return p ? p->view() : nullptr;
}

// After a new or opened project every grid drops its selection and its open editor, and the
// diagram is redrawn for the current page.
void PhaseEditors::projectReset() {
  for (PhaseGridPage* p : {main_, special_, call1_, call2_}) p->reset();
  cycles_->reset();
  redrawTimeLine();
}

// Each grid is reset first, dropping its selection and editor, and then it changes mode.
void PhaseEditors::setExpanded(bool on) {
  expanded_ = on;
  actions_.actShowDetails->setText(QString::fromUtf8(on ? kCollapseCaption : kExpandCaption));
  for (PhaseGridPage* p : {main_, special_, call1_, call2_}) {
    p->reset();
    p->setExpanded(on);
  }
}

void PhaseEditors::pageShown(PageKind page) {
  shown_ = page;
  // Only the main and call grids offer expanded steps, so on the special phases page the action
  // stays disabled.
  const bool phaseGrid = page == pkPhases || page == pkCall1 || page == pkCall2;
  actions_.actShowDetails->setEnabled(phaseGrid);
  // Copy table applies to grid pages and to pages registered through addTree.
  actions_.actCopyTable->setEnabled(gridOf(page) != nullptr || trees_.count(page) > 0);
  if (PhaseGridPage* p = phases(page)) p->refresh();
  if (page == pkCycles) cycles_->refresh();
  if (page == pkProgs) programs_->refresh();
  redrawTimeLine();
}

// Picks the steps from the shown page. The working phases page draws the minimal program, and the
// cycles page draws the selected cycle or the minimal program when none is selected. The programs
// page draws the selected program's cycle, and a call page draws its call steps only while that
// call list is active. Any other page hides the diagram.
void PhaseEditors::redrawTimeLine() {
  const TProject& project = session_.project();
  bool show = true;
  TCycleSteps steps;
  switch (shown_) {
    case pkPhases: steps = MinimalProgramSteps(project); break;
    case pkCycles: {
      const TCycle* c = cycles_->selectedCycleObject();
      steps = c ? CycleSteps(project, c) : MinimalProgramSteps(project);
      break;
    }
    case pkProgs: {
      const TCycle* c = programs_->selectedCycle();
      show = c != nullptr;
      if (show) steps = CycleSteps(project, c);
      break;
    }
    case pkCall1:
    case pkCall2: {
      const int call = shown_ == pkCall1 ? 1 : 2;
      show = (call == 1 ? project.Phases().Call1Phases() : project.Phases().Call2Phases()).Active();
      if (show) steps = CallSteps(project, call);
      break;
    }
    default: show = false;
  }
  if (show) timeLine_->showSteps(project, steps);
  timeLine_->setVisible(show);
  // Hiding clears placed_, so the next showing sets the height again.
  if (!show) placed_ = false;
  placeTimeLine();
  actions_.actTimeLineCopy->setEnabled(show);
}

void PhaseEditors::placeTimeLine() {
  // Sizes are set only once per showing, and only when the diagram is visible inside a splitter
  // that is itself visible with a positive height.
  if (placed_ || !timeLine_->isVisibleTo(splitter_) || splitter_->height() <= 0 || !splitter_->isVisible()) return;
  // As the settings or the user left it, else as tall as the diagram.
  const int window = splitter_->window()->height();
  // A kept height is clamped against the window height, and with none the diagram's size hint is
  // used. Example: with the two panes totalling 600 and a height of 150, the sizes become {450,
  // 150}. A height above the total leaves the pages at 0.
  const int height = timeLineHeight_ ? ClampTimeLineHeight(*timeLineHeight_, window) : timeLine_->sizeHint().height();
  const int total = splitter_->sizes().value(0) + splitter_->sizes().value(1);
  splitter_->setSizes({std::max(0, total - height), height});
  placed_ = true;
}

bool PhaseEditors::eventFilter(QObject* watched, QEvent* event) {
  // The window may first show with the time line already on.
  if (watched == splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) placeTimeLine();
  return QObject::eventFilter(watched, event);
}

void PhaseEditors::setTimeLineHeight(std::optional<int> height) {
  timeLineHeight_ = height;
  placed_ = false;
  redrawTimeLine();
}

std::optional<int> PhaseEditors::timeLineHeight() const {
  // While the diagram is visible and placed, its actual height is reported, so a drag or a resize
  // is what gets kept. Otherwise the last kept value is returned.
  if (timeLine_->isVisible() && placed_) return timeLine_->height();
  return timeLineHeight_;
}

// The table as drawn at its content size: nothing of the empty page around it.
void PhaseEditors::copyTable() {
  // A page that is neither a grid nor a registered tree leaves the clipboard untouched.
  if (GridView* v = gridOf(shown_)) QApplication::clipboard()->setImage(v->renderTable());
  if (auto t = trees_.find(shown_); t != trees_.end()) QApplication::clipboard()->setImage(RenderWholeTree(t->second));
}

void PhaseEditors::copyTimeLine() {
  if (!timeLine_->isVisible()) return;
  const QImage image = timeLine_->canvas()->render();
  // A null image is taken to mean the diagram is too wide, and the user is warned instead of the
  // clipboard being changed.
  if (image.isNull()) {
    dialogs_.warning(QString::fromUtf8(kTooWideText));
    return;
  }
  QApplication::clipboard()->setImage(image);
}

}  // namespace zrx
