#pragma once
// The safety rules a run of the image must keep, judged on the lamps it lights:
//   (a) two directions that are green together in no phase of the project (main, special or
//       call phases) are never green together;
//   (b) a direction with a transitional state between red and green never goes from red
//       straight to green;
//   (c) every second has a lamp picture that is a state of every direction.

#include <string>
#include <vector>

#include "sim/LampPicture.h"
#include "sim/SimTypes.h"

namespace zrx::sim {

struct TSafetyViolation {
  char Rule = 'a';
  int Second = 0;
  std::string Text;
};

struct TSafetyReport {
  std::vector<TSafetyViolation> Violations;  // the first of each kind of fault
  int Count = 0;                             // seconds (and pairs) found at fault in all
};

class TSafetyCheck {
 public:
  TSafetyCheck(const TProject& project, const TLampPicture& lamps);

  bool MayBeGreenTogether(int a, int b) const { return allowed_[static_cast<size_t>(a) * n_ + static_cast<size_t>(b)]; }
  // Rules (a) and (c) on one lamp picture: what is wrong with it, empty when nothing.
  std::vector<std::pair<char, std::string>> CheckPicture(uint32_t on, uint32_t steady) const;
  // All three rules over a run that should have lasted `expected` seconds.
  TSafetyReport Check(const std::vector<TSimSecond>& seconds, int expected) const;

 private:
  const TLampPicture& lamps_;
  size_t n_ = 0;
  std::vector<bool> allowed_;
};

bool IsGreenShown(int state);

}  // namespace zrx::sim
