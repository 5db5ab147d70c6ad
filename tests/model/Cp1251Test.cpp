/*
 * Converts between UTF-8 and Windows-1251. Russian text, including Ё, №, and guillemets,
 * round-trips at one byte per character, and each of the 256 bytes survives decoding and
 * re-encoding. Characters outside the code page, and malformed UTF-8, each become one '?' and
 * clear the lossless flag. FitsCp1251 gives the same verdict without the bytes.
 */
#include "model/Cp1251.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(Cp1251, RussianRoundTrip) {
  const std::string text = "Новый перекресток Ёё №5 «ТВП»";
  const auto encoded = Utf8ToCp1251(text);
  EXPECT_TRUE(encoded.lossless);
  // The text has 29 characters, and each takes exactly one byte in the code page.
  EXPECT_EQ(encoded.bytes.size(), 29u);
  EXPECT_EQ(static_cast<uint8_t>(encoded.bytes[0]), 0xCD);  // Н
  EXPECT_EQ(Cp1251ToUtf8(encoded.bytes), text);
}

TEST(Cp1251, EveryByteDecodesAndEncodesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const auto back = Utf8ToCp1251(Cp1251ToUtf8(all));
  EXPECT_TRUE(back.lossless);
  // Every one of the 256 bytes maps to a character that encodes back to the same byte, so the
  // conversion has no gaps in either direction.
  EXPECT_EQ(back.bytes, all);
}

TEST(Cp1251, UnrepresentableCharactersAreReplacedAndReported) {
  struct Case {
    const char* utf8;
    const char* expected;
  };
  const Case cases[] = {
      {"a\xE2\x98\x83" "b", "a?b"},    // snowman
      {"\xF0\x9F\x98\x80", "?"},       // four-byte sequence
      {"x\xC3", "x?"},                 // truncated sequence
      {"\xD0\x41", "?A"},              // bad continuation byte
  };
  for (const auto& c : cases) {
    const auto r = Utf8ToCp1251(c.utf8);
    EXPECT_FALSE(r.lossless) << c.utf8;
    EXPECT_EQ(r.bytes, c.expected) << c.utf8;
  }
  EXPECT_TRUE(FitsCp1251("Светофор"));
  EXPECT_FALSE(FitsCp1251("日本"));
}

}  // namespace
}  // namespace zrx
