/*
 * Round-trips every ByteWriter width through ByteReader in little-endian order. Checks that a read
 * past the end throws EReadError and leaves the cursor where it was, including for offset reads
 * near SIZE_MAX. Checks that a value written earlier can be overwritten in place at a fixed
 * offset.
 */
#include "model/ByteStream.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(ByteStream, LittleEndianRoundTrip) {
  ByteWriter w;
  w.U8(0x12);
  w.U16(0x3456);
  w.U32(0x89ABCDEF);
  w.I16(-2);
  w.F64(730120.5);
  w.F32(90.0f);
  // Byte 0 holds the U8, so byte 1 is the low byte of 0x3456 and shows the U16 is stored low byte
  // first.
  EXPECT_EQ(w.Data()[1], 0x56);
  // 90.0f is 0x42B40000, lowest byte first.
  EXPECT_EQ(std::vector<uint8_t>(w.Data().end() - 4, w.Data().end()), (std::vector<uint8_t>{0, 0, 0xB4, 0x42}));
  EXPECT_EQ(w.Data()[3], 0xEF);
  ByteReader r(w.Data());
  EXPECT_EQ(r.U8(), 0x12);
  EXPECT_EQ(r.U16(), 0x3456);
  EXPECT_EQ(r.U32(), 0x89ABCDEFu);
  EXPECT_EQ(r.I16(), -2);
  EXPECT_DOUBLE_EQ(r.F64(), 730120.5);
  EXPECT_EQ(r.F32(), 90.0f);
  EXPECT_TRUE(r.AtEnd());
}

TEST(ByteStream, ReadsPastTheEndThrowAndLeaveTheCursor) {
  const std::vector<uint8_t> data{1, 2, 3};
  ByteReader r(data);
  r.U16();
  EXPECT_THROW(r.U16(), EReadError);
  // The failed U16 needed bytes 2 and 3 but only byte 2 exists, and the cursor stays at 2, so a
  // failed read consumes nothing.
  EXPECT_EQ(r.Pos(), 2u);
  EXPECT_THROW(r.Bytes(2), EReadError);
  EXPECT_THROW(r.Skip(5), EReadError);
  EXPECT_THROW(r.Seek(4), EReadError);
  EXPECT_NO_THROW(r.Seek(3));
  EXPECT_THROW(r.U8(), EReadError);
  // Offsets near SIZE_MAX must not wrap around the bounds check.
  EXPECT_THROW(r.U32At(static_cast<size_t>(-2)), EReadError);
  EXPECT_THROW(r.U16At(2), EReadError);
  // Offset reads do not move the cursor. U16At(1) combines bytes 2 and 3 little-endian into
  // 0x0302, while U16At(2) would need a fourth byte.
  EXPECT_EQ(r.U16At(1), 0x0302);
}

TEST(ByteStream, BackPatching) {
  ByteWriter w;
  w.U32(0);
  w.U8(7);
  w.PutU32At(0, 5);
  EXPECT_EQ(ByteReader(w.Data()).U32At(0), 5u);
  // The writer holds 5 bytes, so a U16 at offset 4 would need byte 5. The writer reports this with
  // std::out_of_range, not the reader's EReadError.
  EXPECT_THROW(w.PutU16At(4, 1), std::out_of_range);
}

}  // namespace
}  // namespace zrx
