/*
 * Checks the device clock helpers: stepping a device time one second towards the PC time, decoding
 * and encoding the seven-byte clock record, Russian plural and duration wording, and the reading
 * that pairs a device time with a PC time. Cases are built with At, which takes the weekday from
 * the calendar. Each record therefore starts consistent unless a test overwrites the weekday on
 * purpose.
 */
#include <gtest/gtest.h>

#include "portage/core/DeviceClock.h"

namespace zrx {
namespace {

// Builds a device time whose weekday comes from CalendarWeekday, so a case needs only the civil
// date and time.
TDeviceTime At(int y, int mo, int d, int h, int mi, int s) {
  TDeviceTime t{y, mo, d, h, mi, s, CalendarWeekday(y, mo, d)};
  return t;
}

// One nudge case: the device time, the PC time given as a signed offset in seconds from it, and
// the time NudgeTowards should return.
struct TNudgeCase {
  const char* what;
  TDeviceTime device;
  int64_t pcMinusDevice;
  TDeviceTime expected;
};

// Lets gtest name each parameterised case by its description instead of printing the struct's raw
// bytes.
void PrintTo(const TNudgeCase& c, std::ostream* os) { *os << c.what; }

class DeviceClockNudge : public ::testing::TestWithParam<TNudgeCase> {};

TEST_P(DeviceClockNudge, MovesOneSecondTowardsThePc) {
  const auto& c = GetParam();
  // The PC time is the device's civil seconds plus the offset, so each case states only the
  // difference.
  const TDeviceTime got = NudgeTowards(c.device, CivilSeconds(c.device) + c.pcMinusDevice);
  EXPECT_EQ(got, c.expected) << c.what << ": got " << ClockText(got) << " wd " << got.weekday;
}

// Offsets of +1, +2 and -2 give a single one-second step, while 0 and +3 keep the time unchanged.
// The other rows check that the step carries across minute, day, month and year borders: 29
// February 2024 is reached, but 2023 and 2100 go straight to 1 March.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceClockNudge,
    ::testing::Values(
        TNudgeCase{"1 s behind", At(2024, 5, 10, 12, 0, 0), 1, At(2024, 5, 10, 12, 0, 1)},
        TNudgeCase{"2 s ahead", At(2024, 5, 10, 12, 0, 0), -2, At(2024, 5, 10, 11, 59, 59)},
        TNudgeCase{"3 s behind kept", At(2024, 5, 10, 12, 0, 0), 3, At(2024, 5, 10, 12, 0, 0)},
        TNudgeCase{"equal kept", At(2024, 5, 10, 12, 0, 0), 0, At(2024, 5, 10, 12, 0, 0)},
        TNudgeCase{"year end", At(2023, 12, 31, 23, 59, 59), 2, At(2024, 1, 1, 0, 0, 0)},
        TNudgeCase{"back over new year", At(2024, 1, 1, 0, 0, 0), -1, At(2023, 12, 31, 23, 59, 59)},
        TNudgeCase{"leap February", At(2024, 2, 28, 23, 59, 59), 1, At(2024, 2, 29, 0, 0, 0)},
        TNudgeCase{"common February", At(2023, 2, 28, 23, 59, 59), 1, At(2023, 3, 1, 0, 0, 0)},
        TNudgeCase{"century not leap", At(2100, 2, 28, 23, 59, 59), 1, At(2100, 3, 1, 0, 0, 0)},
        TNudgeCase{"back into April 30", At(2024, 5, 1, 0, 0, 0), -2, At(2024, 4, 30, 23, 59, 59)}));

// When the step crosses midnight, the weekday advances from the device's own value (2 becomes 3)
// rather than being recomputed from the new date.
TEST(DeviceClock, NudgeCarriesTheDevicesOwnWeekday) {
  TDeviceTime t = At(2024, 5, 10, 23, 59, 59);
  t.weekday = 2;  // the device is wrong about the weekday; the nudge does not correct it
  const TDeviceTime got = NudgeTowards(t, CivilSeconds(t) + 1);
  EXPECT_EQ(got.day, 11);
  EXPECT_EQ(got.weekday, 3);
}

TEST(DeviceClock, DecodeRejectsImpossibleValues) {
  // The expected record shows day and month arriving one lower than the calendar values (28 and 1
  // decode to 29 and 2) and the year as an offset (24 decodes to 2024).
  const uint8_t good[] = {59, 59, 23, 6, 28, 1, 24};  // 29.02.2024 23:59:59
  const auto t = DecodeDeviceTime(good);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t, (TDeviceTime{2024, 2, 29, 23, 59, 59, 6}));
  // Encoding the decoded record must give back the same seven bytes.
  EXPECT_EQ(EncodeDeviceTime(*t), (std::array<uint8_t, 7>{59, 59, 23, 6, 28, 1, 24}));

  // Each record breaks exactly one limit, and all of them must be refused.
  const std::array<uint8_t, 7> bad[] = {
      {60, 0, 0, 0, 0, 0, 24}, {0, 60, 0, 0, 0, 0, 24}, {0, 0, 24, 0, 0, 0, 24},
      {0, 0, 0, 0, 28, 1, 23},  // 29.02.2023
      {0, 0, 0, 0, 30, 3, 24},  // 31.04
      {0, 0, 0, 0, 0, 12, 24},  // month 13
  };
  for (const auto& b : bad) EXPECT_FALSE(DecodeDeviceTime(b)) << int(b[0]) << " " << int(b[4]) << " " << int(b[5]);
  // A span one byte short of the seven-byte record is refused even though its six bytes are valid.
  EXPECT_FALSE(DecodeDeviceTime(std::span<const uint8_t>(good, 6)));
}

TEST(DeviceClock, RussianPluralForms) {
  struct TCase {
    int64_t n;
    const char* form;
  };
  // The cases cover the forms for 1, for 2–4 and for 5 and up, the 11–14 exception, and 0. They
  // also show that only the last two digits count: 21 and 101 take the singular, 111 the plural of
  // many.
  for (const TCase& c : {TCase{1, "минута"}, TCase{2, "минуты"}, TCase{4, "минуты"}, TCase{5, "минут"},
                         TCase{11, "минут"}, TCase{12, "минут"}, TCase{14, "минут"}, TCase{21, "минута"},
                         TCase{22, "минуты"}, TCase{111, "минут"}, TCase{101, "минута"}, TCase{0, "минут"}})
    EXPECT_STREQ(RussianPlural(c.n, "минута", "минуты", "минут"), c.form) << c.n;
}

TEST(DeviceClock, DurationWordsOmitZeroParts) {
  // Zero still prints as seconds. Otherwise zero units are dropped, each part ends with a space,
  // and a negative duration is worded by its magnitude.
  EXPECT_EQ(DurationWords(0), "0 секунд ");
  EXPECT_EQ(DurationWords(1), "1 секунда ");
  EXPECT_EQ(DurationWords(60), "1 минута ");
  EXPECT_EQ(DurationWords(3 * 3600 + 22), "3 часа 22 секунды ");
  EXPECT_EQ(DurationWords(-(86400 * 5 + 3600 + 11 * 60)), "5 дней 1 час 11 минут ");
  EXPECT_EQ(DurationWords(86400 * 21), "21 день ");
}

TEST(DeviceClock, ReadingShowsDeviceTimeAndWeekday) {
  TDeviceTime device = At(2024, 12, 31, 23, 59, 58);  // Tuesday
  const int64_t pc = CivilSeconds(device) + 7;
  const auto reading = TClockReading::Take(device, pc);
  EXPECT_EQ(reading.offset, 7);
  EXPECT_FALSE(reading.DifferenceSmall());
  EXPECT_EQ(reading.DifferenceText(), "7 секунд ");
  // DeviceText is given a PC time and shows the device time advanced by the same amount: two
  // seconds past 23:59:58 rolls into the new year with the next weekday.
  EXPECT_EQ(reading.DeviceText(pc), "23:59:58  31.12.2024 (вт)");
  EXPECT_EQ(reading.DeviceText(pc + 2), "00:00:00  01.01.2025 (ср)");

  // A weekday outside the valid range is shown as a note that the weekday was transmitted wrongly,
  // in place of the abbreviation.
  device.weekday = 9;
  EXPECT_EQ(TClockReading::Take(device, pc).DeviceText(pc), "23:59:58  31.12.2024 (д.н. передан неверно)");
  // A device 5 s ahead of the PC counts as a small difference, while the 7 s above does not.
  EXPECT_TRUE(TClockReading::Take(device, CivilSeconds(device) - 5).DifferenceSmall());
}

}  // namespace
}  // namespace zrx
