/*
 * Drives the programmer dialog offscreen without a host program: saving the log with Ctrl+S, how
 * the session mode sets up the buttons and state label, and connecting through a device path typed
 * into the port box, against the emulator on a pseudo-terminal. The dialog's askLogFile and
 * portLister members are replaced by lambdas, so no native file dialog or port scan takes part,
 * and XDG_CONFIG_HOME points to a temporary folder while the remembered port is written.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>

#include "model/Cp1251.h"
#include "portage/ProgDialog.h"
#include "portage/core/ProgSettings.h"
#include "tests/support/EventLoop.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuPty.h"

namespace zrx {
namespace {

// Sends the press straight to the widget and returns after it is handled, with no focused window
// needed.
void CtrlS(QWidget& w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::sendEvent(&w, &press);
}

TEST(ProgDialog, CtrlSAsksWhereToSaveTheLog) {
  TSessionData d;
  d.mode = pmWrite;
  TMainFrm dialog(d);
  auto* memo = dialog.findChild<QPlainTextEdit*>("memoInfo");
  memo->setPlainText(QStringLiteral("Получен статус устройства:\nУстройство:  ZRX-3"));
  QTemporaryDir dir;
  const QString file = dir.filePath("log.txt");
  int asked = 0;
  dialog.askLogFile = [&] {
    ++asked;
    return asked == 1 ? QString() : file;  // the first time the user cancels
  };
  CtrlS(dialog);
  EXPECT_EQ(asked, 1);
  // A cancelled prompt writes no file.
  EXPECT_FALSE(QFile::exists(file));
  CtrlS(dialog);
  EXPECT_EQ(asked, 2);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Line ends become CRLF and the text is stored in CP1251.
  EXPECT_EQ(Cp1251ToUtf8(bytes.toStdString()), "Получен статус устройства:\r\nУстройство:  ZRX-3");
}

TEST(ProgDialog, ModeShapesTheButtons) {
  TSessionData read;
  read.mode = pmRead;
  TMainFrm r(read);
  EXPECT_EQ(r.findChild<QPushButton*>("btnOperation")->text(), "Читать");
  // While disconnected the operation button is disabled.
  EXPECT_FALSE(r.findChild<QPushButton*>("btnOperation")->isEnabled());
  EXPECT_EQ(r.findChild<QLabel*>("lblState")->text(), "Отключено.");

  TSessionData sound;
  sound.mode = pmWrite;
  sound.soundDevice = true;
  TMainFrm s(sound);
  // isVisible needs a shown dialog, so it is shown before the button is checked.
  s.show();
  EXPECT_FALSE(s.findChild<QPushButton*>("btnJournal")->isVisible());
}

// Pseudo-terminals are never listed; their path typed into the port box reaches the device, a
// path that is no character device is refused before anything opens, and the typed path is
// remembered like a chosen port.
TEST(ProgDialog, TypedDevicePathConnects) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  TEmuDevice device;
  TEmuController controller(device);
  TEmuPty pty(device, TEmuOptions{});
  QString error;
  ASSERT_TRUE(pty.Open(error)) << error.toStdString();
  {
    TSessionData d;
    d.mode = pmRead;
    TMainFrm dialog(d);
    // An empty port list, so the combo box holds only what is typed.
    dialog.portLister = [] { return std::vector<TPortCandidate>{}; };
    dialog.RefreshPorts();
    auto* ports = dialog.findChild<QComboBox*>("cbPorts");
    auto* connect = dialog.findChild<QPushButton*>("btnConnect");
    auto* memo = dialog.findChild<QPlainTextEdit*>("memoInfo");
    auto* state = dialog.findChild<QLabel*>("lblState");
    // With an empty port box there is nothing to connect to.
    EXPECT_FALSE(connect->isEnabled());

    const QString plain = home.filePath("plain");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ports->setEditText(plain);
    // Any typed text enables Connect; the path is checked only on the click.
    ASSERT_TRUE(connect->isEnabled());
    connect->click();
    EXPECT_TRUE(memo->toPlainText().contains(plain + " не является последовательным портом")) << memo->toPlainText().toStdString();
    // The refused path leaves the dialog disconnected.
    EXPECT_EQ(state->text(), "Отключено.");

    ports->setEditText(pty.Endpoint());
    connect->click();
    EXPECT_TRUE(test::WaitFor([&] { return state->text() == QStringLiteral("Подключено."); }))
        << memo->toPlainText().toStdString();
    dialog.findChild<QPushButton*>("btnDisconnect")->click();
    test::WaitFor([&] { return state->text() == QStringLiteral("Отключено."); });
  }
  // Read after the dialog is gone: the typed pty path was stored as the port in the temporary
  // config.
  EXPECT_EQ(TProgSettings::Load().portPath, pty.Endpoint());
  qputenv("XDG_CONFIG_HOME", oldHome);
}

}  // namespace
}  // namespace zrx
