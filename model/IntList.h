#pragma once
// TIntList: a list of 32-bit integers bounded by Min and Max, optionally sorted and free of
// duplicates. Phases keep their transition moments and per-cycle durations in it.

#include <cstdint>
#include <vector>

#include "model/Errors.h"
#include "model/Object.h"

namespace zrx {

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TIntList : public TObject {
 public:
  static constexpr int32_t DefaultMin = -2147483647;  // deliberately not INT32_MIN
  static constexpr int32_t DefaultMax = 2147483647;

  TIntList() = default;
  TIntList(const TIntList& other) { Assign(other); }
  TIntList& operator=(const TIntList& other) {
    Assign(other);
    return *this;
  }
  virtual ~TIntList() = default;

  virtual int Count() const { return static_cast<int>(values_.size()); }
  virtual int32_t Get(int index) const;
  virtual void Put(int index, int32_t value);
  // Index of the value (the existing one when a duplicate is ignored).
  virtual int Add(int32_t value);
  virtual void AddList(const TIntList& other);
  virtual void Clear() { values_.clear(); }
  virtual void Delete(int index);
  // Last position holding the value.
  virtual bool Find(int32_t value, int& index) const;
  virtual void Exchange(int i, int j);
  // First position holding the value, or -1.
  virtual int IndexOf(int32_t value) const;
  virtual void Insert(int index, int32_t value);
  virtual void Move(int from, int to);
  virtual void Sort();

  int32_t operator[](int index) const { return Get(index); }
  const std::vector<int32_t>& Values() const { return values_; }
  int32_t First() const { return Get(0); }
  int32_t Last() const { return Get(Count() - 1); }

  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  TDuplicates Duplicates() const { return duplicates_; }
  bool Sorted() const { return sorted_; }
  void SetMin(int32_t value);
  void SetMax(int32_t value);
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  void SetSorted(bool sorted);
  // Copies Min, Max, Duplicates and Sorted, then the values.
  void Assign(const TIntList& source);

 private:
  void CheckIndex(int index) const;
  void CheckRange(int32_t value) const;
  // False when the value must be dropped silently; throws when duplicates are an error.
  bool DuplicateAllowed(int32_t value) const;

  std::vector<int32_t> values_;
  int32_t min_ = DefaultMin;
  int32_t max_ = DefaultMax;
  TDuplicates duplicates_ = dupAccept;
  bool sorted_ = false;
};

}  // namespace zrx
