#pragma once
// Lays out and writes a controller configuration image from its content: every record, table
// and offset is placed first, then written, so a size the layout did not foresee is caught
// ("Ошибка подсчета размера данных.") instead of shipping a broken image.

#include <cstdint>
#include <string>
#include <vector>

#include "files/ImageContent.h"

namespace zrx {

// A failure the user must act on; its text is shown as it is.
class EImageBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TImageBuildResult {
  // The image with its padding (and, in the extended form, the schedule block); empty on failure.
  std::vector<uint8_t> Image;
  // Size N of the image proper, before padding.
  size_t Size = 0;
  // Empty on success.
  std::string Error;

  bool Ok() const { return Error.empty(); }
};

inline constexpr char kSizeMismatchMessage[] = "Ошибка подсчета размера данных.";

// Builds the image; never throws for bad content, the failure comes back as Error.
TImageBuildResult CompileImage(const TImageContent& content);

// The block appended after an image of the extended year plan; offsets count from its start.
// Throws EImageBuildError for a cycle of 256 s or more and for tables too long to count.
std::vector<uint8_t> ExtendedScheduleBlock(const TImagePlans& plans,
                                           const std::vector<TImageScheduleCycle>& cycles);

// Start moments of a cycle's items as the schedule block stores them (each reduced into
// 0 … length − 1), and the cycle length.
struct TScheduleMoments {
  int Length = 0;
  std::vector<int> Starts;
};
TScheduleMoments ScheduleMoments(const TImageScheduleCycle& cycle);

}  // namespace zrx
