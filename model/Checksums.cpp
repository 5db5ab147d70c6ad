/*
 * Builds lookup tables at compile time and runs CRC and sum routines over byte spans. Both Crc16
 * overloads use one table; the span overload also uses four slices derived from it to take four
 * bytes per step, then finishes byte by byte.
 */
#include "model/Checksums.h"

#include <array>

namespace zrx {
namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    // Reflected form: the register shifts right, and the polynomial is folded in whenever the bit
    // shifted out is 1.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint8_t, 256> MakeCrc8Table() {
  std::array<uint8_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint8_t c = static_cast<uint8_t>(i);
    // Unreflected form: the register shifts left, and the polynomial is folded in whenever the top
    // bit leaves.
    for (int k = 0; k < 8; ++k) c = (c & 0x80) ? static_cast<uint8_t>((c << 1) ^ 0x07) : static_cast<uint8_t>(c << 1);
    t[i] = c;
  }
  return t;
}

constexpr auto kCrc16 = MakeCrc16Table();

// Tables for four bytes at a time: entry k gives the register after byte i and k zero bytes.
constexpr std::array<std::array<uint16_t, 256>, 4> MakeCrc16Slices() {
  std::array<std::array<uint16_t, 256>, 4> t{};
  t[0] = MakeCrc16Table();
  for (size_t k = 1; k < 4; ++k)
    for (size_t i = 0; i < 256; ++i)
      t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}
constexpr auto kCrc16Slices = MakeCrc16Slices();
constexpr auto kCrc32 = MakeCrc32Table();
constexpr auto kCrc8 = MakeCrc8Table();

}  // namespace

uint16_t Crc16(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>((crc >> 8) ^ kCrc16[(crc ^ byte) & 0xFF]);
}

uint16_t Crc16(std::span<const uint8_t> data, uint16_t crc) {
  // Project files run to hundreds of kilobytes and are checked on every load.
  size_t i = 0;
  for (; i + 4 <= data.size(); i += 4) {
    // The 16-bit register overlaps only the two low bytes; byte i still has three bytes after it,
    // so it goes through slice 3, and byte i+3 through slice 0.
    const uint32_t x = crc ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
    crc = static_cast<uint16_t>(kCrc16Slices[3][x & 0xFF] ^ kCrc16Slices[2][(x >> 8) & 0xFF] ^
                                kCrc16Slices[1][(x >> 16) & 0xFF] ^ kCrc16Slices[0][x >> 24]);
  }
  // Finishes the 0 to 3 bytes left over; e.g. a 10-byte span takes two four-byte steps and then
  // two single steps.
  for (; i < data.size(); ++i) crc = static_cast<uint16_t>((crc >> 8) ^ kCrc16[(crc ^ data[i]) & 0xFF]);
  return crc;
}

bool CrcTrailerOk(std::span<const uint8_t> data) {
  if (data.size() < 2) return data.empty() || data[0] == 0;  // a short stored value reads as 0-padded
  const size_t n = data.size() - 2;
  // For 10 bytes the CRC covers bytes 0 to 7, and the stored value is byte 8 plus byte 9 times
  // 256.
  const uint16_t stored = static_cast<uint16_t>(data[n] | (data[n + 1] << 8));
  return Crc16(data.first(n)) == stored;
}

uint32_t Crc32(uint32_t crc, std::span<const uint8_t> data) {
  for (uint8_t b : data) crc = (crc >> 8) ^ kCrc32[(crc ^ b) & 0xFF];
  return crc;
}

uint32_t Crc32Standard(std::span<const uint8_t> data) { return ~Crc32(0xFFFFFFFFu, data); }

uint8_t Crc8(std::span<const uint8_t> data) {
  uint8_t crc = 0;
  // With an 8-bit unreflected register every bit leaves in one step, so the table index is just
  // the register xor the byte.
  for (uint8_t b : data) crc = kCrc8[crc ^ b];
  return crc;
}

uint8_t ByteSum8(std::span<const uint8_t> data) {
  uint8_t s = 0;
  for (uint8_t b : data) s = static_cast<uint8_t>(s + b);
  return s;
}

uint16_t ByteSum16(std::span<const uint8_t> data) {
  uint16_t s = 0;
  for (uint8_t b : data) s = static_cast<uint16_t>(s + b);
  return s;
}

}  // namespace zrx
