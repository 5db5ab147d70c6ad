/*
 * A top-level window that shows a journal image in a table backed by TJournalModel and saves it as
 * CSV through a context-menu action. ShowJournal loads the bytes, sets the column widths and shows
 * the window maximized or normal, as the shared settings say. hideEvent writes the size and
 * maximized state back into those settings and emits Hidden, which the programmer dialog uses to
 * reappear.
 */
#include "portage/JournalWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QHideEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "portage/JournalModel.h"
#include "portage/core/ProgSettings.h"

namespace zrx {

namespace {
const QSize kDesignSize(900, 560);
}

TfmJournal::TfmJournal(TProgSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts(TWindowPrompts::For(this)), settings_(settings) {
  setObjectName(QStringLiteral("TfmJournal"));
  setWindowTitle(QStringLiteral("Журнал событий"));
  model_ = new TJournalModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("vtJournal"));
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->verticalHeader()->hide();
  // Rows are alike in height; a fixed height keeps a full journal memory quick to scroll.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setWordWrap(false);
  auto* save = new QAction(QStringLiteral("Сохранить журнал"), view_);
  save->setObjectName(QStringLiteral("mniSaveJournal"));
  connect(save, &QAction::triggered, this, &TfmJournal::AskAndSave);
  view_->addAction(save);
  view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // A stored size is used only when it is valid and non-empty; otherwise the window opens at the
  // 900 by 560 design size.
  resize(settings_.journalSize.isValid() && !settings_.journalSize.isEmpty() ? settings_.journalSize : kDesignSize);
}

void TfmJournal::ShowJournal(std::span<const uint8_t> data) {
  model_->Load(data);
  const int widths[kJournalColumnCount] = {60, 210, 140, 60, 190, 60, 400};
  for (int c = 0; c < kJournalColumnCount; ++c) view_->setColumnWidth(c, widths[c]);
  if (settings_.journalMaximized)
    showMaximized();
  else
    show();
  raise();
}

void TfmJournal::AskAndSave() {
  const QString path = prompts.saveFile(QStringLiteral("Сохранить как"), QStringLiteral("Файлы CSV (*.csv)"),
                                        QStringLiteral("csv"));
  // An empty path means the prompt was cancelled; nothing is written and nothing is reported.
  if (!path.isEmpty()) SaveCsv(path);
}

void TfmJournal::SaveCsv(const QString& path) {
  if (SaveBytes(path, JournalCsv(model_->Data(), model_->Records())))
    prompts.report(false, QStringLiteral("Журнал сохранен в файл: \"%1\"").arg(path));
  else
    prompts.report(true, QStringLiteral("Ошибка при сохранении в файл: \"%1\"").arg(path));
}

void TfmJournal::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hides that come from the window system, such as minimizing, are spontaneous and skipped, so
  // only a hide or close requested by the program saves state and emits Hidden.
  if (event->spontaneous()) return;
  settings_.journalMaximized = isMaximized();
  // When maximized, normalGeometry gives the restored size, so the saved size is never the
  // screen-filling one.
  settings_.journalSize = (isMaximized() ? normalGeometry() : geometry()).size();
  settings_.saveJournalSize = true;
  emit Hidden();
}

}  // namespace zrx
