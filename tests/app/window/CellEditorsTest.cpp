// The period editor and the spin cell editor on their own.

#include "app/ui/IntCellEditor.h"
#include "app/ui/TimePeriodEdit.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Each case expects the largest unit dividing the minutes evenly, the count in that unit, and a
// maximum of 65535 minutes divided by the unit's minutes, rounded down. For example, 1440 gives 1
// in unit 2 with maximum 45, and 120 gives 2 in unit 1 with maximum 1092.
TEST(TimePeriodEdit, PicksTheLargestUnitAndReinterpretsOnUnitChange) {
  TimePeriodEdit edit;
  const struct {
    int minutes, count, unit, maximum;
  } cases[] = {{1440, 1, 2, 45}, {120, 2, 1, 1092}, {0, 0, 2, 45}, {11, 11, 0, 65535}, {20160, 2, 3, 6}};
  for (const auto& c : cases) {
    edit.setValue(c.minutes);
    EXPECT_EQ(edit.count()->value(), c.count) << c.minutes;
    EXPECT_EQ(edit.unit()->currentIndex(), c.unit) << c.minutes;
    EXPECT_EQ(edit.count()->maximum(), c.maximum) << c.minutes;
    EXPECT_EQ(edit.value(), c.minutes);
  }
  EXPECT_EQ(edit.unit()->itemText(0), "минут");
  edit.setValue(120);  // 2 hours
  int reported = -1;
  QObject::connect(&edit, &TimePeriodEdit::valueChanged, [&](int v) { reported = v; });
  // The count 2 is kept and read in the new unit: 2 days are 2880 minutes, and valueChanged
  // reports that value.
  edit.unit()->setCurrentIndex(2);  // 2 days
  EXPECT_EQ(edit.value(), 2880);
  EXPECT_EQ(reported, 2880);
}

// The first callback fills the range, step, suffix and start value. Up steps 40 to 45, and Escape
// ends the edit without committing. Return commits 45, and each of the two endings emits finished.
TEST(IntCellEditor, SetUpByOneCallbackCommittedByAnotherOnEnter) {
  int committed = -1, finished = 0;
  IntCellEditor spin(
      [](IntEditSetup& s) {
        s.minimum = 0;
        s.maximum = 200;
        s.step = 5;
        s.suffix = QStringLiteral(" %");
        s.value = 40;
      },
      [&](int v) { committed = v; });
  QObject::connect(&spin, &IntCellEditor::finished, [&] { ++finished; });
  EXPECT_EQ(spin.maximum(), 200);
  EXPECT_EQ(spin.singleStep(), 5);
  EXPECT_EQ(spin.value(), 40);
  QTest::keyClick(&spin, Qt::Key_Up);
  QTest::keyClick(&spin, Qt::Key_Escape);
  EXPECT_EQ(committed, -1) << "Escape ends without storing";
  QTest::keyClick(&spin, Qt::Key_Return);
  EXPECT_EQ(committed, 45);
  EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace zrx
