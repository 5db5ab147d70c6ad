#pragma once
// The schedule block appended to an image in the extended year plan: its own year, week and
// day tables and, per work cycle, the cycle's length and the moments (0 … length) at which the
// controller begins the transition into each of its phases. Read from the image bytes only;
// every offset and count is checked and a damaged block is refused with a message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/SimTypes.h"

namespace zrx::sim {

struct TScheduleItem {
  int Start = 0;  // second of the cycle at which the transition into the phase begins
  int Phase = 0;
};

struct TScheduleCycle {
  int Index = 0;   // work-cycle index; 254 ЖМ, 255 ОС
  int Length = 0;  // seconds
  std::vector<TScheduleItem> Items;  // as stored: from the earliest start on, cyclically
};

class TScheduleBlock {
 public:
  TScheduleBlock() = default;
  // The block that follows an image of `imageSize` bytes padded to 16 bytes; none (and no
  // error) when nothing but the ordinary form's 0xFF padding follows.
  TScheduleBlock(std::span<const uint8_t> bytes, size_t imageSize);

  bool Present() const { return present_; }
  const std::string& Error() const { return error_; }
  const std::vector<TScheduleCycle>& Cycles() const { return cycles_; }
  // The cycle record the tables choose at a moment; -1 when they cannot say.
  int CycleAt(TSimClock at) const;

 private:
  struct TDayItem {
    int Minute = 0;
    int Cycle = -1;
  };
  struct TWeekItem {
    int Weekday = 0;
    int Day = -1;
  };
  struct TYearItem {
    int Month = 1, Day = 1;
    int Week = -1;
  };
  void Read(std::span<const uint8_t> block);

  bool present_ = false;
  std::string error_;
  std::vector<TYearItem> year_;
  std::vector<std::vector<TWeekItem>> weeks_;
  std::vector<std::vector<TDayItem>> days_;
  std::vector<TScheduleCycle> cycles_;
};

}  // namespace zrx::sim
