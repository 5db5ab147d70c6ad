/*
 * Checks the scheme objects block codec against bytes assembled by hand with TBlock, a
 * little-endian builder of the three record forms (codes 100, 200 and 300). A block holds a group
 * count, then, for each group, a leading 32-bit value, an object count and the records. Tests read
 * blocks into a two-trend project's scheme and compare the objects, the refused trajectories and
 * the exact re-encoded bytes. A table of damaged blocks pins which faults throw ESchemeFormat with
 * a given message and which are tolerated. A last test pins how background bytes are classified by
 * their leading bytes and their length.
 */
#include "files/SchemeBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

#include "model/Project.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes assembled by hand from the layout.
struct TBlock {
  Bytes b;
  // Each writer returns *this, so a block reads left to right in its byte layout.
  TBlock& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  TBlock& I16(int16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    return *this;
  }
  TBlock& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // One length byte, then the raw text; the 255-character label below uses the largest length this
  // allows.
  TBlock& Text(const std::string& s) {
    U8(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // Copies the float's bit pattern, so a NaN's payload passes through unchanged.
  TBlock& F32(float v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  // Code 100, flags, a 32-bit point count, ten bytes per point (x, y and a 16-bit third value),
  // then one heads byte.
  TBlock& Arrow(uint8_t flags, std::initializer_list<std::array<int, 3>> points, uint8_t heads) {
    I16(100).U8(flags).I32(static_cast<int32_t>(points.size()));
    for (const auto& p : points) I32(p[0]).I32(p[1]).I16(static_cast<int16_t>(p[2]));
    return U8(heads);
  }
  TBlock& Label(int left, int top, const std::string& text) { return I16(200).I32(left).I32(top).Text(text); }
  // Code 300, four bounds and a picture number as 32-bit values, one address byte, then the angle
  // as a float.
  TBlock& Image(int l, int t, int r, int bt, int picture, uint8_t address, float angle) {
    return I16(300).I32(l).I32(t).I32(r).I32(bt).I32(picture).U8(address).F32(angle);
  }
};

struct TTwoTrends {
  TProject p;
  TTwoTrends() {
    // Two trend groups give the scheme two object groups for the blocks to fill.
    p.AddTrendGroup(0, false);
    p.AddTrendGroup(0, false);
  }
  TScheme& s() { return p.Scheme(); }
};

// Trend 1: a three-point trajectory (corner R 20, end head) and a label; trend 2: a
// pictogram turned by 90°.
Bytes TwoTrendBlock() {
  TBlock k;
  // The leading 2 is the group count, one group per trend.
  k.I32(2);
  k.I32(0).I32(2).Arrow(3, {{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}, 1).Label(12, 140, "1\xCD");
  k.I32(1).I32(1).Image(100, 20, 132, 52, 8, 5, 90.0f);
  return k.b;
}

TEST(SchemeBlocks, ObjectsBlockAgainstHandAssembledBytes) {
  TTwoTrends f;
  ASSERT_EQ(f.s().GroupCount(), 2);
  const Bytes block = TwoTrendBlock();
  const TSchemeReadResult read = ReadSchemeObjects(block, f.s());
  EXPECT_TRUE(read.RefusedTrajectories.empty());
  ASSERT_EQ(f.s().ObjectCount(0), 2);
  ASSERT_EQ(f.s().ObjectCount(1), 1);

  const auto* arrow = dynamic_cast<const TqzArrow*>(f.s().Object(0, 0));
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->Flags, 3);
  EXPECT_EQ(arrow->Points.Points,
            (std::vector<TqzArrowPoint>{{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}));
  EXPECT_TRUE(arrow->Points.HasEndHead());
  EXPECT_FALSE(arrow->Points.HasStartHead());
  const auto* label = dynamic_cast<const TqzTrendLabel*>(f.s().Object(0, 1));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Left, 12);
  EXPECT_EQ(label->Top, 140);
  EXPECT_EQ(label->Text, "1\xCD");
  const auto* image = dynamic_cast<const TqzImage*>(f.s().Object(1, 0));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Right, 132);
  EXPECT_EQ(image->Bottom, 52);
  EXPECT_EQ(image->Picture, 8);
  EXPECT_EQ(image->Address, 5);
  EXPECT_EQ(image->Angle, 90.0f);
  // Read back in tree order, which is also the drawing order.
  EXPECT_EQ(f.s().DrawingOrder(),
            (std::vector<TqzSchemeObject*>{f.s().Object(0, 0), f.s().Object(0, 1), f.s().Object(1, 0)}));

  // The re-encoded block must equal the input byte for byte.
  EXPECT_EQ(EncodeSchemeObjects(f.s()), block);
}

TEST(SchemeBlocks, OddStoredValuesAreWrittenBackAsRead) {
  TTwoTrends f;
  TBlock k;
  // A quiet NaN with payload bits set; only a bitwise copy writes it back unchanged.
  const float nan = std::bit_cast<float>(0x7FC01234u);
  k.I32(2).I32(0).I32(3);
  // An arrow with no points and odd flag and head bytes, coordinates beyond 16 bits, a negative
  // third value, and the longest label a one-byte length allows.
  k.Arrow(0xF4, {}, 0xFE).Arrow(0, {{-70000, 70000, -5}}, 3).Label(-1, 2, std::string(255, 'x'));
  // Right below left, bottom above top and picture -1 are all accepted as stored, unlike pictures
  // -2 and 13 in the damage table.
  k.I32(1).I32(1).Image(5, 5, 1, 1, -1, 0, nan);
  ReadSchemeObjects(k.b, f.s());
  EXPECT_EQ(f.s().TotalCount(), 4);
  EXPECT_EQ(EncodeSchemeObjects(f.s()), k.b);
}

struct TFaultCase {
  const char* what;
  Bytes block;
  std::string error;  // empty: read
  int objects = 0;
  // Point counts of the trajectories the reader skipped instead of failing.
  std::vector<int64_t> refused = {};
};

std::vector<TFaultCase> FaultCases() {
  const std::string overrun = "Данные повреждены - объекты схемы выходят за границу своего блока.";
  std::vector<TFaultCase> cases;
  {
    // The refused trajectory's 77 points and head byte are skipped; the label after it is read.
    TBlock k;
    // Each point takes ten bytes (two I32 and an I16); the second group (leading value 1, count 0)
    // adds nothing, so one object remains.
    k.I32(2).I32(0).I32(2).I16(100).U8(3).I32(77);
    for (int i = 0; i < 77; ++i) k.I32(i).I32(i).I16(0);
    k.U8(1).Label(1, 2, "L");
    k.I32(1).I32(0);
    cases.push_back({"count 77 followed by a label", k.b, "", 1, {77}});
  }
  {
    TBlock k;
    // The same count with only one point present: skipping would run past the end, so this is an
    // overrun rather than a refusal.
    k.I32(1).I32(0).I32(1).I16(100).U8(3).I32(77).I32(1).I32(1).I16(0);
    cases.push_back({"count 77 with its points missing", k.b, overrun});
  }
  {
    TBlock k;
    // The length byte says 5, but only two text bytes follow.
    k.I32(1).I32(0).I32(1).I16(200).I32(1).I32(2).U8(5).U8('a').U8('b');
    cases.push_back({"label text running past the block", k.b, overrun});
  }
  {
    TBlock k;
    k.I32(1).I32(0).I32(3).Label(1, 1, "a");
    cases.push_back({"object count running past the block", k.b, overrun});
  }
  {
    TBlock k;
    k.I32(1).I32(0).I32(1).Arrow(3, {{1, 1, 0}, {2, 2, 0}}, 1);
    // Cuts off the arrow's final heads byte.
    k.b.pop_back();
    cases.push_back({"head byte missing", k.b, overrun});
  }
  cases.push_back({"negative group count", TBlock().I32(-1).b,
                   "Данные повреждены - отрицательное число групп в блоке объектов схемы."});
  cases.push_back({"negative object count", TBlock().I32(1).I32(0).I32(-2).b,
                   "Данные повреждены - отрицательное число объектов в блоке объектов схемы."});
  cases.push_back({"negative point count", TBlock().I32(1).I32(0).I32(1).I16(100).U8(3).I32(-1).U8(1).b,
                   "Данные повреждены - отрицательное число точек траектории в блоке объектов схемы."});
  // Code 150 is followed by eight bytes, so the error comes from the code and not from a short
  // block.
  cases.push_back({"code 150", TBlock().I32(1).I32(0).I32(1).I16(150).I32(0).I32(0).b, "Unknown Scheme Object"});
  cases.push_back({"picture 13", TBlock().I32(1).I32(0).I32(1).Image(0, 0, 32, 32, 13, 1, 0).b,
                   "Не обнаружена пиктограмма объекта"});
  cases.push_back({"picture -2", TBlock().I32(1).I32(0).I32(1).Image(0, 0, 32, 32, -2, 1, 0).b,
                   "Не обнаружена пиктограмма объекта"});
  {
    // Three stored groups over two trends: the third is not read, however damaged.
    TBlock k;
    k.I32(3).I32(0).I32(1).Label(1, 1, "a").I32(1).I32(1).Label(2, 2, "b").I32(2).I32(9).I16(150);
    cases.push_back({"fewer trends than groups", k.b, "", 2});
  }
  {
    // One stored group over two trends: the second keeps nothing and nothing after is read.
    TBlock k;
    k.I32(1).I32(0).I32(1).Label(1, 1, "a").I16(150);
    cases.push_back({"fewer groups than trends", k.b, "", 1});
  }
  // Not even the group count can be read.
  cases.push_back({"empty block", {}, overrun});
  return cases;
}

TEST(SchemeBlocks, DamagedObjectsBlocks) {
  for (const TFaultCase& c : FaultCases()) {
    SCOPED_TRACE(c.what);
    TTwoTrends f;
    // Tolerated cases must not throw at all; the others must throw ESchemeFormat with exactly the
    // expected text, and reaching the line after the read counts as a failure.
    if (c.error.empty()) {
      TSchemeReadResult read;
      ASSERT_NO_THROW(read = ReadSchemeObjects(c.block, f.s()));
      EXPECT_EQ(f.s().TotalCount(), c.objects);
      EXPECT_EQ(read.RefusedTrajectories, c.refused);
    } else {
      try {
        ReadSchemeObjects(c.block, f.s());
        ADD_FAILURE() << "read";
      } catch (const ESchemeFormat& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
  }
}

TEST(SchemeBlocks, BackgroundRecognition) {
  const auto head = [](std::initializer_list<uint8_t> start, size_t size) {
    Bytes b(size, 0);
    std::copy(start.begin(), start.end(), b.begin());
    return b;
  };
  // The mark sits at offset 40 of a 100-byte buffer; with one byte less the result is Unknown, so
  // length counts as well as the mark.
  Bytes emf(100, 0);
  std::memcpy(emf.data() + 40, " EMF", 4);
  Bytes shortEmf(emf.begin(), emf.begin() + 99);
  using K = TSchemeBackgroundKind;
  const struct {
    const char* what;
    Bytes bytes;
    K kind;
  } cases[] = {
      {"nothing", {}, K::None},
      {"enhanced metafile", emf, K::Emf},
      {"enhanced metafile cut short", shortEmf, K::Unknown},
      {"placeable metafile", head({0xD7, 0xCD, 0xC6, 0x9A}, 22), K::Wmf},
      {"placeable metafile cut short", head({0xD7, 0xCD, 0xC6, 0x9A}, 21), K::Unknown},
      {"GIF", head({'G', 'I', 'F', '8', '9', 'a'}, 6), K::Gif},
      {"gif in lower case", head({'g', 'i', 'f'}, 3), K::Gif},
      {"BMP", head({'B', 'M'}, 14), K::Bmp},
      {"BMP cut short", head({'B', 'M'}, 13), K::Unknown},
      {"JFIF JPEG", head({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, 10), K::Jpeg},
      {"Exif JPEG", head({0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34, 'E', 'x', 'i', 'f'}, 10), K::Jpeg},
      {"PNG", head({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8), K::Png},
      {"anything else", head({'R', 'I', 'F', 'F'}, 40), K::Unknown},
  };
  // Each kind needs a minimum length, e.g. 22 bytes for the placeable metafile and 14 for BMP,
  // while the GIF mark matches in either case.
  for (const auto& c : cases) EXPECT_EQ(RecogniseSchemeBackground(c.bytes), c.kind) << c.what;
  // Unknown bytes are kept whole.
  const TSchemeBackground kept = MakeSchemeBackground(head({'R', 'I', 'F', 'F'}, 40));
  EXPECT_EQ(kept.Kind, K::Unknown);
  EXPECT_EQ(kept.Bytes.size(), 40u);
}

}  // namespace
}  // namespace zrx
