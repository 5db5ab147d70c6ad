/*
 * Checks the small model helpers: BCD conversion, minute-of-day text and fractional-day
 * conversion, bit operations that ignore positions past the type's width, hex dumps, message
 * punctuation, and the fixed name tables and state predicates.
 */
#include <gtest/gtest.h>

#include "model/Tprom.h"
#include "model/ZRXTypes.h"
#include "model/ZRXUtils.h"

namespace zrx {
namespace {

TEST(Utils, Bcd) {
  EXPECT_EQ(BcdToByte(0x59), 59);
  EXPECT_EQ(ByteToBcd(59), 0x59);
  for (int v = 0; v < 100; ++v) EXPECT_EQ(BcdToByte(ByteToBcd(static_cast<uint8_t>(v))), v);
}

// Times are fractions of a day: 390 min is 390 / 1440 = 0.2708333. DateTimeToMinutes ignores the
// whole-day part, so adding a whole number of days gives back the same minutes.
TEST(Utils, TimeOfDay) {
  struct Case {
    uint16_t minutes;
    const char* text;
  };
  for (const auto& c : {Case{0, "00:00"}, Case{390, "06:30"}, Case{1439, "23:59"}, Case{61, "01:01"}}) {
    EXPECT_EQ(TimeToText(c.minutes), c.text);
    EXPECT_EQ(DateTimeToMinutes(MinutesToDateTime(c.minutes)), c.minutes) << c.text;
    // Plans keep whole dates in front of the time; a relative day-plan time adds 1.0.
    EXPECT_EQ(DateTimeToMinutes(36526.0 + MinutesToDateTime(c.minutes)), c.minutes) << c.text;
  }
  EXPECT_NEAR(MinutesToDateTime(390), 0.2708333, 1e-7);
  EXPECT_EQ(DateTimeToMinutes(0.27083333333), 390);  // rounded to milliseconds, not cut to 06:29
  EXPECT_EQ(HoursOf(1439), 23);
  EXPECT_EQ(MinutesOf(1439), 59);
}

// A bit index at or past the width of the type tests false, and set or clear leaves the value
// unchanged instead of shifting out of range.
TEST(Utils, BitsBeyondTheWidth) {
  EXPECT_TRUE(TestBit<uint8_t>(0x80, 7));
  EXPECT_FALSE(TestBit<uint8_t>(0xFF, 8));
  EXPECT_FALSE(TestBit<uint16_t>(0xFFFF, 16));
  EXPECT_TRUE(TestBit<uint32_t>(0x80000000u, 31));
  EXPECT_FALSE(TestBit<uint32_t>(0xFFFFFFFFu, 32));
  EXPECT_EQ(SetBit<uint16_t>(0, 15), 0x8000);
  EXPECT_EQ(SetBit<uint8_t>(1, 8), 1);
  EXPECT_EQ(ClearBit<uint32_t>(0xFFFFFFFFu, 0), 0xFFFFFFFEu);
  EXPECT_EQ(ClearBit<uint8_t>(0xFF, 9), 0xFF);
}

// Each byte becomes two lowercase hex digits and a space, the last included, and an empty span
// gives an empty string.
TEST(Utils, HexDump) {
  const uint8_t bytes[] = {0x00, 0x0A, 0xFF};
  EXPECT_EQ(HexDump(bytes), "00 0a ff ");
  EXPECT_EQ(HexDump({}), "");
}

// A period is appended unless the text is empty or already ends in '.', '?' or '!'; a trailing
// digit still gets one.
TEST(Utils, MessageCompletion) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const auto& c : {Case{"Файл не найден", "Файл не найден."}, Case{"Сохранить изменения?", "Сохранить изменения?"},
                        Case{"Внимание!", "Внимание!"}, Case{"Готово.", "Готово."}, Case{"", ""},
                        Case{"Номер 5", "Номер 5."}}) {
    EXPECT_EQ(CompleteMessage(c.in), c.out);
  }
}

// TpromName gives an empty string for a state number it has no name for, here 12.
TEST(Utils, TpromNamesAndConstants) {
  EXPECT_EQ(TpromName(tpGreen), "Зеленый");
  EXPECT_EQ(TpromName(tpRedYellow), "Красный с желтым");
  EXPECT_EQ(TpromName(tpStopped), "ОС (отключенное состояние)");
  EXPECT_EQ(TpromName(12), "");
  EXPECT_EQ(SlotLetters[osLower], "н");
  EXPECT_EQ(WeekdayShortNames[6], "Вс");
  EXPECT_TRUE(IsGreenState(psGreenBlink));
  EXPECT_FALSE(IsGreenState(psYellow));
}

}  // namespace
}  // namespace zrx
