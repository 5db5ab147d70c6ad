/*
 * Maps the stored output indices of old projects to today's numbering. The model's internal ID is
 * looked up in a fixed list of rows, and the row's entry at the stored index is the new index.
 * Models with the same board size share a row. Model 5 keeps its numbering through the identity
 * row, and model 6 has an empty row.
 */
#include "files/OutputRemap.h"

#include <array>
#include <span>

namespace zrx {
namespace {

// Rows by internal ID; entry o is the new index of stored output o.
constexpr std::array<uint8_t, 16> kBoard16 = {0, 3, 6, 9, 12, 14, 1, 4, 7, 10, 2, 5, 8, 11, 13, 15};
constexpr std::array<uint8_t, 24> kBoard24 = {0, 3, 6, 9, 12, 15, 18, 21, 1, 4, 7, 10,
                                              13, 16, 19, 22, 2, 5, 8, 11, 14, 17, 20, 23};
constexpr std::array<uint8_t, 32> kBoard32 = {0, 3, 6, 9,  12, 15, 18, 21, 24, 27, 1,  4,  7,  10, 13, 16,
                                              19, 22, 25, 28, 2, 5,  8,  11, 14, 17, 20, 23, 26, 29, 30, 31};
constexpr std::array<uint8_t, 32> kIdentity32 = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

struct TRemapRow {
  int32_t InternalId;
  std::span<const uint8_t> Row;  // empty: no output of the old numbering survives
};

constexpr TRemapRow kRows[] = {
    {0, kBoard16}, {3, kBoard16}, {4, kBoard16}, {1, kBoard24}, {7, kBoard24},
    {2, kBoard32}, {8, kBoard32}, {5, kIdentity32}, {6, {}},
};

}  // namespace

std::optional<uint8_t> RemapOldOutput(int32_t internalId, uint8_t index) {
  for (const auto& r : kRows) {
    if (r.InternalId != internalId) continue;
    // An index past the end of the row gives NoOutput, so on model 6's empty row every index does.
    return index < r.Row.size() ? r.Row[index] : NoOutput;
  }
  return std::nullopt;
}

}  // namespace zrx
