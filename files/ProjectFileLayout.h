#pragma once
// Field sizes and codes of the project file shared by its reader and writer.

#include <cstddef>
#include <cstdint>

namespace zrx::projectfile {

inline constexpr size_t NameFieldSize = 41;
// Day plans name these instead of a work cycle.
inline constexpr uint8_t YellowBlinkCycleCode = 255;
inline constexpr uint8_t OffCycleCode = 254;
inline constexpr uint8_t AdaptiveHeaderSize = 16;

}  // namespace zrx::projectfile
