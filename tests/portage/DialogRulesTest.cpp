/*
 * Checks the rules that decide which dialog controls are enabled from the link state, and which
 * texts and optional controls each mode and connection gets. ControlsFor maps a TControlState to
 * four enable flags. ModeTexts is looked up by mode, and OptionalControlsFor by a number, a flag
 * and the connection type.
 */
#include <gtest/gtest.h>

#include "portage/core/DialogRules.h"
#include "portage/core/ProgSession.h"

namespace zrx {
namespace {

TEST(DialogRules, ControlsFollowTheLink) {
  struct TCase {
    TControlState state;
    TControls expected;
  };
  // Connection and connect are open only while closed, and connect needs ports listed unless the
  // fifth flag is off. Disconnect is open while connected or active. Operation is open only when
  // active with the second flag set and the third and fourth clear, and nothing is open while
  // closing.
  const TCase cases[] = {
      {{lsClosed, false, false, false, true, true}, {true, true, false, false}},
      {{lsClosed, false, false, false, true, false}, {true, false, false, false}},  // no ports listed
      {{lsClosed, false, false, false, false, false}, {true, true, false, false}},  // Ethernet page
      {{lsConnected, false, false, false, true, true}, {false, false, true, false}},
      {{lsActive, false, true, false, true, true}, {false, false, true, false}},    // entering programming mode
      {{lsActive, true, true, false, true, true}, {false, false, true, false}},     // a task runs
      {{lsActive, true, false, false, true, true}, {false, false, true, true}},
      {{lsActive, true, false, true, true, true}, {false, false, true, false}},     // leaving
      {{lsClosing, true, false, true, true, true}, {false, false, false, false}},
  };
  // The row index is printed on failure so the failing row can be found in the table.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TControls c = ControlsFor(cases[i].state);
    EXPECT_EQ(c.connection, cases[i].expected.connection) << i;
    EXPECT_EQ(c.connect, cases[i].expected.connect) << i;
    EXPECT_EQ(c.disconnect, cases[i].expected.disconnect) << i;
    EXPECT_EQ(c.operation, cases[i].expected.operation) << i;
  }
}

TEST(DialogRules, TextsAndOptionsPerMode) {
  EXPECT_EQ(ModeTexts(pmWrite).operation, "Программировать");
  EXPECT_EQ(ModeTexts(pmSpeechRead).operation, "Читать");
  EXPECT_EQ(ModeTexts(pmJournal).journal, "Журнал событий");
  EXPECT_EQ(ModeTexts(pmCrashList).journal, "Журнал аварий");
  // The 14/true case on serial gets forced speed and EEPROM-only but no journal button, and gets a
  // radio address only on the radio link. The 0/false case gets the journal button alone.
  const auto speechSerial = OptionalControlsFor(14, true, ctSerial);
  EXPECT_TRUE(speechSerial.forcedSpeed);
  EXPECT_FALSE(speechSerial.radioAddress);
  EXPECT_TRUE(speechSerial.eepromOnly);
  EXPECT_FALSE(speechSerial.journalButton);
  EXPECT_TRUE(OptionalControlsFor(14, true, ctRadio).radioAddress);
  const auto controller = OptionalControlsFor(0, false, ctSerial);
  EXPECT_FALSE(controller.forcedSpeed || controller.radioAddress || controller.eepromOnly);
  EXPECT_TRUE(controller.journalButton);
}

}  // namespace
}  // namespace zrx
