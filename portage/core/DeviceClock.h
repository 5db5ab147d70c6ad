#pragma once
// The controller's clock as its frames carry it (commands 0x87 and 0x88), the one-second
// nudge applied to a fresh reading, and the texts of the clock panel.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zrx {

// A wall-clock moment without a time zone, as the controller keeps it.
struct TDeviceTime {
  int year = 2000;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;  // as the device reports it: 0 Monday .. 6 Sunday (other values are invalid)

  bool operator==(const TDeviceTime&) const = default;
};

// Seconds since 1970-01-01 00:00:00 of the same calendar, and back (weekday from the date).
int64_t CivilSeconds(const TDeviceTime& t);
TDeviceTime FromCivilSeconds(int64_t seconds);
// 0 Monday .. 6 Sunday of the date.
int CalendarWeekday(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The seven clock bytes of a reply or a set request: seconds, minutes, hours, weekday
// (0 Monday), day - 1, month - 1, year - 2000. Impossible values give nullopt.
std::optional<TDeviceTime> DecodeDeviceTime(std::span<const uint8_t> bytes);
std::array<uint8_t, 7> EncodeDeviceTime(const TDeviceTime& t);

// A reading 1 or 2 seconds off the PC clock (either way) moves one second towards it, so the
// transfer delay does not show as a difference; zero and larger differences stay as read.
TDeviceTime NudgeTowards(const TDeviceTime& device, int64_t pcSeconds);

// A clock reading kept by the programmer: offset = PC seconds - device seconds.
struct TClockReading {
  int64_t offset = 0;
  int reportedWeekday = 0;
  int64_t readDay = 0;  // device day (days since 1970) at the reading

  static TClockReading Take(const TDeviceTime& device, int64_t pcSeconds);
  // The device time now, "%0.2d:%0.2d:%0.2d  %0.2d.%0.2d.%d (пн)"; the weekday follows the one
  // the device reported, " (д.н. передан неверно)" when it was not 0..6.
  std::string DeviceText(int64_t pcSeconds) const;
  // "1 минута 5 секунд " and whether the difference is small (below 6 seconds).
  std::string DifferenceText() const;
  bool DifferenceSmall() const;
};

// Russian noun form for a count: 1 and 21 "минута", 2..4 "минуты", 5..20 and 11..14 "минут".
const char* RussianPlural(int64_t n, const char* one, const char* few, const char* many);

// "%d %s " per non-zero part (days, hours, minutes, seconds); the seconds are shown alone
// when every part is zero.
std::string DurationWords(int64_t seconds);

// "%0.2d:%0.2d:%0.2d  %0.2d.%0.2d.%d" of a moment.
std::string ClockText(const TDeviceTime& t);

// Short weekday names indexed by the device's weekday (0 Monday): "пн" .. "вс".
const char* WeekdayShortName(int deviceWeekday);

}  // namespace zrx
