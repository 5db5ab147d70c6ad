#pragma once
// Parts of a traffic-object project that belong to editors outside the model: the scheme
// (background picture and objects) and adaptive control. Until
// those editors own them, the project keeps what the file held so that nothing is lost on
// a round trip; the editors take their data from here and put it back.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zrx {

// The adaptive-control block without its file positions: the records as stored (each
// starting with its own length), so the block can be written anywhere in a file.
struct TAdaptiveBlock {
  std::vector<std::vector<uint8_t>> Detectors;
  std::vector<std::vector<uint8_t>> Parameters;

  bool operator==(const TAdaptiveBlock&) const = default;
};

struct TProjectBlocks {
  // The background picture in its own format (bitmap, JPEG, GIF or metafile); empty: none.
  std::vector<uint8_t> SchemeBackground;
  // The scheme objects in their stream form; empty: none.
  std::vector<uint8_t> SchemeObjects;
  // Present when the project has adaptive-control data.
  std::optional<TAdaptiveBlock> Adaptive;

  void Clear() { *this = TProjectBlocks{}; }
  bool operator==(const TProjectBlocks&) const = default;
};

}  // namespace zrx
