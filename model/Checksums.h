#pragma once
// Checksums shared by files, images and device frames.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zrx {

// CRC-16/KERMIT: reflected polynomial 0x8408, initial 0, no final xor.
uint16_t Crc16(uint16_t crc, uint8_t byte);
uint16_t Crc16(std::span<const uint8_t> data, uint16_t crc = 0);

// True when the last two bytes (little-endian) equal the CRC-16 of everything before them.
// Fewer than two bytes compare against 0, as the stored value then reads as 0.
bool CrcTrailerOk(std::span<const uint8_t> data);

// Reflected CRC-32 register step (polynomial 0xEDB88320); initial and final values are the caller's.
uint32_t Crc32(uint32_t crc, std::span<const uint8_t> data);
// The standard CRC-32 (initial and final 0xFFFFFFFF).
uint32_t Crc32Standard(std::span<const uint8_t> data);

// CRC-8: polynomial 0x07, initial 0, not reflected, no final xor.
uint8_t Crc8(std::span<const uint8_t> data);

// Wrap-around byte sums: 8-bit for frames and journal records, 16-bit for image records.
uint8_t ByteSum8(std::span<const uint8_t> data);
uint16_t ByteSum16(std::span<const uint8_t> data);

}  // namespace zrx
