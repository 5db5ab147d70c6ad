#pragma once
// A map from object pointers to values held in one flat table (open addressing, linear
// probing). Phases look up one state per trend thousands of times while a project loads;
// a node per entry made that allocation-bound.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zrx {

template <class K, class V>
class TPointerIndex {
 public:
  size_t Size() const { return size_; }

  void Clear() {
    slots_.clear();
    size_ = 0;
  }

  // Room for `count` entries without growing.
  void Reserve(size_t count) {
    if (Capacity(count) > slots_.size()) Rehash(Capacity(count));
  }

  // The value stored for `key`, or V{} when there is none.
  V Find(const K* key) const {
    if (slots_.empty() || !key) return V{};
    for (size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].first == key) return slots_[i].second;
      if (!slots_[i].first) return V{};
    }
  }

  // Stores or replaces the value of a non-null key.
  void Put(const K* key, V value) {
    if (!key) return;
    Reserve(size_ + 1);
    size_t i = Home(key);
    while (slots_[i].first && slots_[i].first != key) i = Next(i);
    if (!slots_[i].first) ++size_;
    slots_[i] = {key, value};
  }

  void Erase(const K* key) {
    if (slots_.empty() || !key) return;
    size_t i = Home(key);
    while (slots_[i].first != key) {
      if (!slots_[i].first) return;
      i = Next(i);
    }
    // Backward shift: later entries of the same run move up so no probe chain breaks.
    for (size_t j = Next(i);; j = Next(j)) {
      if (!slots_[j].first) break;
      const size_t home = Home(slots_[j].first);
      // Entry j may fill hole i only when its home is not cyclically within (i, j].
      const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (!between) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = {nullptr, V{}};
    --size_;
  }

 private:
  // Power of two, at most half full.
  static size_t Capacity(size_t count) {
    size_t capacity = 8;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
  }
  size_t Home(const K* key) const {
    // Objects are at least 8-byte aligned; Fibonacci hashing spreads the rest.
    const uint64_t h = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void Rehash(size_t capacity) {
    std::vector<std::pair<const K*, V>> old(capacity, {nullptr, V{}});
    old.swap(slots_);
    size_ = 0;
    for (const auto& [key, value] : old)
      if (key) Put(key, value);
  }

  std::vector<std::pair<const K*, V>> slots_;
  size_t size_ = 0;
};

}  // namespace zrx
