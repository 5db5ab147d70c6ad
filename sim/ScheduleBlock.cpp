/*
 * Reads the schedule block that may follow an image. It has a head giving its size, the year plan
 * offset and the cycle index offset, then year, week and day tables that point at each other by
 * offset down to cycle records, and a closing sum byte. Each table is read once per offset and
 * stored by index, so shared plans share one entry. CycleAt walks the same chain for a moment:
 * year item, week item, day item, cycle. Any fault leaves an error text and empty tables.
 */
#include "sim/ScheduleBlock.h"

#include <algorithm>
#include <unordered_map>

#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/StrFormat.h"
#include "sim/DayItemChoice.h"

namespace zrx::sim {
namespace {

constexpr size_t kHeadSize = 8;

}  // namespace

TScheduleBlock::TScheduleBlock(std::span<const uint8_t> bytes, size_t imageSize) {
  // The block starts at the image size rounded up to 16, e.g. 100 → 112 and 112 → 112.
  const size_t at = imageSize + (16 - imageSize % 16) % 16;
  if (imageSize > bytes.size() || at >= bytes.size()) return;
  // The ordinary form pads with 0xFF and appends nothing after it.
  if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), [](uint8_t b) { return b == 0xFF; }))
    return;
  present_ = true;
  try {
    Read(bytes.subspan(at));
  } catch (const EReadError&) {
    // A message set by Read before throwing is kept; only an unexplained read error gets this
    // generic one.
    if (error_.empty()) error_ = "Блок расписания обрывается или его ссылки выходят за его пределы";
  }
  if (!error_.empty()) {
    // Clearing on any error leaves Cycles empty and makes CycleAt return -1, since year_ is empty.
    year_.clear(), weeks_.clear(), days_.clear(), cycles_.clear();
  }
}

void TScheduleBlock::Read(std::span<const uint8_t> bytes) {
  ByteReader head(bytes);
  const size_t size = head.U16At(0);
  // The size is the head's first 16-bit word and includes the sum byte, so it must exceed the
  // 8-byte head and fit in the bytes given.
  if (size < kHeadSize + 1 || size > bytes.size()) {
    error_ = StrFormat("Блок расписания: неверный размер %zu", size);
    return;
  }
  const std::span<const uint8_t> block = bytes.first(size);
  // The last byte must equal the 8-bit sum of all the bytes before it.
  if (ByteSum8(block.first(size - 1)) != block[size - 1]) {
    error_ = "Блок расписания: неверная контрольная сумма";
    return;
  }
  // Offsets count from the block's start; the checksum byte is no table's.
  ByteReader r(block.first(size - 1));
  // Maps from table offset to vector index, so a record reached by several paths is read only
  // once.
  std::unordered_map<size_t, int> weekAt, dayAt, cycleAt;
  auto cycle = [&](size_t at) {
    if (auto it = cycleAt.find(at); it != cycleAt.end()) return it->second;
    TScheduleCycle c;
    c.Index = r.U8At(at);
    c.Length = r.U8At(at + 1);
    const size_t count = r.U8At(at + 2);
    for (size_t i = 0; i < count; ++i) {
      const TScheduleItem item{r.U8At(at + 3 + 2 * i), r.U8At(at + 4 + 2 * i)};
      // A start must lie below the cycle length; the only exception is start 0 in a cycle of
      // length 0. With length 60, start 59 passes and start 60 fails.
      if (item.Start >= c.Length && !(c.Length == 0 && item.Start == 0)) {
        error_ = StrFormat("Блок расписания: цикл @%zu: момент %d вне длины цикла %d", at, item.Start, c.Length);
        throw EReadError("schedule cycle");
      }
      c.Items.push_back(item);
    }
    cycles_.push_back(std::move(c));
    return cycleAt[at] = static_cast<int>(cycles_.size()) - 1;
  };
  auto day = [&](size_t at) {
    if (auto it = dayAt.find(at); it != dayAt.end()) return it->second;
    std::vector<TDayItem> items;
    for (size_t i = 0, count = r.U8At(at); i < count; ++i) {
      const size_t e = at + 1 + 4 * i;
      // Day entries are 4 bytes: hour, minute and the 16-bit offset of their cycle; the time is
      // kept as minutes of the day, so 7:30 gives 450.
      const int hour = r.U8At(e), minute = r.U8At(e + 1);
      if (hour > 23 || minute > 59) {
        error_ = StrFormat("Блок расписания: суточный план @%zu: неверное время %d:%d", at, hour, minute);
        throw EReadError("schedule day");
      }
      items.push_back({hour * 60 + minute, cycle(r.U16At(e + 2))});
    }
    days_.push_back(std::move(items));
    return dayAt[at] = static_cast<int>(days_.size()) - 1;
  };
  auto week = [&](size_t at) {
    if (auto it = weekAt.find(at); it != weekAt.end()) return it->second;
    std::vector<TWeekItem> items;
    for (size_t i = 0, count = r.U8At(at); i < count; ++i)
      items.push_back({r.U8At(at + 1 + 3 * i), day(r.U16At(at + 2 + 3 * i))});
    weeks_.push_back(std::move(items));
    return weekAt[at] = static_cast<int>(weeks_.size()) - 1;
  };
  const size_t year = r.U16At(4);
  for (size_t i = 0, count = r.U8At(year); i < count; ++i) {
    const size_t e = year + 1 + 4 * i;
    // Year entries are 4 bytes: zero-based day, zero-based month, then a week plan offset; day and
    // month are stored plus one.
    year_.push_back({r.U8At(e + 1) + 1, r.U8At(e) + 1, week(r.U16At(e + 2))});
  }
  // Cycle records no day plan reaches are still the controller's: read them through the index.
  const size_t index = r.U16At(6);
  // Records already reached from the year plan come back from cycleAt and are not added twice.
  for (size_t i = 0, count = r.U8At(index); i < count; ++i) cycle(r.U16At(index + 1 + 2 * i));
  if (year_.empty()) error_ = "Блок расписания: годовой план пуст";
}

int TScheduleBlock::CycleAt(TSimClock at) const {
  const TCalendarMoment m = CalendarOf(at);
  // As with the ordinary tables: the last item not after the moment, else the last one.
  int y = -1;
  for (int i = 0; i < static_cast<int>(year_.size()); ++i) {
    const auto& item = year_[static_cast<size_t>(i)];
    // The last item in stored order whose month and day are not after the moment wins; when every
    // item lies after it, the last item is used.
    if (item.Month < m.Month || (item.Month == m.Month && item.Day <= m.Day)) y = i;
  }
  if (y < 0) y = static_cast<int>(year_.size()) - 1;
  if (y < 0) return -1;
  const auto& weekItems = weeks_[static_cast<size_t>(year_[static_cast<size_t>(y)].Week)];
  int w = -1;
  for (int i = 0; i < static_cast<int>(weekItems.size()); ++i)
    if (weekItems[static_cast<size_t>(i)].Weekday <= m.Weekday) w = i;
  if (w < 0) w = static_cast<int>(weekItems.size()) - 1;
  if (w < 0) return -1;
  const auto& dayItems = days_[static_cast<size_t>(weekItems[static_cast<size_t>(w)].Day)];
  std::vector<TDayItemStart> starts;
  starts.reserve(dayItems.size());
  for (const auto& d : dayItems) starts.push_back({d.Minute, false});
  // The choice of day item is delegated with every start flagged false; the chosen index maps back
  // to its cycle record.
  const int d = ChooseDayItem(starts, m.Minute);
  return d < 0 ? -1 : dayItems[static_cast<size_t>(d)].Cycle;
}

}  // namespace zrx::sim
