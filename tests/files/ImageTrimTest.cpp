/*
 * Checks TrimDeviceImage, which takes a dump read back from a device and returns it cut to a
 * length worked out from its header. Dump builds every dump from one TCase row: a 36-byte header
 * with the length L and a revision, a non-erased pattern after it, and, if asked, a trailing block
 * with its own length field and sum. The table test compares the trimmed bytes with the expected
 * end, checks which part must equal the dump and which must be 0xFF filler, and checks when a
 * trailing block counts as found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "files/ImageTrim.h"

namespace zrx {
namespace {

struct TCase {
  const char* name;
  size_t length;      // L at header offset 5
  size_t size;        // bytes the device returned
  size_t trailerAt;   // where a trailing block is placed (0: none)
  size_t trailerN;    // its first 16-bit field
  int sumDelta;       // added to its sum byte
  uint8_t signature;  // header byte 1
  size_t end;         // expected
  bool filler;        // bytes from L to the end are 0xFF
};

// Byte 0 holds the header size 36, byte 4 the revision that HeaderGivesTheRevision reads back as
// 7, and L goes little-endian into bytes 5 and 6.
std::vector<uint8_t> Dump(const TCase& c) {
  std::vector<uint8_t> d(c.size, 0x00);
  for (size_t i = 36; i < c.size; ++i) d[i] = static_cast<uint8_t>(i * 7);  // not erased
  d[0] = 36;
  d[1] = c.signature;
  d[4] = 7;
  d[5] = static_cast<uint8_t>(c.length);
  d[6] = static_cast<uint8_t>(c.length >> 8);
  if (c.trailerAt) {
    d[c.trailerAt] = static_cast<uint8_t>(c.trailerN);
    d[c.trailerAt + 1] = static_cast<uint8_t>(c.trailerN >> 8);
    // The sum is written only when the block fits inside the dump. It is the 8-bit sum of the
    // block's bytes before the sum byte, plus sumDelta, so a delta of 1 makes the "bad sum" row.
    if (c.trailerN >= 1 && c.trailerAt + c.trailerN <= c.size) {
      uint8_t sum = 0;
      for (size_t i = c.trailerAt; i + 1 < c.trailerAt + c.trailerN; ++i) sum = static_cast<uint8_t>(sum + d[i]);
      d[c.trailerAt + c.trailerN - 1] = static_cast<uint8_t>(sum + c.sumDelta);
    }
  } else {
    // No block: the record where it would be says n = 0.
    const size_t block = c.length + (c.length % 16 ? 16 - c.length % 16 : 0);
    // The record sits at L rounded up to 16: 100 gives 112, while 96 stays 96. Zeroing it keeps
    // the i*7 pattern from passing as a block length; the record is skipped when it would fall
    // past the dump, as in the "block record not inside" row.
    if (block + 2 <= c.size) d[block] = d[block + 1] = 0;
  }
  return d;
}

TEST(ImageTrim, Table) {
  const TCase cases[] = {
      {"padding and filler", 100, 300, 0, 0, 0, 'Z', 128, true},
      {"multiple of 16", 96, 300, 0, 0, 0, 'Z', 112, true},
      {"schedule block", 100, 300, 112, 20, 0, 'Z', 132, false},
      {"block after a multiple of 16", 96, 300, 96, 40, 0, 'Z', 136, false},
      {"bad sum", 100, 300, 112, 20, 1, 'Z', 128, true},
      {"n below 9", 100, 300, 112, 8, 0, 'Z', 128, true},
      {"n past the data", 100, 140, 112, 40, 0, 'Z', 128, true},
      {"block record not inside", 96, 120, 0, 0, 0, 'Z', 112, true},
      {"filler does not fit", 290, 300, 0, 0, 0, 'Z', 290, false},
      {"L past the data", 500, 300, 0, 0, 0, 'Z', 300, false},
      {"no signature", 100, 300, 0, 0, 0, 'X', 300, false},
  };
  for (const auto& c : cases) {
    const auto dump = Dump(c);
    const auto t = TrimDeviceImage(dump);
    ASSERT_EQ(t.Bytes.size(), c.end) << c.name;
    // With filler, the first L bytes must equal the dump and the rest up to end must be 0xFF:
    // "padding and filler" keeps 100 bytes and pads 28 to reach 128. Without filler, all of end
    // comes from the dump, as in "schedule block", where 112 + 20 = 132.
    const size_t kept = c.filler ? c.length : c.end;
    EXPECT_TRUE(std::equal(t.Bytes.begin(), t.Bytes.begin() + static_cast<long>(kept), dump.begin())) << c.name;
    for (size_t i = kept; i < c.end; ++i) ASSERT_EQ(t.Bytes[i], 0xFF) << c.name << " @" << i;
    // A block counts as found only in rows that place one and whose accepted end lies past L with
    // no filler, which holds for the two valid-block rows.
    EXPECT_EQ(t.TrailerFound, c.trailerAt && c.end > c.length && !c.filler) << c.name;
  }
}

TEST(ImageTrim, HeaderGivesTheRevision) {
  TCase c{"", 100, 300, 0, 0, 0, 'Z', 0, false};
  auto dump = Dump(c);
  EXPECT_EQ(TrimDeviceImage(dump).Revision, 7);
  EXPECT_TRUE(TrimDeviceImage(dump).HeaderFound);
  // A header size below 36 makes the whole dump come back unchanged with no header found; a
  // 20-byte input is likewise kept whole.
  dump[0] = 35;  // too small a header size
  EXPECT_FALSE(TrimDeviceImage(dump).HeaderFound);
  EXPECT_EQ(TrimDeviceImage(dump).Bytes, dump);
  EXPECT_TRUE(TrimDeviceImage(std::vector<uint8_t>(20, 'Z')).Bytes.size() == 20);
}

}  // namespace
}  // namespace zrx
