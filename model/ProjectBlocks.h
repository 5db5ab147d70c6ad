#pragma once
// Parts of a traffic-object project that belong to an editor outside the model: the scheme
// (background picture and objects). Until that editor owns them, the project keeps what the
// file held so that nothing is lost on a round trip.

#include <cstdint>
#include <vector>

namespace zrx {

struct TProjectBlocks {
  // The background picture in its own format (bitmap, JPEG, GIF or metafile); empty: none.
  std::vector<uint8_t> SchemeBackground;
  // The scheme objects in their stream form; empty: none.
  std::vector<uint8_t> SchemeObjects;

  void Clear() { *this = TProjectBlocks{}; }
  bool operator==(const TProjectBlocks&) const = default;
};

}  // namespace zrx
