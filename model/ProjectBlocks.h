#pragma once
// Parts of a traffic-object project that belong to editors outside the model: the scheme
// (background picture and objects), adaptive control and the LED-light switches. Until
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

// The four switches of one LED-light direction: all phases, dark time only, in ТВП1, in ТВП2.
using TLedLightOptions = std::array<uint8_t, 4>;

struct TProjectBlocks {
  // The background picture in its own format (bitmap, JPEG, GIF or metafile); empty: none.
  std::vector<uint8_t> SchemeBackground;
  // The scheme objects in their stream form; empty: none.
  std::vector<uint8_t> SchemeObjects;
  // Present when the project has adaptive-control data.
  std::optional<TAdaptiveBlock> Adaptive;
  // One entry per LED-light direction (first trend of kind 12), in direction order.
  std::vector<TLedLightOptions> LedLight;

  void Clear() { *this = TProjectBlocks{}; }
  bool operator==(const TProjectBlocks&) const = default;
};

}  // namespace zrx
