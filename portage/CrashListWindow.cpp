/*
 * Builds the "Журнал аварий" window: a menu bar over a table view backed by TCrashListModel, and
 * the handlers that fill list_ from a device area or an .e3n file, write it back and export the
 * shown rows as text. Every change to list_ or to the two filters goes through Display, which
 * rebuilds the rows, resizes the columns and enables saving only when rows are shown. The filter
 * states and the window size live in the shared settings; the size is written back when the
 * program hides the window.
 */
#include "portage/CrashListWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHideEvent>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "model/Cp1251.h"
#include "portage/CrashListModel.h"
#include "portage/core/ProgSettings.h"

namespace zrx {

namespace {

const QSize kDesignSize(560, 480);
constexpr int kTextColumn = 2;

// The span only views the array's bytes, so it is valid only while the array lives.
std::span<const uint8_t> Bytes(const QByteArray& a) {
  return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

}  // namespace

TCrushListForm::TCrushListForm(TProgSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts(TWindowPrompts::For(this)), settings_(settings) {
  setObjectName(QStringLiteral("TCrushListForm"));
  setWindowTitle(QStringLiteral("Журнал аварий"));
  model_ = new TCrashListModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("vtCrashList"));
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildMenus();
  layout->addWidget(view_);
  // The stored size is used only when it is valid and non-empty; otherwise the 560×480 design size
  // applies.
  resize(settings_.crashListSize.isValid() && !settings_.crashListSize.isEmpty() ? settings_.crashListSize : kDesignSize);
  // Display runs once here so the save actions start in step with the list.
  Display();
}

void TCrushListForm::BuildMenus() {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);
  QMenu* journal = bar->addMenu(QStringLiteral("Журнал"));
  readDevice_ = journal->addAction(QStringLiteral("Читать с устройства"), this, [this] {
    // Hiding first is a program hide, so hideEvent saves the size and emits Hidden before the read
    // starts.
    hide();
    if (readFromDevice) readFromDevice();
  });
  readDevice_->setObjectName(QStringLiteral("mniReadDevice"));
  // Stays disabled until SetLinkActive(true).
  readDevice_->setEnabled(false);
  QAction* open = journal->addAction(QStringLiteral("Открыть из файла..."), this, [this] {
    const QString path =
        prompts.openFile(QStringLiteral("Журнал аварий (*.e3n);;Все файлы (*)"), QStringLiteral("e3n"));
    if (!path.isEmpty()) OpenFile(path);
  });
  open->setObjectName(QStringLiteral("mniOpen"));
  save_ = journal->addAction(QStringLiteral("Сохранить..."), this, [this] {
    const QString path = prompts.saveFile(QString(), QStringLiteral("Журнал аварий (*.e3n)"), QStringLiteral("e3n"));
    if (!path.isEmpty()) SaveFile(path);
  });
  save_->setObjectName(QStringLiteral("mniSave"));
  saveText_ = journal->addAction(QStringLiteral("Сохранить как текст..."), this, [this] {
    const QString path = prompts.saveFile(QString(), QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("txt"));
    if (!path.isEmpty()) SaveText(path);
  });
  saveText_->setObjectName(QStringLiteral("mniSaveText"));
  journal->addSeparator();
  journal->addAction(QStringLiteral("Закрыть"), this, &QWidget::hide)->setObjectName(QStringLiteral("mniClose"));

  QMenu* filter = bar->addMenu(QStringLiteral("Фильтр"));
  powerFilter_ = filter->addAction(QStringLiteral("Включение питания"));
  powerFilter_->setObjectName(QStringLiteral("mniPowerFilter"));
  progFilter_ = filter->addAction(QStringLiteral("Вход в режим программатора"));
  progFilter_->setObjectName(QStringLiteral("mniProgFilter"));
  for (QAction* a : {powerFilter_, progFilter_}) a->setCheckable(true);
  // Checked states are set before the toggled handlers are connected, so restoring them does not
  // trigger Display.
  powerFilter_->setChecked(settings_.powerFilter);
  progFilter_->setChecked(settings_.progFilter);
  connect(powerFilter_, &QAction::toggled, this, [this](bool on) {
    settings_.powerFilter = on;
    Display();
  });
  connect(progFilter_, &QAction::toggled, this, [this](bool on) {
    settings_.progFilter = on;
    Display();
  });
}

void TCrushListForm::SetLinkActive(bool active) { readDevice_->setEnabled(active); }

void TCrushListForm::ShowArea(std::span<const uint8_t> area) {
  list_ = TCrashList();
  // A fresh list is filled with at most its own area size; a shorter input leaves the rest
  // default, a longer one is cut.
  std::copy_n(area.begin(), std::min(area.size(), list_.area.size()), list_.area.begin());
  Display();
  show();
  raise();
}

void TCrushListForm::Display() {
  TCrashFilters filters;
  filters.showPowerOn = settings_.powerFilter;
  filters.showProgrammer = settings_.progFilter;
  model_->SetRows(CrashRows(list_, filters));
  // Loaded follows the shown rows, so filters that hide every record also disable both save
  // actions.
  loaded_ = !model_->Rows().empty();
  save_->setEnabled(loaded_);
  saveText_->setEnabled(loaded_);
  for (int c = 0; c <= kTextColumn; ++c) view_->resizeColumnToContents(c);
  // The text column fits its longest text with a little room.
  view_->setColumnWidth(kTextColumn, view_->columnWidth(kTextColumn) + 5);
}

bool TCrushListForm::OpenFile(const QString& path) {
  QFile file(path);
  TCrashOpenResult opened;
  if (!file.open(QIODevice::ReadOnly)) {
    opened.reason = file.errorString().toStdString();
  } else {
    const QByteArray bytes = file.readAll();
    // Whether the file is read in the old format is decided from its name alone.
    opened = ReadCrashFile(Bytes(bytes), IsOldCrashFileName(QFile::encodeName(path).toStdString()));
  }
  // Both an open error and unreadable contents end here, and list_ keeps its previous contents.
  if (!opened.list) {
    prompts.report(true, QString::fromStdString(CrashOpenErrorText(path.toStdString(), opened.reason)));
    return false;
  }
  list_ = *opened.list;
  Display();
  return true;
}

void TCrushListForm::SaveFailed(const QString& path) {
  prompts.report(true, QStringLiteral("Ошибка при сохранении в файл: \"%1\"").arg(path));
}

bool TCrushListForm::SaveFile(const QString& path) {
  const std::vector<uint8_t> bytes = WriteE3n(list_);
  if (SaveBytes(path, std::string(bytes.begin(), bytes.end()))) return true;
  SaveFailed(path);
  return false;
}

bool TCrushListForm::SaveText(const QString& path) {
  std::string text;
  // Each LF of the exported text becomes CR LF, then the whole text is converted to code page 1251
  // before saving.
  for (char c : CrashListText(model_->Rows())) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (SaveBytes(path, Utf8ToCp1251(text).bytes)) return true;
  SaveFailed(path);
  return false;
}

void TCrushListForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hides by the window system skip the bookkeeping; only program hides, such as Закрыть or the
  // read action, store the size and emit Hidden.
  if (event->spontaneous()) return;
  settings_.crashListSize = size();
  settings_.saveCrashListSize = true;
  emit Hidden();
}

}  // namespace zrx
