#pragma once
// Day, week and year plans: the calendar by which the controller chooses its work cycle.
// Each plan is a linked object whose items hold a start value (time of day, weekday, date)
// and point at what they select; an item holds from its start up to the next item's start,
// and the first item of every plan starts at the lowest value, so every moment resolves.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Errors.h"
#include "model/LinkedObject.h"
#include "model/SafeObjList.h"
#include "model/WorkCycles.h"

namespace zrx {

class TProject;
class TZRXModel;

inline constexpr std::string_view NewDayPlanName = "Новый суточный план";
inline constexpr std::string_view NewWeekPlanName = "Новый недельный план";
// Weekdays as the plans show them, 0 = Monday.
inline constexpr std::array<std::string_view, 7> WeekdayNames{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

// Editor limits (the model's own limits come from the controller model).
inline constexpr int MaxDayPlanEntries = 84;
inline constexpr int MaxYearPlanEntries = 63;

// Year-plan dates are whole-day date values (days since 30 December 1899) in the leap year 2000.
inline constexpr int YearStart = 36526;  // 1 January 2000
inline constexpr int YearEnd = 36891;    // 31 December 2000
// The date value of a day of 2000; month 1..12, day 1..31. Throws EModelError for a day 2000 lacks.
int YearDate(int month, int day);
// Month (1..12) and day (1..31) of a date value, taken modulo the year 2000.
std::chrono::month_day MonthDayOf(int date);

// ---- Day plans ----

class TDayPlanItem : public TLinkedObjItem {
 public:
  static constexpr size_t DataSize() { return 2; }
  TDayPlanItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}

  // Minutes of the day, 0 to 1439.
  uint16_t Time() const { return Value<uint16_t>(); }
  // Throws EModelError("Invalid time value.") above 1439 (or below 0); nothing is stored then.
  void SetTime(int minutes);
  TCycle* Cycle() const { return static_cast<TCycle*>(Link()); }
  void SetCycle(TCycle* cycle) { SetLink(cycle); }
  // A relative (hourly) item runs every hour at its minute; it keeps its full time only
  // for its place in the list.
  bool IsAbsolute() const { return absolute_; }
  void SetAbsolute(bool absolute) { absolute_ = absolute; }
  int Minute() const { return Time() % 60; }
  // "07:30", or "#05" for an hourly item.
  std::string TimeText() const;

  void CopyFrom(const TLinkedObjItem& source) override;

 private:
  bool absolute_ = true;
};

class TDayPlan : public TLinkedObject {
 public:
  // One item 00:00 → offCycle, which also serves inserts into an emptied plan.
  TDayPlan(std::string name, TCycle* offCycle);

  TDayPlanItem* Item(int index) const { return ItemAs<TDayPlanItem>(index); }
  int MinTimeOf(int index) const;
  int MaxTimeOf(int index) const;
  bool CanInsertAfter(int index) const override;
  // The new item, or none when no time is left after item `index`.
  TDayPlanItem* InsertAfter(int index);
  // Appends an item (as the project loader does); none when it would not lie after the last.
  TDayPlanItem* Append(int minutes, TCycle* cycle, bool absolute = true);
  // Deletes an item but keeps the plan whole: the only item stays, and when the first item
  // goes the next one takes over from 00:00.
  bool DeleteEntry(int index);

  int RelativeItemCount() const;
  void MakeAllAbsolute();
  // Index of the item in force at a minute of the day (hourly items included); -1 when empty.
  int ItemAt(int minute) const;
  TCycle* CycleAt(int minute) const;

 private:
  TCycle* offCycle_;
};

// Time of a new item between two others: an hour later when there is room, else a minute.
int NewTimeBetween(int a, int b);

// ---- Week plans ----

class TWeekPlanItem : public TLinkedObjItem {
 public:
  static constexpr size_t DataSize() { return 1; }
  TWeekPlanItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}

  // 0 = Monday … 6 = Sunday.
  int Weekday() const { return Value<uint8_t>(); }
  void SetWeekday(int day);
  TDayPlan* DayPlan() const { return static_cast<TDayPlan*>(Link()); }
  void SetDayPlan(TDayPlan* plan) { SetLink(plan); }
};

class TWeekPlan : public TLinkedObject {
 public:
  // One item Monday → the first of the project's day plans (also used by inserts into an
  // emptied plan).
  TWeekPlan(std::string name, const TSafeObjList<TDayPlan>& dayPlans);

  TWeekPlanItem* Item(int index) const { return ItemAs<TWeekPlanItem>(index); }
  int FirstDayOf(int index) const;
  int LastDayOf(int index) const;
  bool CanInsertAfter(int index) const override;
  TWeekPlanItem* InsertAfter(int index);
  TWeekPlanItem* Append(int weekday, TDayPlan* plan);
  bool DeleteEntry(int index);
  int ItemAt(int weekday) const;
  TDayPlan* DayPlanAt(int weekday) const;

 private:
  const TSafeObjList<TDayPlan>& dayPlans_;
};

// ---- Year plan ----

class TYearPlanItem : public TLinkedObjItem {
 public:
  static constexpr size_t DataSize() { return 8; }
  TYearPlanItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}

  // Whole-day date value.
  int Date() const;
  // Keeps the whole-day part.
  void SetDate(double date);
  TWeekPlan* WeekPlan() const { return static_cast<TWeekPlan*>(Link()); }
  void SetWeekPlan(TWeekPlan* plan) { SetLink(plan); }
  // "dd.mm"
  std::string DateText() const;
};

class TYearPlan : public TLinkedObject {
 public:
  // One item 1 January → the first of the project's week plans.
  explicit TYearPlan(const TSafeObjList<TWeekPlan>& weekPlans);

  TYearPlanItem* Item(int index) const { return ItemAs<TYearPlanItem>(index); }
  int FirstDateOf(int index) const;
  int LastDateOf(int index) const;
  bool CanInsertAfter(int index) const override;
  TYearPlanItem* InsertAfter(int index);
  TYearPlanItem* Append(int date, TWeekPlan* plan);
  bool DeleteEntry(int index);
  int ItemAt(int date) const;
  TWeekPlan* WeekPlanAt(int date) const;

 private:
  const TSafeObjList<TWeekPlan>& weekPlans_;
};

// ---- The project's plans ----

// Day plans, week plans and the year plan of a project. Items point at cycles of the
// TWorkCycles given here, which must outlive this object.
class TPlans {
 public:
  // Starts with the defaults of a new project.
  explicit TPlans(TWorkCycles& cycles);
  ~TPlans();
  TPlans(const TPlans&) = delete;
  TPlans& operator=(const TPlans&) = delete;

  TWorkCycles& Cycles() const { return cycles_; }

  TSafeObjList<TDayPlan>& DayPlans() { return dayPlans_; }
  const TSafeObjList<TDayPlan>& DayPlans() const { return dayPlans_; }
  TSafeObjList<TWeekPlan>& WeekPlans() { return weekPlans_; }
  const TSafeObjList<TWeekPlan>& WeekPlans() const { return weekPlans_; }
  TYearPlan& YearPlan() { return *yearPlan_; }
  const TYearPlan& YearPlan() const { return *yearPlan_; }

  // One day plan "Новый суточный план" (00:00 → ОС), one week plan (Monday → it) and a
  // year plan with one item (1 January → that week plan).
  void Reset();

  TDayPlan* NewDayPlan();
  // Refused (false) for the last remaining plan and for a plan a week plan still uses.
  bool DeleteDayPlan(int index);
  // Leaves one new plan; week-plan items that pointed at the old ones move to it.
  void ClearDayPlans();
  int DayPlanIndex(const TDayPlan* plan) const { return dayPlans_.IndexOf(plan); }
  void MakeAllAbsolute();
  int RelativeItemCount() const;

  TWeekPlan* NewWeekPlan();
  bool DeleteWeekPlan(int index);
  void ClearWeekPlans();
  int WeekPlanIndex(const TWeekPlan* plan) const { return weekPlans_.IndexOf(plan); }

  // A fresh year plan: one item 1 January → the first week plan.
  void ResetYearPlan();

  // Some day-plan item points at the cycle.
  bool IsUsedInDayPlans(const TCycle* cycle) const;
  // Some day-plan item points at something other than ОС.
  bool DayPlansUseWorkCycles() const;
  // Re-points or removes every day-plan item that uses the cycle, plan by plan from the last
  // item backwards: a lone item goes to ОС, others are deleted.
  void ReleaseCycle(const TCycle* cycle);

 private:
  TWorkCycles& cycles_;
  // Destroyed in reverse order: year plan, week plans, day plans, each before what it points at.
  TSafeObjList<TDayPlan> dayPlans_;
  TSafeObjList<TWeekPlan> weekPlans_;
  std::unique_ptr<TYearPlan> yearPlan_;
};

// ---- What the plan editors may do (model: the first controller's, none without one) ----

// A new entry after `entry`: fewer than 84 entries, fewer than the model allows, and room.
bool CanAddDayPlanEntry(const TDayPlan& plan, int entry, const TZRXModel* model);
// A new week plan: without a controller, or when the model has the year plan.
bool CanAddWeekPlan(const TZRXModel* model);
// A new year-plan entry: fewer than 63 entries, a model with the year plan allowing more
// than there are (or no controller), and room after the entry.
bool CanAddYearPlanEntry(const TYearPlan& plan, int entry, const TZRXModel* model);
// Hourly entries may be made: the model supports relative times (or there is no controller)
// and the extended year plan is off.
bool RelativeTimesAllowed(const TProject& project);

// ---- Meaning of the plans ----

// What the controller runs at one moment, and which entries chose it.
struct TPlanChoice {
  int YearItem = -1;
  TWeekPlan* WeekPlan = nullptr;
  int WeekItem = -1;
  TDayPlan* DayPlan = nullptr;
  int DayItem = -1;
  TCycle* Cycle = nullptr;  // none only for a plan chain broken by hand
};

// date: a date value of 2000 (the year plan's calendar); weekday 0 = Monday; minute 0..1439.
TPlanChoice ResolvePlans(const TPlans& plans, int date2000, int weekday, int minute);
// A real calendar day: its month and day select the year-plan item, its own weekday the
// week-plan item.
TPlanChoice ResolvePlans(const TPlans& plans, std::chrono::year_month_day day, int minute);

}  // namespace zrx
