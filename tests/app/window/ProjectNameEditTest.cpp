#include "app/core/ProjectSession.h"
#include "app/ui/ControllersPage.h"
#include "tests/app/FakeDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Key presses carrying each character as text, as a keyboard layout would send them.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// The object's name takes only what its field in the project file can hold: a character
// outside Windows-1251 is refused as it is typed or pasted, and the project never sees it.
TEST(ProjectNameEdit, RefusesTextTheFileCannotHold) {
  ProjectSession session;
  test::FakeDialogs dialogs;
  ControllersPage page(session, dialogs);
  auto* edit = page.findChild<QLineEdit*>(QStringLiteral("edtProjectName"));
  ASSERT_NE(edit, nullptr);
  edit->clear();
  Type(edit, QStringLiteral("Ақтөбе → юг"));
  EXPECT_EQ(edit->text(), QStringLiteral("Атбе  юг"));
  EXPECT_EQ(session.projectName(), QStringLiteral("Атбе  юг"));
  edit->insert(QStringLiteral("Е\u0301"));  // as a paste: refused whole
  EXPECT_EQ(edit->text(), QStringLiteral("Атбе  юг"));
  edit->insert(QStringLiteral(" №5"));
  EXPECT_EQ(session.projectName(), QStringLiteral("Атбе  юг №5"));
}

}  // namespace
}  // namespace zrx
