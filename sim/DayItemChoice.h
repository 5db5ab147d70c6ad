#pragma once
// Which day-plan item runs at a minute of the day. An absolute item holds from its time; an
// hourly item starts again every hour at its minute. The item whose latest start lies nearest
// before the moment wins; of two starting together the later one in the table. The image keeps
// no hour for an hourly item, so this is all a controller can know, and the model timeline
// applies the same rule to the project's items.

#include <span>

namespace zrx::sim {

struct TDayItemStart {
  int Minute = 0;  // of the day for an absolute item; of the hour for an hourly one
  bool Hourly = false;
};

// Index of the running item; -1 for an empty plan. Before the first start of the day the last
// item of the plan still runs from the day before.
int ChooseDayItem(std::span<const TDayItemStart> items, int minuteOfDay);

}  // namespace zrx::sim
