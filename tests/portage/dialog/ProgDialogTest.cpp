#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QKeyEvent>

#include "model/Cp1251.h"
#include "portage/ProgDialog.h"

namespace zrx {
namespace {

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
  EXPECT_FALSE(QFile::exists(file));
  CtrlS(dialog);
  EXPECT_EQ(asked, 2);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(Cp1251ToUtf8(bytes.toStdString()), "Получен статус устройства:\r\nУстройство:  ZRX-3");
}

TEST(ProgDialog, ModeShapesTheButtons) {
  TSessionData read;
  read.mode = pmRead;
  TMainFrm r(read);
  EXPECT_EQ(r.findChild<QPushButton*>("btnOperation")->text(), "Читать");
  EXPECT_FALSE(r.findChild<QPushButton*>("btnOperation")->isEnabled());
  EXPECT_EQ(r.findChild<QLabel*>("lblState")->text(), "Отключено.");

  TSessionData sound;
  sound.mode = pmWrite;
  sound.soundDevice = true;
  TMainFrm s(sound);
  s.show();
  EXPECT_FALSE(s.findChild<QPushButton*>("btnJournal")->isVisible());
}

TEST(ProgDialog, JournalButtonSaysTheViewerIsNotThereYet) {
  TSessionData d;
  d.mode = pmJournal;
  TMainFrm dialog(d);
  dialog.findChild<QPushButton*>("btnJournal")->click();
  auto* window = dialog.findChild<QDialog*>("journalWindow");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Журнал событий");
  EXPECT_TRUE(window->findChild<QLabel*>("journalText")->text().contains("ещё недоступен"));
}

}  // namespace
}  // namespace zrx
