/*
 * Converts between the simulator's clock, which counts whole seconds, and text, and splits a
 * moment into the calendar parts the plans choose by.
 */
#include "sim/SimTypes.h"

#include <cstdio>

namespace zrx::sim {

std::optional<TSimClock> ParseSimTime(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string t(text);
  const int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // Five conversions means no seconds were given and six means they were; a seventh is a character
  // after the seconds and is refused.
  if (n != 5 && n != 6) return std::nullopt;
  // Text after the minutes also stops sscanf at five conversions, so anything past the 16
  // characters of "YYYY-MM-DD HH:MM" is refused here.
  if (n == 5 && t.size() > 16) return std::nullopt;
  using namespace std::chrono;
  const year_month_day day{year{y}, month{static_cast<unsigned>(mo)}, std::chrono::day{static_cast<unsigned>(d)}};
  // ok() rejects days beyond the month's length, such as day 31 in a 30-day month.
  if (!day.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return sys_days(day) + hours(h) + minutes(mi) + seconds(s);
}

std::string SimTimeText(TSimClock t) {
  using namespace std::chrono;
  const auto days = floor<std::chrono::days>(t);
  const year_month_day ymd(days);
  const hh_mm_ss hms(t - days);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return text;
}

TCalendarMoment CalendarOf(TSimClock t) {
  using namespace std::chrono;
  const auto days = floor<std::chrono::days>(t);
  const year_month_day ymd(days);
  TCalendarMoment m;
  m.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  m.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // The ISO encoding runs from 1 for Monday to 7 for Sunday; subtracting one gives 0..6.
  m.Weekday = static_cast<int>(weekday(days).iso_encoding()) - 1;
  // Minutes since midnight, truncated, so 07:30:59 gives 450.
  m.Minute = static_cast<int>(duration_cast<minutes>(t - days).count());
  return m;
}

}  // namespace zrx::sim
