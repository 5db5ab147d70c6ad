#pragma once
// Parts of a traffic-object project that belong to editors outside the model: the scheme
// (background picture and objects) and the LED-light switches. Until
// those editors own them, the project keeps what the file held so that nothing is lost on
// a round trip; the editors take their data from here and put it back.

#include <array>
#include <cstdint>
#include <vector>

namespace zrx {

// The four switches of one LED-light direction: all phases, dark time only, in ТВП1, in ТВП2.
using TLedLightOptions = std::array<uint8_t, 4>;

struct TProjectBlocks {
  // The background picture in its own format (bitmap, JPEG, GIF or metafile); empty: none.
  std::vector<uint8_t> SchemeBackground;
  // The scheme objects in their stream form; empty: none.
  std::vector<uint8_t> SchemeObjects;
  // One entry per LED-light direction (first trend of kind 12), in direction order.
  std::vector<TLedLightOptions> LedLight;

  void Clear() { *this = TProjectBlocks{}; }
  bool operator==(const TProjectBlocks&) const = default;
};

}  // namespace zrx
