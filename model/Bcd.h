#pragma once
// Packed BCD bytes as device clocks and images hold them.

#include <cstdint>

namespace zrx {

constexpr uint8_t BcdToByte(uint8_t b) { return static_cast<uint8_t>((b & 0x0F) + (b >> 4) * 10); }
constexpr uint8_t ByteToBcd(uint8_t v) { return static_cast<uint8_t>(((v / 10) << 4) + v % 10); }

}  // namespace zrx
