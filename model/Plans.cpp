/*
 * Defines a three-layer schedule. A year plan maps dates to week plans, a week plan maps weekdays
 * to day plans, and a day plan maps times to cycles; ResolvePlans walks this chain for one moment.
 * Each plan keeps its items in increasing key order, with the first key at the start (midnight,
 * weekday 0, YearStart). An item covers everything up to the next item's key, so deleting the
 * first item moves its successor to the start. TPlans owns all plans, deletes a plan only while
 * nothing references it, and when a layer is cleared it points every item of the layer above at
 * one fresh plan.
 */
#include "model/Plans.h"

#include <algorithm>
#include <cmath>

#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/ZRXModel.h"
#include "model/ZRXTypes.h"

namespace zrx {

namespace {

// Date values count days from 30 December 1899; the system clock's from 1 January 1970.
constexpr int kUnixEpochDate = 25569;

}  // namespace

// Dates always fall in the leap year 2000, so 29 February is valid. E.g. 1 January gives 10957
// days since 1970, plus 25569 = 36526. A month outside 1 to 12, a day below 1 or an impossible
// pair such as 30 February throws.
int YearDate(int month, int day) {
  using namespace std::chrono;
  const year_month_day ymd{year{2000}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  if (month < 1 || month > 12 || day < 1 || !ymd.ok()) throw EModelError("Invalid date value.");
  return static_cast<int>(sys_days(ymd).time_since_epoch().count()) + kUnixEpochDate;
}

std::chrono::month_day MonthDayOf(int date) {
  using namespace std::chrono;
  // Inverse of YearDate: the year is discarded, and only month and day are kept.
  const year_month_day ymd{sys_days(days(date - kUnixEpochDate))};
  return ymd.month() / ymd.day();
}

// ---- Day plans ----

void TDayPlanItem::SetTime(int minutes) {
  if (minutes < 0 || minutes > MaxDayTime) throw EModelError("Invalid time value.");
  SetValue<uint16_t>(static_cast<uint16_t>(minutes));
}

std::string TDayPlanItem::TimeText() const {
  // Absolute items print hh:mm, e.g. 615 → "10:15". Hourly items print # followed by their minute.
  return absolute_ ? StrFormat("%.2d:%.2d", Time() / 60, Time() % 60) : StrFormat("#%.2d", Minute());
}

void TDayPlanItem::CopyFrom(const TLinkedObjItem& source) {
  TLinkedObjItem::CopyFrom(source);
  // The absolute flag is copied only when the source is also a day-plan item.
  if (const auto* other = dynamic_cast<const TDayPlanItem*>(&source)) absolute_ = other->absolute_;
}

TDayPlan::TDayPlan(std::string name, TCycle* offCycle)
    : TLinkedObject(std::move(name), TLinkedItemClass::Of<TDayPlanItem>()), offCycle_(offCycle) {
  // A new day plan starts with one midnight item that runs the off cycle.
  const uint16_t midnight = 0;
  TLinkedObject::InsertItem(0, &midnight, offCycle_);
}

// An item's allowed window lies MinTimeStep inside its neighbours. The first item is bounded below
// by 0 and the last item above by MaxDayTime.
int TDayPlan::MinTimeOf(int index) const { return index <= 0 ? 0 : Item(index - 1)->Time() + MinTimeStep; }

int TDayPlan::MaxTimeOf(int index) const {
  return index >= Count() - 1 ? MaxDayTime : Item(index + 1)->Time() - MinTimeStep;
}

bool TDayPlan::CanInsertAfter(int index) const {
  if (index < 0) return false;
  if (Count() == 0) return true;
  if (index >= Count()) return false;
  const int t = Item(index)->Time();
  if (index == Count() - 1) return t < MaxDayTime;
  // Between two items, room exists only when the gap exceeds MinTimeStep, so a new time can sit
  // strictly between them.
  return Item(index + 1)->Time() - t > MinTimeStep;
}

// Tries a + DefaultTimeStep, then a + MinTimeStep, and returns a itself when neither fits below b.
int NewTimeBetween(int a, int b) {
  if (b - a > DefaultTimeStep) return a + DefaultTimeStep;
  if (b - a > MinTimeStep) return a + MinTimeStep;
  return a;
}

TDayPlanItem* TDayPlan::InsertAfter(int index) {
  if (Count() == 0) {
    const uint16_t midnight = 0;
    return static_cast<TDayPlanItem*>(TLinkedObject::InsertItem(0, &midnight, offCycle_));
  }
  if (!CanInsertAfter(index)) return nullptr;
  const TDayPlanItem* prev = Item(index);
  const bool last = index == Count() - 1;
  int t = NewTimeBetween(prev->Time(), last ? MaxDayTime : Item(index + 1)->Time());
  // After the last item 23:59 itself is free, unlike the time of a following item.
  if (t == prev->Time()) t = prev->Time() + MinTimeStep;
  const auto time = static_cast<uint16_t>(t);
  // The new item inherits the previous item's cycle.
  return static_cast<TDayPlanItem*>(TLinkedObject::InsertItem(index, &time, prev->Cycle()));
}

TDayPlanItem* TDayPlan::Append(int minutes, TCycle* cycle, bool absolute) {
  if (minutes < 0 || minutes > MaxDayTime) return nullptr;
  // Only strictly increasing times are accepted, the first being 0; anything else returns null.
  if (Count() == 0 ? minutes != 0 : minutes <= LastItem()->Value<uint16_t>()) return nullptr;
  const auto time = static_cast<uint16_t>(minutes);
  auto* item = static_cast<TDayPlanItem*>(TLinkedObject::InsertItem(std::max(Count() - 1, 0), &time, cycle));
  if (item) item->SetAbsolute(absolute);
  return item;
}

bool TDayPlan::DeleteEntry(int index) {
  // The last remaining item cannot be removed. Removing the first moves its successor to midnight,
  // so the day still starts at 0.
  if (Count() < 2 || index < 0 || index >= Count()) return false;
  DeleteItem(index);
  if (index == 0) Item(0)->SetTime(0);
  return true;
}

int TDayPlan::RelativeItemCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Item(i)->IsAbsolute() ? 0 : 1;
  return n;
}

void TDayPlan::MakeAllAbsolute() {
  for (int i = 0; i < Count(); ++i) Item(i)->SetAbsolute(true);
}

int TDayPlan::ItemAt(int minute) const {
  // Every item fires: an absolute one at its time, an hourly one at its minute of every
  // hour. The latest firing at or before the minute wins; on a tie the later item, as the
  // controller works through its list in order.
  int best = -1, bestAt = -1;
  for (int i = 0; i < Count(); ++i) {
    const TDayPlanItem* item = Item(i);
    int at = -1;
    if (item->IsAbsolute()) {
      if (item->Time() <= minute) at = item->Time();
    } else if (minute >= item->Minute()) {
      // The latest time at or before minute with the item's minute of the hour. E.g. minute 125
      // and item minute 10 give 125 − (115 % 60) = 70, i.e. 01:10.
      at = minute - (minute - item->Minute()) % 60;
    }
    // >= makes a later item win ties. The result is -1 when no item has fired yet.
    if (at >= 0 && at >= bestAt) best = i, bestAt = at;
  }
  return best;
}

TCycle* TDayPlan::CycleAt(int minute) const {
  const int i = ItemAt(minute);
  return i < 0 ? nullptr : Item(i)->Cycle();
}

// ---- Week plans ----

void TWeekPlanItem::SetWeekday(int day) {
  if (day < 0 || day > 6) throw EModelError("Invalid weekday value.");
  SetValue<uint8_t>(static_cast<uint8_t>(day));
}

TWeekPlan::TWeekPlan(std::string name, const TSafeObjList<TDayPlan>& dayPlans)
    : TLinkedObject(std::move(name), TLinkedItemClass::Of<TWeekPlanItem>()), dayPlans_(dayPlans) {
  // A new week plan starts with one weekday-0 item holding the first day plan.
  InsertAfter(0);
}

int TWeekPlan::FirstDayOf(int index) const { return index <= 0 ? 0 : Item(index - 1)->Weekday() + 1; }

// An item covers the weekdays up to the day before the next item, or through 6 for the last item.
int TWeekPlan::LastDayOf(int index) const { return index >= Count() - 1 ? 6 : Item(index + 1)->Weekday() - 1; }

bool TWeekPlan::CanInsertAfter(int index) const {
  if (Count() == 0) return true;
  if (index < 0 || index >= Count()) return false;
  // Insertion needs the item's range to span more than one day.
  return Item(index)->Weekday() != LastDayOf(index);
}

TWeekPlanItem* TWeekPlan::InsertAfter(int index) {
  if (Count() == 0) {
    const uint8_t monday = 0;
    return static_cast<TWeekPlanItem*>(TLinkedObject::InsertItem(0, &monday, dayPlans_.First()));
  }
  // At most 7 items, one per weekday. The new item starts the day after its predecessor and shares
  // its day plan.
  if (Count() >= 7 || !CanInsertAfter(index)) return nullptr;
  const TWeekPlanItem* prev = Item(index);
  const auto day = static_cast<uint8_t>(prev->Weekday() + 1);
  return static_cast<TWeekPlanItem*>(TLinkedObject::InsertItem(index, &day, prev->DayPlan()));
}

TWeekPlanItem* TWeekPlan::Append(int weekday, TDayPlan* plan) {
  if (weekday < 0 || weekday > 6) return nullptr;
  // Weekdays must strictly increase, starting at 0.
  if (Count() == 0 ? weekday != 0 : weekday <= Item(Count() - 1)->Weekday()) return nullptr;
  const auto day = static_cast<uint8_t>(weekday);
  return static_cast<TWeekPlanItem*>(TLinkedObject::InsertItem(std::max(Count() - 1, 0), &day, plan));
}

bool TWeekPlan::DeleteEntry(int index) {
  if (Count() < 2 || index < 0 || index >= Count()) return false;
  DeleteItem(index);
  // The successor of a deleted first item becomes weekday 0.
  if (index == 0) Item(0)->SetWeekday(0);
  return true;
}

int TWeekPlan::ItemAt(int weekday) const {
  int best = -1;
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Weekday() <= weekday) best = i;
  return best;
}

TDayPlan* TWeekPlan::DayPlanAt(int weekday) const {
  const int i = ItemAt(weekday);
  return i < 0 ? nullptr : Item(i)->DayPlan();
}

// ---- Year plan ----

int TYearPlanItem::Date() const { return static_cast<int>(std::trunc(Value<double>())); }

// Fractions of a day are dropped on store, and again when Date reads the value.
void TYearPlanItem::SetDate(double date) { SetValue<double>(std::trunc(date)); }

std::string TYearPlanItem::DateText() const {
  const auto md = MonthDayOf(Date());
  // Prints day.month, e.g. 5 March → "05.03".
  return StrFormat("%.2u.%.2u", static_cast<unsigned>(md.day()), static_cast<unsigned>(md.month()));
}

TYearPlan::TYearPlan(const TSafeObjList<TWeekPlan>& weekPlans)
    : TLinkedObject(std::string(), TLinkedItemClass::Of<TYearPlanItem>()), weekPlans_(weekPlans) {
  // The year plan starts with one item at YearStart holding the first week plan.
  InsertAfter(0);
}

int TYearPlan::FirstDateOf(int index) const { return index <= 0 ? YearStart : Item(index - 1)->Date() + 1; }

int TYearPlan::LastDateOf(int index) const { return index >= Count() - 1 ? YearEnd : Item(index + 1)->Date() - 1; }

bool TYearPlan::CanInsertAfter(int index) const {
  if (Count() == 0) return true;
  if (index < 0 || index >= Count()) return false;
  return Item(index)->Date() != LastDateOf(index);
}

TYearPlanItem* TYearPlan::InsertAfter(int index) {
  if (Count() == 0) {
    const double start = YearStart;
    return static_cast<TYearPlanItem*>(TLinkedObject::InsertItem(0, &start, weekPlans_.First()));
  }
  // At most YearEnd − YearStart items. The new item starts the day after its predecessor and
  // shares its week plan.
  if (Count() >= YearEnd - YearStart || !CanInsertAfter(index)) return nullptr;
  const TYearPlanItem* prev = Item(index);
  const double date = prev->Date() + 1;
  return static_cast<TYearPlanItem*>(TLinkedObject::InsertItem(index, &date, prev->WeekPlan()));
}

TYearPlanItem* TYearPlan::Append(int date, TWeekPlan* plan) {
  if (date < YearStart || date > YearEnd) return nullptr;
  // Dates must strictly increase within YearStart to YearEnd, the first being YearStart.
  if (Count() == 0 ? date != YearStart : date <= Item(Count() - 1)->Date()) return nullptr;
  const double value = date;
  return static_cast<TYearPlanItem*>(TLinkedObject::InsertItem(std::max(Count() - 1, 0), &value, plan));
}

bool TYearPlan::DeleteEntry(int index) {
  if (Count() < 2 || index < 0 || index >= Count()) return false;
  DeleteItem(index);
  // The successor of a deleted first item becomes YearStart.
  if (index == 0) Item(0)->SetDate(YearStart);
  return true;
}

int TYearPlan::ItemAt(int date) const {
  int best = -1;
  // Returns the last item whose date is not after the given date, or -1.
  for (int i = 0; i < Count(); ++i)
    if (Item(i)->Date() <= date) best = i;
  return best;
}

TWeekPlan* TYearPlan::WeekPlanAt(int date) const {
  const int i = ItemAt(date);
  return i < 0 ? nullptr : Item(i)->WeekPlan();
}

// ---- The project's plans ----

TPlans::TPlans(TWorkCycles& cycles) : cycles_(cycles) { Reset(); }

TPlans::~TPlans() {
  // Each plan releases its use of what it points at, so the users go first.
  yearPlan_.reset();
  weekPlans_.Clear();
  dayPlans_.Clear();
}

void TPlans::Reset() {
  // Teardown runs from the top layer down. Rebuilding runs from the bottom up, since each new
  // plan's first item points at the first plan of the layer below.
  yearPlan_.reset();
  weekPlans_.Clear();
  dayPlans_.Clear();
  NewDayPlan();
  NewWeekPlan();
  ResetYearPlan();
}

TDayPlan* TPlans::NewDayPlan() {
  return dayPlans_.New<TDayPlan>(std::string(NewDayPlanName), cycles_.OffCycle());
}

bool TPlans::DeleteDayPlan(int index) {
  // At least one day plan always remains.
  if (dayPlans_.Count() < 2 || index < 0 || index >= dayPlans_.Count()) return false;
  // A week-plan item would be left pointing at a freed plan.
  if (dayPlans_[index]->RefCount() > 0) return false;
  dayPlans_.Delete(index);
  return true;
}

void TPlans::ClearDayPlans() {
  std::vector<TWeekPlanItem*> users;
  for (TWeekPlan* week : weekPlans_)
    for (int i = 0; i < week->Count(); ++i) users.push_back(week->Item(i));
  // Week items are detached first, so clearing leaves no references to freed day plans. Afterwards
  // all of them point at one fresh day plan.
  for (TWeekPlanItem* item : users) item->SetDayPlan(nullptr);
  dayPlans_.Clear();
  TDayPlan* fresh = NewDayPlan();
  for (TWeekPlanItem* item : users) item->SetDayPlan(fresh);
}

void TPlans::MakeAllAbsolute() {
  for (TDayPlan* plan : dayPlans_) plan->MakeAllAbsolute();
}

int TPlans::RelativeItemCount() const {
  int n = 0;
  for (const TDayPlan* plan : dayPlans_) n += plan->RelativeItemCount();
  return n;
}

TWeekPlan* TPlans::NewWeekPlan() {
  return weekPlans_.New<TWeekPlan>(std::string(NewWeekPlanName), dayPlans_);
}

bool TPlans::DeleteWeekPlan(int index) {
  if (weekPlans_.Count() < 2 || index < 0 || index >= weekPlans_.Count()) return false;
  // A week plan still referenced by year-plan items stays.
  if (weekPlans_[index]->RefCount() > 0) return false;
  weekPlans_.Delete(index);
  return true;
}

void TPlans::ClearWeekPlans() {
  std::vector<TYearPlanItem*> users;
  if (yearPlan_)
    for (int i = 0; i < yearPlan_->Count(); ++i) users.push_back(yearPlan_->Item(i));
  // Year items are detached before the week plans are freed, then repointed to one fresh week
  // plan.
  for (TYearPlanItem* item : users) item->SetWeekPlan(nullptr);
  weekPlans_.Clear();
  TWeekPlan* fresh = NewWeekPlan();
  for (TYearPlanItem* item : users) item->SetWeekPlan(fresh);
}

void TPlans::ResetYearPlan() {
  // The old plan is destroyed, releasing its week-plan uses, before the new one takes its own.
  yearPlan_.reset();
  yearPlan_ = std::make_unique<TYearPlan>(weekPlans_);
}

bool TPlans::IsUsedInDayPlans(const TCycle* cycle) const {
  for (const TDayPlan* plan : dayPlans_)
    for (int i = 0; i < plan->Count(); ++i)
      if (plan->Item(i)->Cycle() == cycle) return true;
  return false;
}

bool TPlans::DayPlansUseWorkCycles() const {
  for (const TDayPlan* plan : dayPlans_)
    for (int i = 0; i < plan->Count(); ++i)
      if (plan->Item(i)->Cycle() != cycles_.OffCycle()) return true;
  return false;
}

void TPlans::ReleaseCycle(const TCycle* cycle) {
  for (TDayPlan* plan : dayPlans_)
    for (int i = plan->Count() - 1; i >= 0; --i) {
      if (plan->Item(i)->Cycle() != cycle) continue;
      if (plan->Count() < 2)
        plan->Item(i)->SetCycle(cycles_.OffCycle());
      else
        plan->DeleteEntry(i);
    }
}

// ---- What the plan editors may do ----

bool CanAddDayPlanEntry(const TDayPlan& plan, int entry, const TZRXModel* model) {
  // Two caps apply: the global MaxDayPlanEntries and, when a model is given, that model's own item
  // limit. After that there must be room in time.
  if (plan.Count() >= MaxDayPlanEntries) return false;
  if (model && plan.Count() >= model->MaxDayplanItemsCount) return false;
  return plan.CanInsertAfter(entry);
}

// Without a model, week plans can always be added.
bool CanAddWeekPlan(const TZRXModel* model) { return !model || model->HasFlag(mfYearPlan); }

bool CanAddYearPlanEntry(const TYearPlan& plan, int entry, const TZRXModel* model) {
  if (plan.Count() >= MaxYearPlanEntries) return false;
  // With a model, year-plan entries also need the mfYearPlan flag and must stay below the model's
  // item limit.
  if (model && (!model->HasFlag(mfYearPlan) || model->MaxYearplanItemsCount <= plan.Count())) return false;
  return plan.CanInsertAfter(entry);
}

bool RelativeTimesAllowed(const TProject& project) {
  // The extended year-plan option forbids hourly items. Otherwise the first controller's model
  // decides, and a project with no controller allows them.
  if (project.HasOption(poExtendedYearPlan)) return false;
  const TController* first = project.FirstController();
  return !first || first->Model().HasFlag(mfRelativeDayPlan);
}

// ---- Meaning of the plans ----

TPlanChoice ResolvePlans(const TPlans& plans, int date2000, int weekday, int minute) {
  // Each step fills one more field. The first missing item or null plan stops the walk, leaving
  // the later fields as TPlanChoice initialises them.
  TPlanChoice c;
  const TYearPlan& year = plans.YearPlan();
  c.YearItem = year.ItemAt(date2000);
  if (c.YearItem < 0) return c;
  c.WeekPlan = year.Item(c.YearItem)->WeekPlan();
  if (!c.WeekPlan) return c;
  c.WeekItem = c.WeekPlan->ItemAt(weekday);
  if (c.WeekItem < 0) return c;
  c.DayPlan = c.WeekPlan->Item(c.WeekItem)->DayPlan();
  if (!c.DayPlan) return c;
  c.DayItem = c.DayPlan->ItemAt(minute);
  if (c.DayItem < 0) return c;
  c.Cycle = c.DayPlan->Item(c.DayItem)->Cycle();
  return c;
}

TPlanChoice ResolvePlans(const TPlans& plans, std::chrono::year_month_day day, int minute) {
  using namespace std::chrono;
  // iso_encoding gives 1 for Monday through 7 for Sunday, so weekday runs 0 (Monday) to 6
  // (Sunday).
  const int weekday = static_cast<int>(std::chrono::weekday(sys_days(day)).iso_encoding()) - 1;
  // Only month and day are used, mapped into the year-2000 dates the year plan stores.
  const int date = YearDate(static_cast<int>(static_cast<unsigned>(day.month())),
                            static_cast<int>(static_cast<unsigned>(day.day())));
  return ResolvePlans(plans, date, weekday, minute);
}

}  // namespace zrx
