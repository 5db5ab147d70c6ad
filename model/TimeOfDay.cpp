/*
 * Converts between minute counts and date-time fractions of a day.
 */
#include "model/TimeOfDay.h"

#include <cmath>

#include "model/StrFormat.h"

namespace zrx {

// %.2d pads to two digits, so 390 becomes "06:30".
std::string TimeToText(uint16_t t) { return StrFormat("%.2d:%.2d", HoursOf(t), MinutesOf(t)); }

double MinutesToDateTime(uint16_t t) { return HoursOf(t) / 24.0 + MinutesOf(t) / 1440.0; }

uint16_t DateTimeToMinutes(double x) {
  if (!std::isfinite(x)) return 0;
  constexpr double msPerDay = 86400000.0;
  // Only the distance from the whole day counts, so a negative date still yields its time as a
  // positive fraction.
  const double fraction = std::fabs(x - std::trunc(x));
  auto ms = static_cast<int64_t>(std::llround(fraction * msPerDay));
  if (ms >= static_cast<int64_t>(msPerDay)) ms = 0;  // 23:59:59.9995 rounds into the next day
  // Whole minutes only: 23400000 ms gives 390.
  return static_cast<uint16_t>(ms / 60000);
}

}  // namespace zrx
