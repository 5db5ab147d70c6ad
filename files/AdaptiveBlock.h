#pragma once
// The adaptive-control block of the project file: a 16-byte head with the record counts and
// the absolute positions of the detector and parameter records, then the records, each
// starting with its own length. Writer and reader sit side by side.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ByteStream.h"

namespace zrx {

class TAdaptive;
class TPhaseStg;

inline constexpr char AdaptiveBlockCorruptText[] = "Данные повреждены - неверная запись блока адаптивного управления.";

// A block that cannot be read; its text is the one the user sees.
class EAdaptiveBlockError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the block; positions count from the start of `w`. A comment Windows-1251 cannot
// hold is refused with EProjectSaveError.
void WriteAdaptiveBlock(ByteWriter& w, const TAdaptive& adaptive);

// Reads the block that starts at r.Pos() into `adaptive` (cleared first). Positions are
// absolute in `r`'s data and must lie at or after `dataStart` (the end of the file header).
// Detectors are aimed at phases of `phases` by number; a number naming no phase leaves the
// detector without target and adds a warning. Throws EAdaptiveBlockError.
void ReadAdaptiveBlock(ByteReader& r, size_t dataStart, TAdaptive& adaptive, const TPhaseStg& phases,
                       std::vector<std::string>* warnings = nullptr);

}  // namespace zrx
