#pragma once
// TCrushListForm, "Журнал аварий": the crash list read from a controller or opened from a
// file, filtered, saved as ".e3n" and exported as text. It takes the programmer dialog's
// place (and position) while it is shown.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>

#include "portage/WindowPrompts.h"
#include "portage/core/CrashList.h"

class QAction;
class QTableView;

namespace zrx {

class TCrashListModel;
struct TProgSettings;

class TCrushListForm : public QWidget {
  Q_OBJECT
 public:
  // `settings` outlives the window: the filters and the size are kept there.
  TCrushListForm(TProgSettings& settings, QWidget* parent = nullptr);

  // An area read from the device (no extra words).
  void ShowArea(std::span<const uint8_t> area);
  // False with the error reported.
  bool OpenFile(const QString& path);
  bool SaveFile(const QString& path);
  bool SaveText(const QString& path);
  // "Читать с устройства" is there only while the link is.
  void SetLinkActive(bool active);

  bool Loaded() const { return loaded_; }
  TCrashListModel& Model() { return *model_; }
  TWindowPrompts prompts;
  // Runs the dialog's crash-list read.
  std::function<void()> readFromDevice;

 signals:
  void Hidden();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildMenus();
  void Display();
  void SaveFailed(const QString& path);

  TProgSettings& settings_;
  TCrashList list_;
  bool loaded_ = false;
  TCrashListModel* model_;
  QTableView* view_;
  QAction* readDevice_ = nullptr;
  QAction* save_ = nullptr;
  QAction* saveText_ = nullptr;
  QAction* powerFilter_ = nullptr;
  QAction* progFilter_ = nullptr;
};

}  // namespace zrx
