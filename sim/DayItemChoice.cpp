/*
 * Scans the items once, takes each one's latest start not after the minute, and keeps the
 * greatest; >= lets the later item win a tie.
 */
#include "sim/DayItemChoice.h"

namespace zrx::sim {

int ChooseDayItem(std::span<const TDayItemStart> items, int minuteOfDay) {
  int best = -1, bestStart = -1;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const TDayItemStart& item = items[static_cast<size_t>(i)];
    int start = -1;
    if (!item.Hourly) {
      if (item.Minute <= minuteOfDay) start = item.Minute;
    } else {
      // Hourly item at minute 15, minuteOfDay 610: 600 + 15 = 615 is after 610, so the start is
      // 555.
      const int m = item.Minute % 60;
      start = (minuteOfDay / 60) * 60 + m;
      if (start > minuteOfDay) start -= 60;
    }
    if (start >= 0 && start >= bestStart) {
      best = i;
      bestStart = start;
    }
  }
  if (best < 0 && !items.empty()) best = static_cast<int>(items.size()) - 1;
  return best;
}

}  // namespace zrx::sim
