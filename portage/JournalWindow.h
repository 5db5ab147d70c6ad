#pragma once
// TfmJournal, "Журнал событий": the decoded event journal in a table, saved as CSV from the
// table's context menu. It takes the programmer dialog's place while it is shown.

#include <QWidget>
#include <cstdint>
#include <span>

#include "portage/WindowPrompts.h"

class QTableView;

namespace zrx {

class TJournalModel;
struct TProgSettings;

class TfmJournal : public QWidget {
  Q_OBJECT
 public:
  // `settings` outlives the window; its size and state are kept there ("jrWidth", ...).
  TfmJournal(TProgSettings& settings, QWidget* parent = nullptr);

  void ShowJournal(std::span<const uint8_t> data);
  // "Сохранить журнал" to this file; reports the outcome.
  void SaveCsv(const QString& path);

  TJournalModel& Model() { return *model_; }
  TWindowPrompts prompts;

 signals:
  void Hidden();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void AskAndSave();

  TProgSettings& settings_;
  TJournalModel* model_;
  QTableView* view_;
};

}  // namespace zrx
