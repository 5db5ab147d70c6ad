/*
 * Runs a controller image second by second. The constructor loads the records the image audit
 * found, then the phase directory and the year, week and day plans, leaving a message in error_
 * instead of throwing. Start resets the run and enters the start record. Each Tick moves past
 * records whose time is used up and emits the current lamp masks for one second. Advance chooses
 * the next record, and Enter sets the phase, the step and the duration, choosing the cycle from
 * the plan code at the first main phase.
 */
#include "sim/ImageRunner.h"

#include <algorithm>

#include "files/ImageAudit.h"
#include "files/ImageFormat.h"
#include "model/Bcd.h"
#include "model/ByteStream.h"
#include "model/StrFormat.h"

namespace zrx::sim {
namespace {

// Records that run no time one after another before the run is declared stuck: far more than
// any image holds (every record of a 64 KiB image at once).
constexpr int kMaxRecordsWithoutTime = 4096;

// Both nibbles must be 0 to 9: 0x59 passes, 0x5A does not.
bool IsBcd(uint8_t b) { return (b & 0x0F) <= 9 && (b >> 4) <= 9; }

}  // namespace

TImageRunner::TImageRunner(std::span<const uint8_t> image) {
  try {
    Load(image);
  } catch (const EReadError&) {
    // A read error keeps any more specific message that Load or its helpers already set.
    if (error_.empty()) error_ = "Образ обрывается или его ссылки выходят за его пределы";
  }
}

int TImageRunner::IndexOf(uint16_t offset) const {
  const auto it = byOffset_.find(offset);
  return it == byOffset_.end() ? -1 : it->second;
}

void TImageRunner::Load(std::span<const uint8_t> image) {
  // The audit reads the header and every record reachable from the start record, each
  // bounds-checked; what it could not read stays out of the table and stops the run when taken.
  const TImageAudit audit = AuditImage(image);
  if (audit.Records.empty()) {
    // With no records, the audit's first problem, if any, becomes the error.
    error_ = audit.Problems.empty() ? std::string("В образе нет записей") : audit.Problems.front();
    return;
  }
  call2_ = audit.Call2;
  const size_t n = audit.ImageSize;
  for (const TAuditedRecord& a : audit.Records) {
    TRunnerRecord r;
    r.Offset = static_cast<uint16_t>(a.Offset);
    r.Kind = a.Kind;
    r.IsPhase = a.IsPhase;
    r.Number = a.Number;
    r.OnMask = a.OnMask;
    r.SteadyMask = a.SteadyMask;
    r.Duration = a.Duration;
    r.Extras = a.Extras;
    r.Next = a.Next;
    r.AltNext = a.AltNext;
    r.Call1Next = a.Call1Next;
    // Call2Next is kept only when the audit says the image has a second call input. Otherwise it
    // stays kNoOffset, and Advance never takes it.
    r.Call2Next = audit.Call2 ? a.Call2Next : kNoOffset;
    // cycles_ ends as the Extras count of the last phase record read; Enter checks each record's
    // own count when it is entered.
    if (r.IsPhase) cycles_ = static_cast<int>(r.Extras.size());
    byOffset_[r.Offset] = static_cast<int>(records_.size());
    records_.push_back(std::move(r));
  }
  ByteReader header(image);
  start_ = IndexOf(header.U16At(hdr::StartRecord));
  // The start record must exist and be of the start kind, and its Next must reach a record that is
  // then taken as all-red.
  if (start_ < 0 || records_[static_cast<size_t>(start_)].Kind != kRecordStart) {
    error_ = "Стартовая запись не найдена";
    return;
  }
  allRed_ = IndexOf(records_[static_cast<size_t>(start_)].Next);
  if (allRed_ < 0) {
    error_ = "Стартовая запись не ведёт к записи \"все красные\"";
    return;
  }
  firstMain_ = IndexOf(header.U16At(hdr::FirstMainPhase));
  if (firstMain_ < 0 || !records_[static_cast<size_t>(firstMain_)].IsPhase) {
    error_ = "Первая основная фаза не найдена";
    return;
  }
  if (cycles_ < 1) {
    error_ = "Записи фаз не содержат длительностей ни одного цикла";
    return;
  }
  // The directory is read only when the header layout for this size has a phase-directory field
  // and that field is not zero.
  if (const auto layout = ImageHeaderLayoutOfSize(image[hdr::Size])) {
    if (const auto* info = layout->Find(TImageHeaderField::PhaseDirectory))
      if (const uint16_t at = header.U16At(info->Offset)) LoadDirectory(image, at, n);
  }
  // A directory error stops loading before the plans are read.
  if (!error_.empty()) return;
  LoadPlans(image, header.U16At(hdr::YearPlan), n);
  schedule_ = TScheduleBlock(image, n);
}

// For every main-phase record numbered from, follows Next through non-phase records, summing their
// Duration, until a phase is met; it counts only if it is to. Phase 1, then steps of 3 and 4
// seconds, then phase 2 gives 7. The start record ends a chain, and the hop limit ends a loop.
// Equal numbers give 0, and no chain gives nullopt.
std::optional<int> TImageRunner::ChainTransition(int from, int to) const {
  if (from == to) return 0;
  for (const TRunnerRecord& r : records_) {
    if (!r.IsPhase || r.IsDirectoryEntry || r.Number != from) continue;
    int seconds = 0;
    int at = IndexOf(r.Next);
    for (size_t hops = 0; at >= 0 && hops < records_.size(); ++hops) {
      const TRunnerRecord& next = records_[static_cast<size_t>(at)];
      if (next.IsPhase) {
        if (next.Number == to) return seconds;
        break;
      }
      if (next.Kind == kRecordStart) break;
      seconds += next.Duration;
      at = IndexOf(next.Next);
    }
  }
  return std::nullopt;
}

void TImageRunner::LoadDirectory(std::span<const uint8_t> image, size_t at, size_t n) {
  ByteReader r(image.first(n));
  // The entry size depends on whether the second call input exists.
  const size_t entry = call2_ ? kDirectoryEntrySizeCall2 : kDirectoryEntrySize;
  const size_t count = r.U8At(at);
  // The whole directory is checked against n once: a count byte at at, then count entries of size
  // E, needs at + 1 + count × E ≤ n.
  if (at + 1 + count * entry > n) {
    error_ = StrFormat("Каталог фаз @%zu выходит за образ", at);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t e = at + 1 + i * entry;
    TRunnerRecord d;
    // The entry's own position serves as its offset, so transitions can reach it through
    // byOffset_. emplace keeps an existing mapping for the same offset or number.
    d.Offset = static_cast<uint16_t>(e);
    d.Kind = r.U8At(e + 1);
    d.IsPhase = d.IsDirectoryEntry = true;
    // Number is the low six bits of Kind.
    d.Number = d.Kind & 0x3F;
    d.OnMask = r.U32At(e + 2);
    d.SteadyMask = r.U32At(e + 6);
    d.Next = r.U16At(e + 10);
    d.AltNext = r.U16At(e + 12);
    d.Call1Next = r.U16At(e + 14);
    d.Duration = r.U8At(e + 16);
    d.Call2Next = call2_ ? r.U16At(e + 18) : kNoOffset;
    directoryByNumber_.emplace(d.Number, static_cast<int>(records_.size()));
    byOffset_.emplace(d.Offset, static_cast<int>(records_.size()));
    records_.push_back(std::move(d));
  }
}

void TImageRunner::LoadPlans(std::span<const uint8_t> image, size_t year, size_t n) {
  ByteReader r(image.first(n));
  std::unordered_map<size_t, int> weekAt, dayAt;
  auto recordItems = [&](size_t at, size_t itemSize) {
    const size_t size = r.U8At(at);
    // Size bytes minus 3 must split evenly into items, and the record must end within n. Size 9
    // with 3-byte items gives 2 items.
    if (size < 3 || (size - 3) % itemSize != 0 || at + size > n) throw EReadError("plan record");
    return (size - 3) / itemSize;
  };
  auto day = [&](size_t at) {
    // Memoised by offset, so a day plan used by several week items is read once and shares one
    // index.
    if (auto it = dayAt.find(at); it != dayAt.end()) return it->second;
    std::vector<TDayItem> items;
    for (size_t i = 0, count = recordItems(at, 3); i < count; ++i) {
      const uint8_t hour = r.U8At(at + 1 + 3 * i), minute = r.U8At(at + 2 + 3 * i);
      TDayItem item;
      item.Hourly = hour == kHourlyItemHour;
      // The hour must be BCD 0 to 23 unless the item is hourly; the minute must always be BCD 0 to
      // 59.
      if ((!item.Hourly && (!IsBcd(hour) || BcdToByte(hour) > 23)) || !IsBcd(minute) || BcdToByte(minute) > 59) {
        error_ = StrFormat("Суточный план @%zu: неверное время %02X:%02X", at, hour, minute);
        throw EReadError("day plan");
      }
      // Absolute: hour 0x07, minute 0x30 gives 7·60 + 30 = 450. Hourly: the minute of the hour
      // only.
      item.Minute = (item.Hourly ? 0 : BcdToByte(hour) * 60) + BcdToByte(minute);
      item.Code = r.U8At(at + 3 + 3 * i);
      items.push_back(item);
    }
    days_.push_back(std::move(items));
    return dayAt[at] = static_cast<int>(days_.size()) - 1;
  };
  auto week = [&](size_t at) {
    if (auto it = weekAt.find(at); it != weekAt.end()) return it->second;
    std::vector<TWeekItem> items;
    for (size_t i = 0, count = recordItems(at, 3); i < count; ++i)
      items.push_back({r.U8At(at + 1 + 3 * i), day(r.U16At(at + 2 + 3 * i))});
    weeks_.push_back(std::move(items));
    return weekAt[at] = static_cast<int>(weeks_.size()) - 1;
  };
  try {
    for (size_t i = 0, count = recordItems(year, 4); i < count; ++i) {
      const size_t at = year + 1 + 4 * i;
      // A year item is a month byte, a day byte and a two-byte offset of its week plan.
      year_.push_back({r.U8At(at), r.U8At(at + 1), week(r.U16At(at + 2))});
    }
    if (year_.empty()) error_ = "Годовой план пуст";
  } catch (const EReadError&) {
    if (error_.empty()) error_ = StrFormat("Таблицы планов (годовой план @%zu) не читаются", year);
  }
}

int TImageRunner::PlanCode(TSimClock at) {
  const TCalendarMoment m = CalendarOf(at);
  // Packs the date, weekday and minute into one key, so calls within the same minute reuse
  // planCode_.
  const int key = ((m.Month * 32 + m.Day) * 7 + m.Weekday) * 1440 + m.Minute;
  if (key == planMinuteKey_) return planCode_;
  planMinuteKey_ = key;
  // 0 stays the result when a table or plan is empty.
  planCode_ = 0;
  // The last item not after the date; before the first item the year's last one still runs.
  int y = -1;
  for (int i = 0; i < static_cast<int>(year_.size()); ++i) {
    const auto& item = year_[static_cast<size_t>(i)];
    // The last index in table order whose month and day are not after today is kept.
    if (item.Month < m.Month || (item.Month == m.Month && item.Day <= m.Day)) y = i;
  }
  if (y < 0) y = static_cast<int>(year_.size()) - 1;
  if (y < 0) return planCode_;
  const auto& weekItems = weeks_[static_cast<size_t>(year_[static_cast<size_t>(y)].Week)];
  int w = -1;
  for (int i = 0; i < static_cast<int>(weekItems.size()); ++i)
    if (weekItems[static_cast<size_t>(i)].Weekday <= m.Weekday) w = i;
  if (w < 0) w = static_cast<int>(weekItems.size()) - 1;
  if (w < 0) return planCode_;
  const auto& dayItems = days_[static_cast<size_t>(weekItems[static_cast<size_t>(w)].Day)];
  std::vector<TDayItemStart> starts;
  starts.reserve(dayItems.size());
  for (const auto& d : dayItems) starts.push_back({d.Minute, d.Hourly});
  const int d = ChooseDayItem(starts, m.Minute);
  if (d >= 0) planCode_ = dayItems[static_cast<size_t>(d)].Code;
  return planCode_;
}

bool TImageRunner::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

void TImageRunner::Start(TSimClock at) {
  now_ = at;
  stats_ = {};
  calls_[0] = calls_[1] = false;
  requested_ = -1;
  cycle_ = 0;
  mode_ = -1;
  current_ = -1;
  remaining_ = 0;
  // A loading error leaves current_ at -1, so Tick then fails.
  if (error_.empty()) Enter(start_);
}

void TImageRunner::PressCall(int input) {
  // Other input numbers are ignored. A press stays latched until Advance serves it.
  if (input == 1 || input == 2) calls_[input - 1] = true;
}

bool TImageRunner::RequestPhase(int number) {
  const auto it = directoryByNumber_.find(number);
  if (it == directoryByNumber_.end()) return false;
  // The request is taken at the next Advance, ahead of calls and the plan.
  requested_ = it->second;
  return true;
}

bool TImageRunner::Enter(int index) {
  const TRunnerRecord& r = records_[static_cast<size_t>(index)];
  current_ = index;
  inRecord_ = 0;
  // The start record reads the plan code again. The off code darkens its seconds, and only the
  // yellow-blink or off codes become the mode here; a mode change counts only after the first mode
  // is set.
  if (index == start_) {
    phase_ = step_ = 0;
    const int code = PlanCode(now_);
    dark_ = code == kDayCodeOff;
    if ((code == kDayCodeYellowBlink || code == kDayCodeOff) && code != mode_) {
      if (mode_ >= 0) ++stats_.CycleChanges;
      mode_ = code;
    }
    remaining_ = r.Duration;
    return true;
  }
  dark_ = false;
  if (index == allRed_) {
    phase_ = step_ = 0;
    remaining_ = r.Duration;
    return true;
  }
  if (!r.IsPhase) {
    // The step count stops at 255.
    step_ = static_cast<uint8_t>(std::min(step_ + 1, 255));
    // A skipped-step record takes zero seconds in any cycle but index 0.
    const bool skipped = r.Kind == kRecordSkippedStep && cycle_ != 0;
    remaining_ = skipped ? 0 : r.Duration;
    return true;
  }
  // The cycle is chosen only on entering the first main phase, so a plan change takes effect at a
  // cycle boundary. Codes 1 to 253 are taken as cycle numbers, and cycle_ is the code minus 1.
  if (index == firstMain_) {
    const int code = PlanCode(now_);
    if (code >= 1 && code <= 253) {
      if (code > cycles_)
        return Fail(StrFormat("Суточный план выбирает цикл %d, а записи фаз хранят длительности %d циклов", code, cycles_));
      if (code != mode_) {
        if (mode_ >= 0) ++stats_.CycleChanges;
        mode_ = code;
      }
      cycle_ = code - 1;
    }
  }
  ++stats_.PhasesEntered;
  phase_ = r.Number;
  step_ = 0;
  int extra = 0;
  // Directory entries have no Extras; their own duration byte is the whole time.
  if (!r.IsDirectoryEntry) {
    if (static_cast<size_t>(cycle_) >= r.Extras.size())
      return Fail(StrFormat("Запись фазы @%u не хранит длительность цикла %d", r.Offset, cycle_ + 1));
    extra = r.Extras[static_cast<size_t>(cycle_)];
  }
  remaining_ = r.Duration + extra;
  return true;
}

bool TImageRunner::Advance() {
  const TRunnerRecord& r = records_[static_cast<size_t>(current_)];
  uint16_t to = r.Next;
  const char* field = "Next";
  bool chosen = false;
  // A requested phase wins over every other transition and is consumed here.
  if (requested_ >= 0) {
    const int index = requested_;
    requested_ = -1;
    return Enter(index);
  }
  const uint16_t callNext[2] = {r.Call1Next, r.Call2Next};
  for (int k = 0; k < 2 && !chosen; ++k) {
    // A call is passed over when its transition is absent or equals Next; call 1 is tried before
    // call 2.
    if (!calls_[k] || callNext[k] == kNoOffset || callNext[k] == r.Next) continue;
    to = callNext[k];
    field = k == 0 ? "Call1Next" : "Call2Next";
    chosen = true;
    // A call that leads to the all-red record stays latched and is not counted as served.
    if (IndexOf(to) != allRed_) {
      calls_[k] = false;
      ++stats_.CallsServed;
    }
  }
  // Without a call, a yellow-blink or off plan code sends the run to AltNext, which may be
  // kNoOffset and then fails below.
  if (!chosen) {
    const int code = PlanCode(now_);
    if (code == kDayCodeYellowBlink || code == kDayCodeOff) {
      to = r.AltNext;
      field = "AltNext";
    }
  }
  if (to == kNoOffset) return Fail(StrFormat("Запись @%u: переход %s не задан", r.Offset, field));
  const int index = IndexOf(to);
  if (index < 0) return Fail(StrFormat("Запись @%u: переход %s = %u не ведёт к записи", r.Offset, field, to));
  return Enter(index);
}

bool TImageRunner::Tick(TSimSecond& out) {
  if (!error_.empty() || current_ < 0) return Fail("Образ не запущен");
  int idle = 0;
  // Zero-length records are passed through within one tick; the counter stops a loop made only of
  // such records.
  while (remaining_ <= 0) {
    if (++idle > kMaxRecordsWithoutTime)
      return Fail(StrFormat("Записи от @%u следуют друг за другом без длительности: переходы зациклены",
                            records_[static_cast<size_t>(current_)].Offset));
    if (!Advance()) return false;
  }
  const TRunnerRecord& r = records_[static_cast<size_t>(current_)];
  out.Record = r.Offset;
  out.Phase = phase_;
  out.Step = step_;
  // A dark start record emits both masks as zero.
  out.OnMask = dark_ ? 0 : r.OnMask;
  out.SteadyMask = dark_ ? 0 : r.SteadyMask;
  --remaining_;
  ++inRecord_;
  // The clock moves first, so the plan code read at the next Enter sees the new minute.
  now_ += std::chrono::seconds(1);
  ++stats_.Seconds;
  return true;
}

TRunResult TImageRunner::Run(TSimClock from, int seconds, std::span<const TCallRequest> calls) {
  TRunResult result;
  Start(from);
  if (!error_.empty()) {
    result.Error = error_;
    return result;
  }
  std::vector<TCallRequest> sorted(calls.begin(), calls.end());
  // A stable sort keeps calls due in the same second in their given order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Second < b.Second; });
  size_t next = 0;
  result.Seconds.reserve(static_cast<size_t>(std::max(seconds, 0)));
  for (int s = 0; s < seconds; ++s) {
    // Every call due at or before second s is pressed before that second ticks, so a negative
    // second presses at 0.
    for (; next < sorted.size() && sorted[next].Second <= s; ++next) PressCall(sorted[next].Input);
    TSimSecond second;
    if (!Tick(second)) {
      result.Error = StrFormat("Секунда %d (%s): %s", s, SimTimeText(now_).c_str(), error_.c_str());
      break;
    }
    result.Seconds.push_back(second);
  }
  result.Stats = stats_;
  return result;
}

}  // namespace zrx::sim
