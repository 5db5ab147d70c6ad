#pragma once
// The adaptive-control section of a configuration image: a 13-byte head, one table per
// algorithm with aimed detectors (its targets and the positions of their detector lists),
// then the lists. Built from the project when the image is made.

#include <cstdint>
#include <memory>
#include <vector>

#include "files/ImageContent.h"

namespace zrx {

class TProject;

// Image codes of the targets: ТВП1 (and phases of the ТВП1 list), ТВП2 likewise.
inline constexpr uint8_t AdaptiveCall1Code = 253;
inline constexpr uint8_t AdaptiveCall2Code = 252;
inline constexpr size_t AdaptiveHeadSize = 13;

struct TAdaptiveImageTarget {
  uint8_t Code = 0;
  // (detector number − 1, weight), ascending by number.
  std::vector<std::pair<uint8_t, uint8_t>> Detectors;
};

struct TAdaptiveImageTable {
  uint8_t Algorithm = 0;  // 0..4
  uint8_t Parameter = 0;
  std::vector<TAdaptiveImageTarget> Targets;  // ascending by phase number
};

class TAdaptiveSection : public TImageSection {
 public:
  explicit TAdaptiveSection(std::vector<TAdaptiveImageTable> tables) : tables_(std::move(tables)) {}
  size_t Size() const override;
  // The head carries the position of the first table, image.Size() + 13.
  void Write(ByteWriter& image) const override;
  const std::vector<TAdaptiveImageTable>& Tables() const { return tables_; }

 private:
  std::vector<TAdaptiveImageTable> tables_;
};

// The section of the project's detectors. Throws EImageBuildError when an algorithm breaks
// its limits or an aimed detector has no number.
std::shared_ptr<const TAdaptiveSection> BuildAdaptiveSection(const TProject& project);

}  // namespace zrx
