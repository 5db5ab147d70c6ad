#pragma once
// Bit n of an 8-, 16- or 32-bit set. Tests of a bit at or beyond the width are false and
// setting or clearing it changes nothing.

#include <concepts>
#include <cstdint>

namespace zrx {

template <class T>
concept BitSetWord = std::same_as<T, uint8_t> || std::same_as<T, uint16_t> || std::same_as<T, uint32_t>;

template <BitSetWord T>
constexpr bool TestBit(T set, unsigned n) {
  return n < sizeof(T) * 8 && ((set >> n) & 1u) != 0;
}

template <BitSetWord T>
constexpr T SetBit(T set, unsigned n) {
  return n < sizeof(T) * 8 ? static_cast<T>(set | (T{1} << n)) : set;
}

template <BitSetWord T>
constexpr T ClearBit(T set, unsigned n) {
  return n < sizeof(T) * 8 ? static_cast<T>(set & ~(T{1} << n)) : set;
}

template <BitSetWord T>
constexpr T ChangeBit(T set, unsigned n, bool on) {
  return on ? SetBit(set, n) : ClearBit(set, n);
}

}  // namespace zrx
