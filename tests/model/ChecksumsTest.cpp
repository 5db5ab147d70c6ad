/*
 * Checks each checksum against the check string "123456789". Checks that the CRC16 over a block
 * equals feeding the same bytes one at a time, for every length from 0 to 67 and three start
 * registers. Checks that Crc32 returns the raw register with no preset or final complement, that
 * byte sums wrap at their width, and that CrcTrailerOk compares a stored little-endian CRC16 with
 * the CRC of the bytes before it.
 */
#include "model/Checksums.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zrx {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Checksums, StandardCheckValues) {
  const auto check = Bytes("123456789");
  EXPECT_EQ(Crc16(check), 0x2189);
  EXPECT_EQ(Crc32Standard(check), 0xCBF43926u);
  EXPECT_EQ(Crc8(check), 0xF4);
  EXPECT_EQ(ByteSum16(check), 0x01DD);
  EXPECT_EQ(ByteSum8(check), 0xDD);
}

TEST(Checksums, Crc16BlockAgreesWithByteStepsAtEveryLengthAndStart) {
  std::vector<uint8_t> data(67);
  // The multiply and the truncation to a byte give a fixed, varied pattern, so lengths that do not
  // fill a whole internal step are also covered.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 151 + 7);
  for (size_t n = 0; n <= data.size(); ++n)
    for (uint16_t start : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x1234}}) {
      uint16_t stepped = start;
      for (size_t i = 0; i < n; ++i) stepped = Crc16(stepped, data[i]);
      EXPECT_EQ(Crc16(std::span(data).first(n), start), stepped) << n << " bytes from " << start;
    }
}

TEST(Checksums, Crc32RegisterIsCallersBusiness) {
  // Verify requests use initial value 0 and no final xor: that is the raw register.
  const auto check = Bytes("123456789");
  // Starting the raw register at 0xFFFFFFFF and complementing the result reproduces Crc32Standard,
  // which shows the preset and final xor are left to the caller.
  EXPECT_EQ(~Crc32(0xFFFFFFFFu, check), 0xCBF43926u);
  EXPECT_NE(Crc32(0, check), Crc32Standard(check));
  EXPECT_EQ(Crc32(0, {}), 0u);
}

TEST(Checksums, ByteSumsWrapAround) {
  std::vector<uint8_t> ff(300, 0xFF);
  // 300 × 255 = 76500. As a 16-bit sum this wraps to 10964, and as an 8-bit sum to 212.
  EXPECT_EQ(ByteSum16(ff), static_cast<uint16_t>(300 * 0xFF));
  EXPECT_EQ(ByteSum8(ff), static_cast<uint8_t>(300 * 0xFF));
}

TEST(Checksums, CrcTrailer) {
  // The last two bytes are the check value 0x2189 of the nine digits, low byte first.
  std::vector<uint8_t> data{'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x89, 0x21};
  EXPECT_TRUE(CrcTrailerOk(data));
  data[3] ^= 1;
  EXPECT_FALSE(CrcTrailerOk(data));
  // Short streams compare the stored value with the CRC of nothing, which is 0.
  EXPECT_TRUE(CrcTrailerOk(std::vector<uint8_t>{0, 0}));
  EXPECT_FALSE(CrcTrailerOk(std::vector<uint8_t>{1, 0}));
  EXPECT_TRUE(CrcTrailerOk(std::vector<uint8_t>{}));
  // A single byte gives a stored value of 7 against the CRC of nothing, which is 0, so the check
  // fails.
  EXPECT_FALSE(CrcTrailerOk(std::vector<uint8_t>{7}));
}

}  // namespace
}  // namespace zrx
