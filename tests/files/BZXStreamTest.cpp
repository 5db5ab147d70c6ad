/*
 * These tests cover the BZX container: a 24-byte head (signature "BZX ", version, total size,
 * uncompressed size, then each block's compressed and uncompressed sizes) followed by a plain
 * bzip2 stream. Output of the compressor is checked against the external bzip2 program, and
 * hand-built containers with several or zero-size blocks are decompressed. A table of damaged
 * containers matches each failure to a fragment of the returned error text. Helpers write
 * little-endian fields, build heads and run bzip2 in a per-process temporary folder.
 */
#include "files/BZXStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "model/ByteStream.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The bytes alternate in runs of 1000: even runs repeat i % 7, odd runs come from a generator with
// fixed seed 7. For example, i = 2500 gives 1 and i = 1500 gives a random byte. The data is the
// same on every run and has both compressible and incompressible parts.
Bytes Mixed(size_t n) {
  std::mt19937 rng(7);
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = (i / 1000) % 2 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(i % 7);
  return b;
}

uint32_t U32At(const Bytes& b, size_t at) { return ByteReader(b).U32At(at); }

// Little-endian, low byte first: 0x01020304 at 8 writes 4, 3, 2, 1. at() throws rather than write
// past the vector.
void PatchU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
}

class TempDir {
 public:
  // The folder name depends only on the process id, so instances alive at the same time share one
  // folder, and the destructor removes everything in it.
  TempDir() {
    path_ = std::filesystem::temp_directory_path() / ("zrx-bzx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& p, std::span<const uint8_t> b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The real bzip2 program, for payloads made independently of our writer.
Bytes Bzip2Program(const Bytes& src, const char* args) {
  TempDir dir;
  WriteFile(dir / "in", src);
  // The paths are single-quoted for the shell. A nonzero exit fails the test but still returns
  // whatever the output file holds.
  const std::string cmd = std::string("bzip2 ") + args + " < '" + (dir / "in").string() + "' > '" +
                          (dir / "out").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return ReadFile(dir / "out");
}

// The total defaults to whatever the caller passes; tests patch it with FixTotal once all blocks
// are appended.
Bytes Head(uint32_t total, uint32_t uncompressed, uint32_t version = 1) {
  ByteWriter w;
  w.Bytes(Text("BZX "));
  w.U32(version);
  w.U32(total);
  w.U32(uncompressed);
  return w.Take();
}

// The sizes are separate arguments so tests can write heads that disagree with the payload, or
// zero-size heads with no payload.
void AddBlock(Bytes& c, uint32_t csize, uint32_t usize, const Bytes& payload) {
  ByteWriter w;
  w.U32(csize);
  w.U32(usize);
  w.Bytes(payload);
  c.insert(c.end(), w.Data().begin(), w.Data().end());
}

void FixTotal(Bytes& c) { PatchU32(c, 8, static_cast<uint32_t>(c.size())); }

struct RoundTrip {
  const char* name;
  Bytes source;
  int level;
};

class BZXRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Offset 16 equal to size - 24 shows the whole source goes into one block. Index 27 is the fourth
// byte of the bzip2 stream, so level 0 gives '1' and level 8 gives '9'.
TEST_P(BZXRoundTrip, HeadsMatchLayoutAndBzip2ProgramRestoresPayload) {
  const auto& p = GetParam();
  const Bytes c = BZXCompress(p.source, p.level);

  ASSERT_GE(c.size(), 24u);
  EXPECT_EQ(std::string(c.begin(), c.begin() + 4), "BZX ");
  EXPECT_EQ(U32At(c, 4), 1u);
  EXPECT_EQ(U32At(c, 8), c.size());
  EXPECT_EQ(U32At(c, 12), p.source.size());
  EXPECT_EQ(U32At(c, 16), c.size() - 24);
  EXPECT_EQ(U32At(c, 20), p.source.size());
  // Block size follows the level: "BZh" + digit.
  EXPECT_EQ(c[27], '1' + p.level);

  // Stripping the 24-byte head leaves a plain bzip2 stream.
  EXPECT_EQ(Bzip2Program(Bytes(c.begin() + 24, c.end()), "-dc"), p.source);

  Bytes back;
  EXPECT_EQ(BZXDecompress(c, back), "");
  EXPECT_EQ(back, p.source);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BZXRoundTrip,
    ::testing::Values(RoundTrip{"Empty", {}, 0}, RoundTrip{"OneByte", {0x42}, 0},
                      RoundTrip{"Xml", Text("<names><n id=\"1\">Датчик</n></names>"), 0},
                      // Crosses several 128 KiB source pieces and a 100 000-byte bzip2 block.
                      RoundTrip{"SeveralPieces", Mixed(300000), 0}, RoundTrip{"Level8", Mixed(300000), 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BZXCompress, EmptySourceHasZeroSizeAndOnlyEndOfStreamData) {
  const Bytes c = BZXCompress({});
  EXPECT_EQ(U32At(c, 12), 0u);
  EXPECT_EQ(U32At(c, 20), 0u);
  // bzip2's empty stream: "BZh1" and the end-of-stream marker with a zero checksum.
  EXPECT_EQ(Bytes(c.begin() + 24, c.end()), Bzip2Program({}, "-1 -c"));
}

// Pieces of 0x20000 = 131072 give reports at 131072, 262144 and finally 300000.
TEST(BZXCompress, ProgressReachesSourceSize) {
  const Bytes src = Mixed(300000);
  TBZXCompressToStream c(src);
  std::vector<uint64_t> seen;
  c.OnProgress = [&](uint64_t n) { seen.push_back(n); };
  c.Compress();
  ASSERT_EQ(seen.size(), 3u);  // pieces of 0x20000
  EXPECT_EQ(seen[0], 0x20000u);
  EXPECT_EQ(seen.back(), src.size());
}

// A level of 9 asks bzip2 for block size 10. libbz2 answers with BZ_PARAM_ERROR, -2, and the
// compressor is run a second time to read that text.
TEST(BZXCompress, InvalidLevelIsABzip2Error) {
  const Bytes src = Text("abc");
  TBZXCompressToStream c(src);
  c.Level = 9;  // block size 10 does not exist
  EXPECT_THROW(c.Compress(), EBZCompressionError);
  try {
    c.Compress();
  } catch (const EBZCompressionError& e) {
    EXPECT_STREQ(e.what(), "error -2");
  }
}

// Containers assembled by hand around streams made by the bzip2 program.
TEST(BZXDecompress, ReadsEveryBlockAndSkipsZeroSizeHeads) {
  // Zero-size heads come first, between the real blocks and last; the one claiming 5 uncompressed
  // bytes with no data still adds nothing. The stated total of 24 bytes equals the two texts
  // joined.
  const Bytes a = Text("first block "), b = Text("second block");
  const Bytes za = Bzip2Program(a, "-c"), zb = Bzip2Program(b, "-c");
  Bytes c = Head(0, static_cast<uint32_t>(a.size() + b.size()));
  AddBlock(c, 0, 0, {});
  AddBlock(c, static_cast<uint32_t>(za.size()), static_cast<uint32_t>(a.size()), za);
  AddBlock(c, 0, 5, {});
  AddBlock(c, static_cast<uint32_t>(zb.size()), static_cast<uint32_t>(b.size()), zb);
  AddBlock(c, 0, 0, {});
  FixTotal(c);

  Bytes out;
  TBZXDecompressStream d(c, out);
  std::vector<uint64_t> seen;
  d.OnProgress = [&](uint64_t n) { seen.push_back(n); };
  d.Decompress();
  EXPECT_EQ(std::string(out.begin(), out.end()), "first block second block");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), out.size());
}

TEST(BZXDecompress, ContainerOfOnlyZeroHeadsGivesNothing) {
  Bytes c = Head(0, 0);
  for (int i = 0; i < 3; ++i) AddBlock(c, 0, 0, {});
  FixTotal(c);
  Bytes out;
  EXPECT_EQ(BZXDecompress(c, out), "");
  EXPECT_TRUE(out.empty());
}

// Only the stated total at offset 8 is read, so the three trailing bytes never reach the decoder.
TEST(BZXDecompress, BytesAfterStatedTotalAreIgnored) {
  Bytes c = BZXCompress(Text("payload"));
  c.insert(c.end(), {0xFF, 0xFF, 0xFF});
  Bytes out;
  EXPECT_EQ(BZXDecompress(c, out), "");
  EXPECT_EQ(out, Text("payload"));
}

struct Broken {
  const char* name;
  std::function<void(Bytes&)> damage;
  const char* expected;  // part of the error text
};

class BZXBroken : public ::testing::TestWithParam<Broken> {};

// Mixed(5000) compresses into a single block, so the offsets 16, 20, 24 and 60 used by the cases
// fall in its head or stream.
TEST_P(BZXBroken, ReportsReasonWithoutReadingPastData) {
  Bytes c = BZXCompress(Mixed(5000));
  GetParam().damage(c);
  Bytes out;
  const std::string err = BZXDecompress(c, out);
  EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BZXBroken,
    ::testing::Values(
        Broken{"Empty", [](Bytes& c) { c.clear(); }, "shorter than"},
        Broken{"ShortHead", [](Bytes& c) { c.resize(15); }, "shorter than"},
        Broken{"Signature", [](Bytes& c) { c[3] = 'Z'; }, "signature"},
        Broken{"Version", [](Bytes& c) { c[4] = 2; }, "version 2"},
        Broken{"TotalBeyondData", [](Bytes& c) { PatchU32(c, 8, static_cast<uint32_t>(c.size() + 1)); },
               "cut short"},
        Broken{"TotalBelowHead", [](Bytes& c) { PatchU32(c, 8, 15); }, "too small"},
        Broken{"PartialBlockHead", [](Bytes& c) { c.resize(20); FixTotal(c); }, "block head"},
        Broken{"BlockDataBeyondEnd", [](Bytes& c) { PatchU32(c, 16, 0xFFFFFFF0u); }, "block data"},
        Broken{"TruncatedStream",
               [](Bytes& c) {
                 // Total and block size are both corrected after the cut, so the heads stay
                 // consistent and only the bzip2 stream ends early.
                 c.resize(c.size() - 10);
                 FixTotal(c);
                 PatchU32(c, 16, static_cast<uint32_t>(c.size() - 24));
               },
               "ends inside"},
        Broken{"CorruptStream", [](Bytes& c) { c[24] = 'X'; }, "error -5"},
        Broken{"CorruptData", [](Bytes& c) { c[60] ^= 0x55; }, "error -4"},
        Broken{"MoreThanStated", [](Bytes& c) { PatchU32(c, 20, 4999); }, "more than"},
        Broken{"LessThanStated", [](Bytes& c) { PatchU32(c, 20, 5001); }, "instead of"}),
    [](const auto& info) { return std::string(info.param.name); });

// 100000 bytes against a limit of 99999 must be refused from the stated size, before any output is
// written.
TEST(BZXDecompress, OutputLimitRefusesBeforeUnpacking) {
  const Bytes c = BZXCompress(Bytes(100000, 0));
  Bytes out;
  TBZXDecompressStream d(c, out);
  d.MaxOutput = 99999;
  EXPECT_THROW(d.Decompress(), EBZDecompressionError);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zrx
