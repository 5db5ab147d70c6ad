#pragma once
// Projects saved by very old configurators (header size up to 108) numbered the outputs of
// the early lamp boards colour by colour; today's numbering goes head by head. This table
// takes a stored output index to today's index, per model.

#include <cstdint>
#include <optional>

namespace zrx {

// A stored header size up to this value means the old output numbering.
constexpr uint32_t OldOutputTableHeaderSize = 108;

constexpr uint8_t NoOutput = 255;

// Today's index of the stored output `index` on a model: NoOutput when the model's old
// numbering has no such output; std::nullopt when the model needs no remapping (its
// outputs were never renumbered).
std::optional<uint8_t> RemapOldOutput(int32_t internalId, uint8_t index);

}  // namespace zrx
