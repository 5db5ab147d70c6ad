/*
 * Implements the checked operations of TIntList. Mutators check the index, then the Min..Max
 * range, then the duplicate rule, before they touch the vector. When Sorted is set, Add places
 * each value in order and Put re-sorts. Insert and Move throw on a sorted list, and Exchange
 * throws there unless the two values are equal. Assign copies the limits and flags along with the
 * values, so the copy keeps the same rules.
 */
#include "model/IntList.h"

#include <algorithm>

#include "model/StrFormat.h"

namespace zrx {

void TIntList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EListError(StrFormat("List index out of bounds (%d)", index));
}

void TIntList::CheckRange(int32_t value) const {
  if (value < min_ || value > max_) throw EIntegerListError("Value out of range [min, max]");
}

bool TIntList::DuplicateAllowed(int32_t value) const {
  // Any value passes when duplicates are accepted or the value is absent; otherwise dupIgnore
  // drops it silently and dupError throws.
  if (duplicates_ == dupAccept || IndexOf(value) < 0) return true;
  if (duplicates_ == dupError) throw EIntegerListError("Integer list duplicates error");
  return false;
}

int32_t TIntList::Get(int index) const {
  CheckIndex(index);
  return values_[static_cast<size_t>(index)];
}

void TIntList::Put(int index, int32_t value) {
  CheckIndex(index);
  CheckRange(value);
  // Writing the value already held is a no-op, so a value is never rejected as a duplicate of
  // itself.
  if (values_[static_cast<size_t>(index)] == value) return;
  if (!DuplicateAllowed(value)) return;
  values_[static_cast<size_t>(index)] = value;
  // After a re-sort the index may no longer hold the value; the stable sort keeps equal values in
  // their order.
  if (sorted_) Sort();
}

int TIntList::Add(int32_t value) {
  CheckRange(value);
  // A dropped duplicate reports where the existing copy is.
  if (!DuplicateAllowed(value)) return IndexOf(value);
  if (!sorted_) {
    values_.push_back(value);
    return Count() - 1;
  }
  // After the last value not greater than the new one, so equal values keep their order.
  int index = Count();
  while (index > 0 && values_[static_cast<size_t>(index - 1)] > value) --index;
  // With [1,3,3,5] and 3 added, index walks from 4 to 3 and stops because values[2] is not greater
  // than 3, giving [1,3,3,3,5].
  values_.insert(values_.begin() + index, value);
  return index;
}

void TIntList::AddList(const TIntList& other) {
  const std::vector<int32_t> values = other.values_;  // other may be this list
  for (int32_t v : values) Add(v);
}

void TIntList::Delete(int index) {
  CheckIndex(index);
  values_.erase(values_.begin() + index);
}

bool TIntList::Find(int32_t value, int& index) const {
  // Scans backwards, so index ends at the last match; on a miss the loop leaves index at -1.
  for (index = Count() - 1; index >= 0; --index)
    if (values_[static_cast<size_t>(index)] == value) return true;
  return false;
}

void TIntList::Exchange(int i, int j) {
  CheckIndex(i);
  CheckIndex(j);
  int32_t& a = values_[static_cast<size_t>(i)];
  int32_t& b = values_[static_cast<size_t>(j)];
  // Equal values need no swap, so this returns before the sorted check.
  if (a == b) return;
  if (sorted_) throw EIntegerListError("Can't exchange items in sorted list");
  std::swap(a, b);
}

int TIntList::IndexOf(int32_t value) const {
  auto it = std::find(values_.begin(), values_.end(), value);
  return it == values_.end() ? -1 : static_cast<int>(it - values_.begin());
}

void TIntList::Insert(int index, int32_t value) {
  if (sorted_) throw EIntegerListError("Can't insert item in sorted list");
  // Index may equal Count, which appends.
  if (index < 0 || index > Count()) throw EListError(StrFormat("List index out of bounds (%d)", index));
  CheckRange(value);
  if (!DuplicateAllowed(value)) return;
  values_.insert(values_.begin() + index, value);
}

void TIntList::Move(int from, int to) {
  if (sorted_) throw EIntegerListError("Can't move item in sorted list");
  CheckIndex(from);
  CheckIndex(to);
  const int32_t value = values_[static_cast<size_t>(from)];
  // After the erase, to counts positions in the shortened list: moving 0 to 2 in [a,b,c] gives
  // [b,c,a].
  values_.erase(values_.begin() + from);
  values_.insert(values_.begin() + to, value);
}

void TIntList::Sort() { std::stable_sort(values_.begin(), values_.end()); }

void TIntList::SetMin(int32_t value) {
  if (value == min_) return;
  // A new Min is refused when it exceeds Max or any stored value lies below it, so stored values
  // stay inside the limits.
  if (value > max_ || std::any_of(values_.begin(), values_.end(), [&](int32_t v) { return v < value; }))
    throw EIntegerListError("Set int list min value error");
  min_ = value;
}

void TIntList::SetMax(int32_t value) {
  if (value == max_) return;
  if (value < min_ || std::any_of(values_.begin(), values_.end(), [&](int32_t v) { return v > value; }))
    throw EIntegerListError("Set int list max value error");
  max_ = value;
}

void TIntList::SetSorted(bool sorted) {
  // Turning sorting on sorts at once; turning it off leaves the current order.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TIntList::Assign(const TIntList& source) {
  // Self-assignment must return here, as clearing values_ first would otherwise empty the list.
  if (&source == this) return;
  values_.clear();
  min_ = source.min_;
  max_ = source.max_;
  duplicates_ = source.duplicates_;
  sorted_ = source.sorted_;
  values_ = source.values_;
}

}  // namespace zrx
