/*
 * Turns each byte into two lowercase hex digits and a space; {0x0A, 0xFF} gives "0a ff ".
 */
#include "model/HexDump.h"

namespace zrx {

std::string HexDump(std::span<const uint8_t> data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 3);
  for (uint8_t b : data) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
    out += ' ';
  }
  return out;
}

}  // namespace zrx
