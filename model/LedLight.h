#pragma once
// The switches of the LED-light directions (a direction whose first trend is of kind 12): one
// entry per such direction, keyed by it, in the order the entries were made.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrx {

class TTrendGroup;

inline constexpr int LedLightTrendKind = 12;

struct TLedLightOptions {
  const TTrendGroup* Direction = nullptr;
  bool AllPhases = false;  // "Работать во всех фазах"
  bool DarkOnly = false;   // "Только в темное время суток"
  bool InCall1 = false;    // "Работать в ТВП1"
  bool InCall2 = false;    // "Работать в ТВП2"

  // Bit 0 all phases, 1 dark only, 2 in ТВП1, 3 in ТВП2.
  uint16_t SwitchWord() const;
  bool& Switch(int index);  // 0..3 in the order above
  bool Switch(int index) const;
};

bool IsLedLightDirection(const TTrendGroup& group);

class TLedLightList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  TLedLightOptions& operator[](int index) { return entries_.at(static_cast<std::size_t>(index)); }
  const TLedLightOptions& operator[](int index) const { return entries_.at(static_cast<std::size_t>(index)); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // None when the direction has no entry.
  TLedLightOptions* Find(const TTrendGroup* direction);
  const TLedLightOptions* Find(const TTrendGroup* direction) const;
  // Every LED-light direction of `directions` without an entry gets one, all switches off.
  template <typename Directions>
  void AddMissing(const Directions& directions) {
    for (const TTrendGroup* g : directions)
      if (IsLedLightDirection(*g) && !Find(g)) entries_.push_back({g});
  }
  void Remove(const TTrendGroup* direction);
  void Clear() { entries_.clear(); }

 private:
  std::vector<TLedLightOptions> entries_;
};

}  // namespace zrx
