#pragma once
// The DMQ block of a KVQ controller's configuration image (offsets are 16-bit image
// positions, so the writer appends to the image's own buffer):
//
//   directory: size h + 2n + 2, n, the model's head fields (ID 15: failed blocks,
//   latitude, longitude, brightness by day and night; ID 16: failed blocks, horizon,
//   brightness, offset of the phase-count record), n block offsets, ByteSum16;
//   per block: length L, one output index per position (255 = none), for an ID 16 block
//   with a dimmed position a 32-bit set of them, ByteSum16 over L - 2 bytes;
//   ID 16 only: 5, main phases, work cycles, ByteSum16 of those three bytes.

#include <cstddef>

#include "model/ByteStream.h"
#include "model/DMQSettings.h"

namespace zrx {

// Bytes the block takes; throws EModelError("unknown KVQ controller internal id").
size_t DmqBlockSize(const TDMQSettings& settings, int internalId);

// Appends the block. Throws EModelError for an unknown ID, for more blocks than the model's
// directory lists (MaxDmqBlocksFor) and when an offset leaves 16 bits.
void WriteDmqBlock(ByteWriter& image, const TDMQSettings& settings, int internalId, int mainPhaseCount,
                   int workCycleCount);

}  // namespace zrx
