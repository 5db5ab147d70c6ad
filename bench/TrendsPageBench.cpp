// The Направления page on the largest project (255 directions): one moment spin step, from the
// write through the grid's rules to the repainted view, offscreen.

#include <benchmark/benchmark.h>

#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "app/core/TrendGrid.h"
#include "app/ui/GridView.h"
#include "app/ui/TrendsPage.h"
#include "model/Project.h"

#include <QApplication>
#include <QSpinBox>
#include <memory>

namespace zrx {
namespace {

// One offscreen QApplication for the whole process, with static argc and argv that outlive it. The
// platform variable is set before construction.
QApplication& App() {
  static int argc = 1;
  static char name[] = "zrx_trends_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// Every dialog returns empty or No, so nothing waits for a user.
class NoDialogs : public UserDialogs {
 public:
  QString openFile(const FileRequest&) override { return {}; }
  QString saveFile(const FileRequest&) override { return {}; }
  QString chooseFolder(const QString&, const QString&) override { return {}; }
  AssociationAnswer askAssociation(bool) override { return {}; }

 protected:
  Answer showMessage(MessageKind, const QString&, const QString&) override { return Answer::No; }
};

void BM_MomentSpinStepOn255Directions(benchmark::State& state) {
  App();
  ProjectSession session;
  static constexpr int kinds[] = {0, 1, 3, 0, 2, 4, 9, 10, 11, 13};
  for (int i = 0; i < TProject::MaxTrendGroups; ++i) session.project().AddTrendGroup(kinds[i % std::size(kinds)]);
  // Set after the trends are added, so the edits below run with transitions being computed.
  session.project().SetOption(poCalcTransitions, true);
  NoDialogs dialogs;
  TrendsPage page(session, dialogs, false);
  page.resize(1200, 800);
  page.show();
  page.refresh();
  // Lets show and refresh take effect before the cell is clicked.
  QApplication::processEvents();
  // Clicking the first-moment cell of trend 0 opens the inline editor. Without a spin box there is
  // nothing to step.
  page.clickCell(TTrendGrid::RowOfTrend(0), tcFirstMoment);
  auto* spin = qobject_cast<QSpinBox*>(page.view()->inlineEditor());
  if (!spin) {
    state.SkipWithError("no spin box");
    return;
  }
  int value = 5;
  for (auto _ : state) {
    // Alternating between 5 and 6 makes every setValue a real change, because setting the current
    // value again would not emit valueChanged.
    value = value == 5 ? 6 : 5;
    spin->setValue(value);
    // repaint paints at once, unlike update, so the cost of painting falls inside the iteration.
    page.view()->viewport()->repaint();
  }
  state.counters["trends"] = session.project().TrendCount();
}
BENCHMARK(BM_MomentSpinStepOn255Directions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zrx
