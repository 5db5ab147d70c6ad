#pragma once
// The phase and cycle pages (3, 4, 8, 9, 10, 17) and the time line under the pages, wired to the
// session and to the window's actions (expanding steps, copying the table and the diagram).

#include "app/core/PageKind.h"

#include <QObject>
#include <functional>
#include <map>
#include <optional>

class QSplitter;
class QStackedWidget;
class QTreeView;

namespace zrx {

class CycleGridPage;
class GridView;
class PageContainer;
class PhaseGridPage;
class ProjectSession;
class TimeLineView;
class TProgramsFrame;
class UserDialogs;
struct MainActions;

class PhaseEditors : public QObject {
  Q_OBJECT

 public:
  PhaseEditors(ProjectSession& session, UserDialogs& dialogs, const MainActions& actions, bool certified,
               QObject* parent = nullptr);

  // Gives the pages their editors and returns the splitter of the pages over the time line.
  QSplitter* install(QStackedWidget* pages, const std::function<PageContainer*(PageKind)>& page);
  // The window shows another page: the time line and the actions follow it.
  void pageShown(PageKind page);

  PhaseGridPage* phases(PageKind page) const;
  CycleGridPage* cycles() const { return cycles_; }
  TProgramsFrame* programs() const { return programs_; }
  TimeLineView* timeLine() const { return timeLine_; }
  GridView* gridOf(PageKind page) const;
  // Pages whose table is a tree (the plan pages): copy table draws it.
  void addTree(PageKind page, QTreeView* tree) { trees_[page] = tree; }

  // The height of the time line under the pages: the one the settings keep is applied when the
  // diagram first shows; the current one (or the last seen) is what they keep next.
  void setTimeLineHeight(std::optional<int> height);
  std::optional<int> timeLineHeight() const;

  void copyTable();
  void copyTimeLine();
  // Draws the program of the shown page (or hides the diagram on other pages).
  void redrawTimeLine();

 signals:
  // A selection changed: Plus and Minus follow.
  void selectionChanged();

 private:
  void setExpanded(bool on);
  void projectReset();
  void placeTimeLine();
  bool eventFilter(QObject* watched, QEvent* event) override;

  ProjectSession& session_;
  UserDialogs& dialogs_;
  const MainActions& actions_;
  bool certified_;
  bool expanded_ = false;
  PageKind shown_ = pkNone;
  PhaseGridPage* main_ = nullptr;
  PhaseGridPage* special_ = nullptr;
  PhaseGridPage* call1_ = nullptr;
  PhaseGridPage* call2_ = nullptr;
  CycleGridPage* cycles_ = nullptr;
  TProgramsFrame* programs_ = nullptr;
  TimeLineView* timeLine_ = nullptr;
  QSplitter* splitter_ = nullptr;
  std::map<PageKind, QTreeView*> trees_;
  std::optional<int> timeLineHeight_;
  bool placed_ = false;  // the time line has had its height since it was last hidden
};

}  // namespace zrx
