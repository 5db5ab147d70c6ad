// The configuration menu against the emulated controller on a pseudo-terminal, through the
// real libPortage.so and its dialog: write a project's controller, read the configuration
// back into a file, write that file again.

#include "app/core/ProjectSession.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainWindow.h"
#include "files/ImageFile.h"
#include "files/ProjectImage.h"
#include "model/Controller.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"
#include "tests/support/Screenshot.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuPty.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace zrx {
namespace {

QWidget* ProgrammerDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TMainFrm") && w->isVisible()) return w;
  return nullptr;
}

// Plays the user in the library's dialog while its modal loop runs: the port typed in,
// connect, the one operation, «Выйти» once the log says it is done. Questions are answered Yes.
class DialogUser {
 public:
  // `window`: the journal window that shows the result instead of a log line; it is closed
  // before «Выйти», which the dialog must be back for.
  DialogUser(QString port, QString doneText, const char* window = nullptr)
      : port_(std::move(port)), done_(std::move(doneText)), window_(window) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(10);
  }
  bool finished() const { return step_ == 3; }
  QString log;
  QStringList questions;
  bool shownWindow = false;  // it goes with the dialog: only what was seen is kept
  int rowsShown = -1;

 private:
  template <typename T>
  static T* child(QWidget* d, const char* name) {
    return d->findChild<T*>(QLatin1String(name));
  }
  // Queued, so a modal question the click opens does not run inside this timer's tick.
  static void click(QAbstractButton* button) { QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection); }
  void tick() {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<QMessageBox*>(w)) box = static_cast<QMessageBox*>(w);
    if (box) {
      questions << box->text();
      if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        click(yes);
      else
        QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
      return;
    }
    // The journal window takes the dialog's place; closing it brings the dialog back.
    if (step_ == 2 && window_ && !shownWindow)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(window_) && w->isVisible()) {
          shownWindow = true;  // before the picture: taking it runs the event loop, and this tick again
          test::SaveScreenshot(*w, QStringLiteral("journal-from-device.png"));
          if (const auto* table = w->findChild<QAbstractItemView*>(QStringLiteral("vtJournal")))
            rowsShown = table->model()->rowCount();
          w->close();
        }
    QWidget* d = ProgrammerDialog();
    if (!d) return;
    log = child<QPlainTextEdit>(d, "memoInfo")->toPlainText();
    switch (step_) {
      case 0:
        // The port list is filled shortly after the dialog shows; typing waits for it.
        if (++seen_ < 20) return;
        child<QRadioButton>(d, "rbCom")->setChecked(true);
        child<QComboBox>(d, "cbPorts")->setEditText(port_);
        click(child<QPushButton>(d, "btnConnect"));
        ++step_;
        break;
      case 1:
        if (child<QLabel>(d, "lblState")->text() == QStringLiteral("Подключено.") &&
            child<QPushButton>(d, "btnOperation")->isEnabled()) {
          click(child<QPushButton>(d, "btnOperation"));
          ++step_;
        }
        break;
      case 2:
        if (window_ ? !shownWindow : !log.contains(done_)) {
          break;
        }
        click(child<QPushButton>(d, "btnExit"));
        ++step_;
        break;
      default: break;
    }
  }
  QString port_, done_;
  const char* window_;
  QTimer timer_;
  int step_ = 0;
  int seen_ = 0;
};

const QString kWritten = QStringLiteral("Запись произведена успешно, верификация пройдена.");
const QString kRead = QStringLiteral("Готово: чтение из памяти устройства.");

class ExchangeEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    catalogue = LoadModelCatalogue(ZRX_TEST_BIN_DIR, errors);
    ASSERT_FALSE(catalogue.Empty());
    QString error;
    ASSERT_TRUE(pty.Open(error)) << error.toStdString();
    // A series that takes the ZRX-3 images of the templates without the library's question.
    controller.series = 7;
    MainWindowSetup setup;
    setup.catalogue = &catalogue;
    setup.dialogs = &dialogs;
    setup.programFolder = QStringLiteral(ZRX_TEST_BIN_DIR);
    window = std::make_unique<MainWindow>(std::move(setup));
    window->show();
  }

  // Triggers a configuration menu entry as the user picks it from the drop-down.
  void pick(const char* name, const QString& doneText) {
    QMenu* menu = window->configMenu();
    emit menu->aboutToShow();
    auto* action = menu->findChild<QAction*>(QLatin1String(name));
    if (!action)
      for (QAction* a : menu->actions())
        if (a->menu())
          if (QAction* inner = a->menu()->findChild<QAction*>(QLatin1String(name))) action = inner;
    ASSERT_TRUE(action) << name;
    ASSERT_TRUE(action->isEnabled()) << name;
    DialogUser user(pty.Endpoint(), doneText);
    action->trigger();
    EXPECT_TRUE(user.finished()) << name << "\n" << user.log.toStdString();
    lastQuestions = user.questions;
  }

  std::vector<uint8_t> imageOf(int index) {
    TProject& project = window->session().project();
    const TImageBuildResult built =
        BuildImage(project, *project.Controllers()[index], project.ProjectOptions(), false);
    EXPECT_TRUE(built.Ok()) << built.Error;
    return built.Image;
  }

  bool deviceHolds(const std::vector<uint8_t>& image) const {
    return controller.config.size() >= image.size() && std::equal(image.begin(), image.end(), controller.config.begin());
  }

  TModelCatalogue catalogue;
  test::FakeDialogs dialogs;
  TEmuDevice device;
  TEmuController controller{device};
  TEmuPty pty{device, TEmuOptions{}};
  std::unique_ptr<MainWindow> window;
  QTemporaryDir dir;
  QStringList lastQuestions;
};

TEST_F(ExchangeEndToEnd, WriteReadBackAndWriteTheFileAgain) {
  ASSERT_TRUE(window->openFile(QStringLiteral(ZRX_TEST_TEMPLATES_DIR "/Двухфазный перекресток.zrx")));
  ASSERT_EQ(window->session().project().Controllers().Count(), 1);
  pick("mniWrite", kWritten);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
  // Byte 4 carries the model number the series is checked against.
  EXPECT_TRUE(lastQuestions.isEmpty()) << lastQuestions.join('\n').toStdString();
  const std::vector<uint8_t> image = imageOf(0);
  ASSERT_TRUE(deviceHolds(image));

  const QString file = dir.filePath("read.z0");
  dialogs.savePaths.push_back(file);
  pick("mniReadToFile", kRead);
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  EXPECT_FALSE(dialogs.saveRequests[0].fileName.isEmpty());
  const std::vector<uint8_t> stored = ReadImageFile(file.toStdString());
  const std::vector<uint8_t> restored = RestoreImage(stored);
  ASSERT_GE(restored.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), restored.begin()));
  // The read is cut where the image ends, not where the device memory does (4 KB were read);
  // the file holds the image behind the 1024 bytes of the stored order.
  EXPECT_LT(stored.size(), kImageFileRotation + image.size() + 48);

  std::fill(controller.config.begin(), controller.config.end(), uint8_t{0xFF});
  dialogs.openPaths.push_back(file);
  pick("mniWriteFile", kWritten);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
  EXPECT_TRUE(lastQuestions.isEmpty()) << lastQuestions.join('\n').toStdString();
  EXPECT_TRUE(deviceHolds(image));
}

TEST_F(ExchangeEndToEnd, CascadeWritesEachControllerReadsItBackAndWritesTheFilesAgain) {
  ASSERT_TRUE(window->openFile(QStringLiteral(ZRX_TEST_TEMPLATES_DIR "/Каскад из двух контроллеров.zrx")));
  ASSERT_EQ(window->session().project().Controllers().Count(), 2);
  QMenu* menu = window->configMenu();
  emit menu->aboutToShow();
  QStringList entries;
  for (QAction* a : menu->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"Записать конфигурацию в устройство", "Записать конфигурацию из файла в устройство...",
                                  "Сохранить конфигурацию в файл…", "Прочитать конфигурацию из устройства в файл…",
                                  "Прочитать журнал аварий"}));
  QMenu* writeMenu = menu->actions().value(0)->menu();
  ASSERT_TRUE(writeMenu);
  ASSERT_EQ(writeMenu->actions().size(), 2);
  EXPECT_TRUE(writeMenu->actions()[0]->text().startsWith("1. "));
  if (!test::ScreenshotDir().isEmpty()) {
    // Dropped down under its toolbar button, as the user opens it, with the write submenu out.
    window->actions().actExport->trigger();
    ASSERT_TRUE(menu->isVisible());
    writeMenu->popup(menu->geometry().topRight());
    EXPECT_TRUE(test::SaveScreenshot(*writeMenu, QStringLiteral("config-menu.png")));
    writeMenu->hide();
    menu->hide();
  }
  // Each controller written and read back into its own file, as the user does it standing
  // at each controller of the cascade in turn.
  const std::vector<uint8_t> images[] = {imageOf(0), imageOf(1)};
  ASSERT_NE(images[0], images[1]);
  QString files[2];
  for (int index : {1, 0}) {
    SCOPED_TRACE(index);
    std::fill(controller.config.begin(), controller.config.end(), uint8_t{0xFF});
    pick(QStringLiteral("mniWrite%1").arg(index + 1).toLatin1().constData(), kWritten);
    EXPECT_TRUE(deviceHolds(images[index]));
    EXPECT_TRUE(lastQuestions.isEmpty()) << lastQuestions.join('\n').toStdString();
    files[index] = dir.filePath(QStringLiteral("read%1.z0").arg(index));
    dialogs.savePaths.push_back(files[index]);
    pick("mniReadToFile", kRead);
    const std::vector<uint8_t> restored = RestoreImage(ReadImageFile(files[index].toStdString()));
    ASSERT_GE(restored.size(), images[index].size());
    EXPECT_TRUE(std::equal(images[index].begin(), images[index].end(), restored.begin()));
  }
  // The files go back in the other order, each onto an erased device.
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    std::fill(controller.config.begin(), controller.config.end(), uint8_t{0xFF});
    dialogs.openPaths.push_back(files[index]);
    pick("mniWriteFile", kWritten);
    EXPECT_TRUE(lastQuestions.isEmpty()) << lastQuestions.join('\n').toStdString();
    EXPECT_TRUE(deviceHolds(images[index]));
  }
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
}

// Ctrl+Alt+J: the library reads the journal and shows it in its own window.
TEST_F(ExchangeEndToEnd, CtrlAltJShowsTheJournal) {
  QFile sample(QString::fromLocal8Bit(qgetenv("ZRX_SOURCE_DIR")) + "/tests/portage/samples/journal-ring.bin");
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QByteArray journal = sample.readAll();
  ASSERT_TRUE(controller.PlaceJournal({reinterpret_cast<const uint8_t*>(journal.constData()), size_t(journal.size())},
                                      kJournalRingBottom + 100));
  QAction* read = window->actions().actReadJournal;
  ASSERT_TRUE(read->isEnabled());
  EXPECT_EQ(read->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+J")));
  DialogUser user(pty.Endpoint(), QString(), "TfmJournal");
  read->trigger();
  EXPECT_TRUE(user.finished()) << user.log.toStdString();
  ASSERT_TRUE(user.shownWindow);
  EXPECT_EQ(user.rowsShown, 12);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
}

}  // namespace
}  // namespace zrx
