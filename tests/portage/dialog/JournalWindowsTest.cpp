// The event-journal and crash-list windows offscreen: on the checked-in samples, through
// their menus and files, and in the programmer dialog against the emulator on a pty.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "model/Cp1251.h"
#include "portage/CrashListModel.h"
#include "portage/CrashListWindow.h"
#include "portage/JournalModel.h"
#include "portage/JournalWindow.h"
#include "portage/ProgDialog.h"
#include "portage/core/ProgSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Screenshot.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuPty.h"

namespace zrx {
namespace {

// The root comes from ZRX_SOURCE_DIR; if it is unset the path begins at "/tests/...", the read
// fails and callers see empty bytes.
QString Sample(const char* name) {
  return QString::fromLocal8Bit(qgetenv("ZRX_SOURCE_DIR")) + "/tests/portage/samples/" + QLatin1String(name);
}

// Any open failure gives an empty array, so a missing sample looks like an empty one; tests guard
// against this with ASSERT_FALSE(isEmpty()).
QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view over the array's own storage with no copy; it is only good while that QByteArray lives
// and stays unmodified.
std::span<const uint8_t> Bytes(const QByteArray& a) {
  return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

// Answers the windows' prompts and records what they said.
struct TPromptLog {
  QStringList saves;  // paths to give, in order
  // Paths for open prompts, taken front first; once the list runs out the prompt returns an empty
  // QString.
  QStringList opens;
  QStringList reports;
  // Every filter passed to either prompt, in call order, so a test can check which file types each
  // action offered.
  QStringList filters;
  // The lambdas capture this, so the log must outlive any window that holds these prompts.
  TWindowPrompts Prompts() {
    TWindowPrompts p;
    p.saveFile = [this](const QString&, const QString& filter, const QString&) {
      filters << filter;
      return saves.isEmpty() ? QString() : saves.takeFirst();
    };
    p.openFile = [this](const QString& filter, const QString&) {
      filters << filter;
      return opens.isEmpty() ? QString() : opens.takeFirst();
    };
    // The "error: " or "info: " prefix lets one list be checked for both kinds of message.
    p.report = [this](bool error, const QString& text) { reports << (error ? "error: " : "info: ") + text; };
    return p;
  }
};

// Does nothing without a screenshot folder; only with one is the widget shown and raised to be
// captured.
void Shoot(QWidget& w, const char* name) {
  if (test::ScreenshotDir().isEmpty()) return;
  w.show();
  w.raise();
  test::SaveScreenshot(w, QLatin1String(name));
}

// Looks a menu action up by object name; returns null if no child has that name.
QAction* Action(QWidget& w, const char* name) { return w.findChild<QAction*>(QLatin1String(name)); }

TEST(JournalWindow, ShowsTheSampleAndSavesCsv) {
  TProgSettings settings;
  TfmJournal window(settings);
  TPromptLog log;
  window.prompts = log.Prompts();
  const QByteArray sample = Contents(Sample("journal-ring.bin"));
  ASSERT_FALSE(sample.isEmpty());
  window.ShowJournal(Bytes(sample));
  EXPECT_EQ(window.windowTitle(), "Журнал событий");
  TJournalModel& model = window.Model();
  // The ring sample decodes to twelve records.
  ASSERT_EQ(model.rowCount(), 12);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "№");
  // The first record of the sample is a 12-byte mode change: no event text.
  EXPECT_EQ(model.data(model.index(0, jcEvent), Qt::DisplayRole).toString(), "(пусто)");
  // The last one is marked and its sum is wrong.
  EXPECT_EQ(model.data(model.index(11, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 112, 41));
  // An unmarked row returns an invalid QVariant, not a brush, so the view keeps its usual
  // background.
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
  Shoot(window, "journal-window.png");

  QTemporaryDir dir;
  const QString csv = dir.filePath("journal.csv");
  // The menu's save prompt takes this queued path as the user's answer.
  log.saves << csv;
  Action(window, "mniSaveJournal")->trigger();
  EXPECT_EQ(log.filters.value(0), "Файлы CSV (*.csv)");
  // The saved file must hold exactly the text JournalCsv builds from the model's data and records.
  EXPECT_EQ(Contents(csv).toStdString(), JournalCsv(model.Data(), model.Records()));
  EXPECT_EQ(log.reports.value(0), QStringLiteral("info: Журнал сохранен в файл: \"%1\"").arg(csv));
  // A path whose folders do not exist cannot be written; the failure appears as the second report.
  const QString nowhere = dir.filePath("no/such/folder/journal.csv");
  window.SaveCsv(nowhere);
  EXPECT_EQ(log.reports.value(1), QStringLiteral("error: Ошибка при сохранении в файл: \"%1\"").arg(nowhere));

  window.resize(700, 400);
  window.hide();
  // The size is in the settings by the time the window is hidden.
  EXPECT_EQ(settings.journalSize, QSize(700, 400));
}

TEST(CrashListWindow, OpensFiltersSavesAndExports) {
  TProgSettings settings;
  TCrushListForm window(settings);
  TPromptLog log;
  window.prompts = log.Prompts();
  // Before any file is loaded nothing can be saved.
  EXPECT_FALSE(window.Loaded());
  EXPECT_FALSE(Action(window, "mniSave")->isEnabled());

  log.opens << Sample("crash-area.e3n");
  Action(window, "mniOpen")->trigger();
  // On failure the collected reports are printed to explain why the sample did not load.
  ASSERT_TRUE(window.Loaded()) << log.reports.join('\n').toStdString();
  window.show();
  const TCrashListModel& model = window.Model();
  const int all = model.rowCount();
  ASSERT_EQ(all, 8);
  int pointerRows = 0, badRows = 0;
  // Counts rows by background: pale yellow marks the record at the pointer, pink a record whose
  // sum is wrong.
  for (int r = 0; r < all; ++r) {
    const QColor c = model.data(model.index(r, 0), Qt::BackgroundRole).value<QBrush>().color();
    pointerRows += c == QColor(255, 255, 204);
    badRows += c == QColor(255, 204, 204);
  }
  EXPECT_EQ(pointerRows, 0);  // the record at the sample's pointer is empty
  EXPECT_EQ(badRows, 1);
  Shoot(window, "crash-list-window.png");

  // The sample's two power-on and two programmer records have good sums: both filters hide them.
  Action(window, "mniPowerFilter")->trigger();
  // After one trigger each, both settings read false and four rows are gone; a second trigger each
  // brings all eight back.
  Action(window, "mniProgFilter")->trigger();
  EXPECT_FALSE(settings.powerFilter);
  EXPECT_FALSE(settings.progFilter);
  EXPECT_EQ(model.rowCount(), all - 4);
  Action(window, "mniPowerFilter")->trigger();
  Action(window, "mniProgFilter")->trigger();
  EXPECT_EQ(model.rowCount(), all);

  QTemporaryDir dir;
  const QString e3n = dir.filePath("again.e3n"), text = dir.filePath("list.txt");
  log.saves << e3n << text;
  Action(window, "mniSave")->trigger();
  // Saving the area as .e3n writes the loaded file back byte for byte.
  EXPECT_EQ(Contents(e3n), Contents(Sample("crash-area.e3n")));
  Action(window, "mniSaveText")->trigger();
  const QByteArray exported = Contents(text);
  // The text export is in CP1251 and begins with the title line and a blank line.
  EXPECT_TRUE(exported.startsWith(QByteArray::fromStdString(Utf8ToCp1251("Журнал аварий контроллера серии ZRX-3\r\n\r\n").bytes)));
  // Two line ends for the title and blank line, one more line, then one per row: 2 + 1 + 8 = 11.
  EXPECT_EQ(exported.count("\r\n"), 2 + 1 + all);
  // Filters in call order: the open prompt, then the .e3n save, then the text export.
  EXPECT_EQ(log.filters, QStringList({"Журнал аварий (*.e3n);;Все файлы (*)", "Журнал аварий (*.e3n)", "Текстовые файлы (*.txt)"}));

  QByteArray damaged = Contents(e3n);
  // Flipping one bit at byte 40 is enough for the file to be refused as damaged.
  damaged[40] = static_cast<char>(damaged[40] ^ 0x10);
  const QString bad = dir.filePath("bad.e3n");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(damaged);
  f.close();
  EXPECT_FALSE(window.OpenFile(bad));
  EXPECT_EQ(log.reports.last(),
            QStringLiteral("error: Не удалось открыть файл '%1':\r\nФайл поврежден или имеет неправильный формат.").arg(bad));
  EXPECT_EQ(model.rowCount(), all);  // what was shown stays
  // Saving into a folder that does not exist fails and is reported as an error.
  EXPECT_FALSE(window.SaveFile(dir.filePath("no/such/x.e3n")));
  EXPECT_TRUE(log.reports.last().startsWith("error: Ошибка при сохранении в файл: \""));

  // A record at the pointer (the oldest, written over next) is the pale yellow one.
  QByteArray withOldest = Contents(Sample("crash-area.e3m"));
  // Only the first seven of these bytes are copied in; the eighth is written separately below.
  const char oldest[8] = {0, char(0xF1), char(0xFF), 0x27, 0x02, 0x06, 0x00, 0};
  for (int i = 0; i < 7; ++i) withOldest[544 + i] = oldest[i];
  // The record's last byte is the low byte of the sum of the five bytes before it:
  // 0xF1+0xFF+0x27+0x02+0x06 = 543, stored as 0x1F.
  withOldest[544 + 7] = static_cast<char>(0xF1 + 0xFF + 0x27 + 0x02 + 0x06);
  // ShowArea replaces what the window showed, so the row count now comes from this area alone.
  window.ShowArea(Bytes(withOldest));
  ASSERT_EQ(model.rowCount(), all + 1);
  // The extra row is labelled with its 1-based number after "> ", here "> 9".
  EXPECT_EQ(model.data(model.index(all, 0), Qt::DisplayRole).toString(), QStringLiteral("> %1").arg(all + 1));
  EXPECT_EQ(model.data(model.index(all, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 204));

  // Erased memory shows nothing and cannot be saved.
  window.ShowArea(std::vector<uint8_t>(2048, 0xFF));
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(Action(window, "mniSave")->isEnabled());
}

// In crash-list mode the read fills the window, which takes the dialog's place; closing it
// brings the dialog back where the window was.
TEST(CrashListWindow, TakesTheDialogsPlaceAfterARead) {
  // Settings are kept in a temporary config folder so the test leaves the user's own files alone;
  // the old value is put back at the end.
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  TEmuDevice device;
  TEmuController controller(device);
  const QByteArray area = Contents(Sample("crash-area.e3m"));
  // The sample becomes the start of the emulator's EEPROM, so a read of the crash area returns it.
  std::copy(area.begin(), area.end(), controller.eeprom.begin());
  TEmuPty pty(device, TEmuOptions{});
  QString error;
  ASSERT_TRUE(pty.Open(error)) << error.toStdString();
  {
    TSessionData d;
    d.mode = pmCrashList;
    TMainFrm dialog(d);
    // With no ports listed, only the typed pty path can be used.
    dialog.portLister = [] { return std::vector<TPortCandidate>{}; };
    dialog.show();
    dialog.RefreshPorts();
    // In crash-list mode the dialog builds a crash-list window and no journal window.
    TCrushListForm* window = dialog.CrashListWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(dialog.JournalWindow());
    dialog.findChild<QComboBox*>("cbPorts")->setEditText(pty.Endpoint());
    dialog.findChild<QPushButton*>("btnConnect")->click();
    auto* operation = dialog.findChild<QPushButton*>("btnOperation");
    // Connecting is asynchronous; the operation button enables once the link is up.
    ASSERT_TRUE(test::WaitFor([&] { return operation->isEnabled(); }));
    EXPECT_TRUE(Action(*window, "mniReadDevice")->isEnabled());
    operation->click();
    // On timeout the dialog's log is printed to show where the read stopped.
    ASSERT_TRUE(test::WaitFor([&] { return window->isVisible(); }))
        << dialog.findChild<QPlainTextEdit*>("memoInfo")->toPlainText().toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(window->Model().rowCount(), 8);
    // The window is moved first so the check below proves the dialog takes the window's place, not
    // its own old one.
    window->move(window->pos() + QPoint(30, 20));
    const QPoint at = window->pos();
    Action(*window, "mniClose")->trigger();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.pos(), at);
    // Waits for the button to disable, so the link is down before the dialog, pty and emulator go
    // out of scope.
    dialog.findChild<QPushButton*>("btnDisconnect")->click();
    test::WaitFor([&] { return !operation->isEnabled(); });
  }
  qputenv("XDG_CONFIG_HOME", oldHome);
}

}  // namespace
}  // namespace zrx
