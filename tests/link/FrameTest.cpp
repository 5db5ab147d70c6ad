/*
 * Checks the frame builders against byte layouts written out by hand, and checks that packet reads
 * stop at the frame's end. In every case shown, the last byte is the low byte of the sum of all
 * the bytes before it. The second byte is the frame size minus three.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"

namespace zrx {

using Bytes = std::vector<uint8_t>;

Bytes Of(const TOutFrame& f) { return Bytes(f.Bytes().begin(), f.Bytes().end()); }

TEST(FrameBuilders, MatchLayoutAssembledByHand) {
  TOutFrame out(24);
  ASSERT_TRUE(MakeSimplePacket(out, 0xD3, 0x80, 0x05));
  // D3 + 02 + 80 + 05 = 0x15A -> 5A
  EXPECT_EQ(Of(out), (Bytes{0xD3, 0x02, 0x80, 0x05, 0x5A}));

  // The 32-bit value goes out low byte first, at offsets 3 to 6, followed by the count byte and
  // then the checksum.
  ASSERT_TRUE(MakeLongPacket(out, 0xD3, 0x9D, 4, 0x00000020));
  // D3 06 9D 20 00 00 00 04: 211+6+157+32+4 = 0x19A -> 9A
  EXPECT_EQ(Of(out), (Bytes{0xD3, 0x06, 0x9D, 0x20, 0x00, 0x00, 0x00, 0x04, 0x9A}));

  ASSERT_TRUE(MakeLongPacket(out, 0xD3, 0x9D, 247, 0x12345678));
  EXPECT_EQ(Of(out)[3], 0x78);
  EXPECT_EQ(Of(out)[6], 0x12);
  EXPECT_EQ(Of(out)[8], static_cast<uint8_t>(0xD3 + 0x06 + 0x9D + 0x78 + 0x56 + 0x34 + 0x12 + 247));
}

TEST(FrameBuilders, SetPacketChecksumCoversAllButLastByte) {
  TOutFrame out(24);
  const uint8_t raw[] = {0xD3, 0x03, 0x9C, 0x10, 0x61, 0x00};
  ASSERT_TRUE(out.Assign(raw));
  SetPacketChecksum(out);
  EXPECT_EQ(Of(out).back(), static_cast<uint8_t>(0xD3 + 0x03 + 0x9C + 0x10 + 0x61));
}

TEST(FrameBuilders, RecordRefusesWhatExceedsItsCapacity) {
  TOutFrame out(24);
  std::vector<uint8_t> block(128, 0xAA);
  // 128 data bytes do not fit a capacity of 24, and the refused build leaves the frame empty.
  EXPECT_FALSE(MakePacket(out, fcWriteBlock, block));
  EXPECT_EQ(out.Count(), 0);
  out.SetCapacity(136);
  block.insert(block.begin(), 3);  // block index, then 128 bytes: 133 bytes in all
  ASSERT_TRUE(MakePacket(out, fcWriteBlock, block));
  EXPECT_EQ(out.Count(), 133);
  EXPECT_EQ(out.Bytes()[1], 130);
  EXPECT_FALSE(out.SetCount(137));
}

TEST(Packet, ReadsAreBoundsChecked) {
  const Bytes f = BuildFrame(0x8B, Bytes{1, 2});
  TPacket p(f);
  EXPECT_EQ(p.Command(), 0x8B);
  EXPECT_EQ(p.Length(), 3);
  EXPECT_EQ(p.Data().size(), 2u);
  EXPECT_EQ(p.At(4), 2);
  // Index 6 lies past the end of the six-byte frame. A 32-bit read at offset 3 would need bytes 3
  // to 6, so it throws as well.
  EXPECT_THROW(p.At(5 + 1), EReadError);
  EXPECT_THROW(p.Reader().U32At(3), EReadError);
}

}  // namespace zrx
