#pragma once
// The scheme's two blocks of the project file, encoder and decoder side by side:
//
// Background block: the plan picture in its own format, recognised by its first bytes.
// Bytes that are not recognised are kept and written back, so a save never loses them.
//
// Objects block: the number of groups (32-bit), then per group its position and object
// count (32-bit each) and its objects, class code first (16-bit):
//   100 trajectory: flags (8), point count (32), per point X, Y (32 each) and R (16), heads (8)
//   200 label: left, top (32 each), text length (8), the text bytes
//   300 pictogram: left, top, right, bottom, picture (32 each), address (8), angle (float)
// The block carries no length of its own: it ends where the next section starts.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ByteStream.h"
#include "model/Scheme.h"

namespace zrx {

inline constexpr char UnknownSchemeObjectText[] = "Unknown Scheme Object";
inline constexpr char MissingPictogramText[] = "Не обнаружена пиктограмма объекта";

// A scheme block that cannot be read; the text is for the user as it stands.
class ESchemeFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// First match wins: enhanced metafile, placeable metafile, GIF, BMP, JPEG, PNG; anything else
// is Unknown (and None for no bytes).
TSchemeBackgroundKind RecogniseSchemeBackground(std::span<const uint8_t> bytes);

// The background with its kind recognised.
TSchemeBackground MakeSchemeBackground(std::vector<uint8_t> bytes);

// Writes the objects block for every group of the scheme; the group's position is its index.
void WriteSchemeObjects(ByteWriter& w, const TScheme& scheme);
std::vector<uint8_t> EncodeSchemeObjects(const TScheme& scheme);

struct TSchemeReadResult {
  // Trajectories of too many points that were skipped (their point counts).
  std::vector<int64_t> RefusedTrajectories;
};

// Reads a whole objects block into the scheme's existing groups, in order, stopping at the
// last group of either. The scheme's objects are replaced. Throws ESchemeFormat: an unknown
// class code, a missing pictogram, and any count or length that runs past the block.
TSchemeReadResult ReadSchemeObjects(std::span<const uint8_t> block, TScheme& scheme);

}  // namespace zrx
