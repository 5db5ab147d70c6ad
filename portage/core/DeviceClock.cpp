/*
 * Converts between the device's 7-byte clock and seconds on a proleptic Gregorian calendar without
 * time zones, and renders clock times, differences and weekdays as Russian text. TClockReading
 * keeps one reading as an offset from PC time, so the device clock can be redrawn on each tick
 * from the PC clock without another read. NudgeTowards moves a nearly right clock by one second
 * towards the PC.
 */
#include "portage/core/DeviceClock.h"

#include <cstdlib>

#include "model/StrFormat.h"

namespace zrx {

namespace {

constexpr int64_t kDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counting years from March puts the leap day at the end of the year, e.g. February 2024 counts
  // in year 2023.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, with five months taking 153 days; March 1 is day 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds towards negative infinity, e.g. -1 / 86400 gives -1, so seconds before 1970 fall on the
// previous day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int WeekdayOfDays(int64_t days) {
  // 1970-01-01 was a Thursday (3 when Monday is 0).
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int CalendarWeekday(int year, int month, int day) { return WeekdayOfDays(DaysFromCivil(year, month, day)); }

int64_t CivilSeconds(const TDeviceTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

TDeviceTime FromCivilSeconds(int64_t seconds) {
  const int64_t days = FloorDiv(seconds, kDay);
  const int64_t rest = seconds - days * kDay;
  TDeviceTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  t.weekday = WeekdayOfDays(days);
  return t;
}

std::optional<TDeviceTime> DecodeDeviceTime(std::span<const uint8_t> b) {
  if (b.size() < 7) return std::nullopt;
  TDeviceTime t;
  t.second = b[0];
  t.minute = b[1];
  t.hour = b[2];
  t.weekday = b[3];
  // The device stores day and month counted from 0 and the year as an offset from 2000.
  t.day = b[4] + 1;
  t.month = b[5] + 1;
  t.year = b[6] + 2000;
  // The weekday byte is not checked here; DeviceText marks an out-of-range one instead.
  if (t.second > 59 || t.minute > 59 || t.hour > 23 || t.month > 12 || t.day > DaysInMonth(t.year, t.month))
    return std::nullopt;
  return t;
}

std::array<uint8_t, 7> EncodeDeviceTime(const TDeviceTime& t) {
  return {static_cast<uint8_t>(t.second),    static_cast<uint8_t>(t.minute),    static_cast<uint8_t>(t.hour),
          static_cast<uint8_t>(t.weekday),   static_cast<uint8_t>(t.day - 1),   static_cast<uint8_t>(t.month - 1),
          static_cast<uint8_t>(t.year - 2000)};
}

TDeviceTime NudgeTowards(const TDeviceTime& device, int64_t pcSeconds) {
  const int64_t seconds = CivilSeconds(device);
  const int64_t diff = pcSeconds - seconds;
  // Only differences of 1 or 2 seconds are nudged; an equal or larger difference returns the
  // device time unchanged.
  if (diff == 0 || std::llabs(diff) > 2) return device;
  const int64_t step = diff > 0 ? 1 : -1;
  TDeviceTime moved = FromCivilSeconds(seconds + step);
  // The device's own weekday moves with its date, right or wrong.
  const int64_t dayStep = FloorDiv(seconds + step, kDay) - FloorDiv(seconds, kDay);
  moved.weekday = dayStep == 0 ? device.weekday
                               : (device.weekday >= 0 && device.weekday <= 6
                                      ? static_cast<int>((device.weekday + dayStep + 7) % 7)
                                      : device.weekday);
  return moved;
}

TClockReading TClockReading::Take(const TDeviceTime& device, int64_t pcSeconds) {
  TClockReading r;
  r.offset = pcSeconds - CivilSeconds(device);
  r.reportedWeekday = device.weekday;
  r.readDay = FloorDiv(CivilSeconds(device), kDay);
  return r;
}

std::string TClockReading::DeviceText(int64_t pcSeconds) const {
  // The device time now is the PC time minus the stored offset, so the shown clock keeps running
  // between reads.
  const int64_t deviceSeconds = pcSeconds - offset;
  const TDeviceTime t = FromCivilSeconds(deviceSeconds);
  std::string text = ClockText(t);
  if (reportedWeekday < 0 || reportedWeekday > 6) return text + " (д.н. передан неверно)";
  const int64_t days = FloorDiv(deviceSeconds, kDay) - readDay;
  // The weekday advances by the days passed since the reading, starting from the device's own
  // weekday rather than the calendar's.
  const int weekday = static_cast<int>(((reportedWeekday + days) % 7 + 7) % 7);
  return text + " (" + WeekdayShortName(weekday) + ")";
}

std::string TClockReading::DifferenceText() const { return DurationWords(std::llabs(offset)); }
bool TClockReading::DifferenceSmall() const { return std::llabs(offset) < 6; }

const char* RussianPlural(int64_t n, const char* one, const char* few, const char* many) {
  n = std::llabs(n);
  const int64_t lastTwo = n % 100;
  const int64_t last = n % 10;
  // The numbers 11 to 14 take the many form whatever their last digit, e.g. 12 минут but 22
  // минуты.
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  if (last >= 2 && last <= 4) return few;
  return many;
}

std::string DurationWords(int64_t seconds) {
  seconds = std::llabs(seconds);
  const int64_t days = seconds / kDay;
  const int64_t hours = seconds % kDay / 3600;
  const int64_t minutes = seconds % 3600 / 60;
  const int64_t secs = seconds % 60;
  std::string text;
  auto part = [&](int64_t n, const char* one, const char* few, const char* many) {
    text += StrFormat("%lld %s ", static_cast<long long>(n), RussianPlural(n, one, few, many));
  };
  if (days) part(days, "день", "дня", "дней");
  if (hours) part(hours, "час", "часа", "часов");
  if (minutes) part(minutes, "минута", "минуты", "минут");
  // Zero seconds appear only when no other part does, so 0 reads "0 секунд " and 3600 reads "1 час
  // "; each part ends with a space.
  if (secs || text.empty()) part(secs, "секунда", "секунды", "секунд");
  return text;
}

std::string ClockText(const TDeviceTime& t) {
  return StrFormat("%.2d:%.2d:%.2d  %.2d.%.2d.%d", t.hour, t.minute, t.second, t.day, t.month, t.year);
}

const char* WeekdayShortName(int deviceWeekday) {
  static constexpr const char* kNames[] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
  return deviceWeekday >= 0 && deviceWeekday <= 6 ? kNames[deviceWeekday] : "";
}

}  // namespace zrx
