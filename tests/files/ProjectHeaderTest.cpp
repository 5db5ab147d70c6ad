/*
 * Checks the project header codec and the file probe against bytes built without the program's own
 * writer. Fields are placed by hand in the 384-byte and old short layouts. Headers are cut short
 * by their stored size or by the data itself. The tests also pin the option-word bit mapping, the
 * old output remapping table and the probe's refusals for a bad CRC, a foreign signature or a
 * newer version. Probe inputs come from the fixture writer, and WithCrc reseals edited bytes so
 * only the intended check fails.
 */
#include "files/ProjectHeader.h"

#include <gtest/gtest.h>

#include "files/OutputRemap.h"
#include "files/ProjectFile.h"
#include "model/ProjectOptions.h"
#include "tests/files/ProjectFixtureWriter.h"

namespace zrx {
namespace {

using F = THeaderField;
using Bytes = std::vector<uint8_t>;

// Little-endian store into an existing buffer; at + 4 must not exceed b.size().
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A header laid out by hand from the format table, field by field.
TEST(ProjectHeader, DecodesCurrentLayoutAssembledByHand) {
  // 400 bytes, so decoding sees data past the header; only the first 384 take part in the round
  // trip.
  Bytes b(400, 0);
  Put32(b, 0, 384);
  b[4] = 'Z', b[5] = 'R', b[6] = 'X', b[7] = 15, b[8] = 7;
  b[9] = 0xCF, b[10] = 0xF0;  // "Пр"
  Put32(b, 265, 384);
  Put32(b, 269, 390);
  Put32(b, 301, 1234);
  b[313] = 0x21, b[314] = 0x40;
  b[315] = 5;
  Put32(b, 328, 0xFFFFFFFF);
  Put32(b, 356, 1u << 20);
  Put32(b, 376, 0xFFFFFFFF);
  const auto h = DecodeProjectHeader(b);
  EXPECT_TRUE(h.SignatureOk());
  EXPECT_EQ(h.FormatVersion(), 15);
  EXPECT_EQ(h.Get(F::SystemID), 7u);
  EXPECT_EQ(h.Name, "\xCF\xF0");
  EXPECT_EQ(h.Get(F::Controllers), 384u);
  EXPECT_EQ(h.Get(F::Directions), 390u);
  EXPECT_EQ(h.Get(F::SchemeBackgroundSize), 1234u);
  EXPECT_EQ(h.Get(F::Options), 0x4021u);
  EXPECT_EQ(h.Get(F::AllRedDuration), 5u);
  EXPECT_EQ(h.Signed(F::Call1Direction), -1);
  EXPECT_EQ(h.Get(F::YellowBlinkPhases), 1u << 20);
  EXPECT_EQ(h.Signed(F::SmartSignals), -1);
  // Encoding the decoded header must give back the hand-built 384 bytes exactly, zero fields
  // included.
  EXPECT_EQ(EncodeProjectHeader(h, CurrentHeaderLayout), Bytes(b.begin(), b.begin() + 384));
}

TEST(ProjectHeader, OldLayoutPlacesFieldsAfterTheShortName) {
  Bytes b(200, 0xEE);  // bytes past the header must not leak into its fields
  std::fill(b.begin(), b.begin() + 169, 0);
  Put32(b, 0, 169);
  b[4] = 'Z', b[5] = 'R', b[6] = 'X', b[7] = 13, b[8] = 1;
  // Old-layout places are the current offsets less 215: Controllers 265 to 50, options 313 to 98,
  // all red 315 to 100, special phases 316 to 101, smart signals 376 to 161.
  Put32(b, 50, 169);
  b[98] = 0x02, b[99] = 0x04;
  b[100] = 4;
  Put32(b, 101, 300);
  Put32(b, 161, 0xFFFFFFFF);
  Put32(b, 165, 0xFFFFFFFF);
  const auto h = DecodeProjectHeader(b);
  EXPECT_EQ(h.Get(F::Controllers), 169u);
  EXPECT_EQ(h.Get(F::Options), 0x0402u);
  EXPECT_EQ(h.Get(F::AllRedDuration), 4u);
  EXPECT_EQ(h.Get(F::SpecialPhases), 300u);
  EXPECT_EQ(h.Signed(F::SmartSignals), -1);
  EXPECT_EQ(h.Signed(F::Reserved2), -1);
}

TEST(ProjectHeader, FieldsBeyondTheStoredHeaderSizeReadAsZero) {
  // A version-3 file whose header ends after the all-red duration: what follows is section
  // data, not the special phases offset.
  Bytes b(169, 0x77);
  // Only the 101 stored header bytes are zeroed; the 0x77 after them would show in any field read
  // past the stored size.
  std::fill(b.begin(), b.begin() + 101, 0);
  Put32(b, 0, 101);
  b[4] = 'Z', b[5] = 'R', b[6] = 'X', b[7] = 3;
  b[100] = 3;
  const auto h = DecodeProjectHeader(b);
  EXPECT_EQ(h.Get(F::AllRedDuration), 3u);
  EXPECT_EQ(h.Get(F::SpecialPhases), 0u);
  EXPECT_EQ(h.Get(F::Dmq), 0u);
}

TEST(ProjectHeader, ShortDataYieldsZerosNotAFault) {
  // Sizes run from empty to one byte short of the old header; from 7 bytes on, the signature bytes
  // are set as well.
  for (size_t n : {0, 1, 7, 8, 100, 168}) {
    Bytes b(n, 0);
    if (n >= 7) b[4] = 'Z', b[5] = 'R', b[6] = 'X';
    const auto h = DecodeProjectHeader(b);
    EXPECT_EQ(h.Get(F::Controllers), 0u) << n;
  }
}

TEST(ProjectHeader, OptionWordMapsBitByBit) {
  struct Case {
    uint16_t option, header;
  } cases[] = {
      {poSmartLights, 0x0002},     {poQuickStart, 0x0004},   {poQuickCall, 0x0001},
      {poCalcTransitions, 0x0008}, {poSeasonTimeOff, 0x0020}, {poFilterOff, 0x0040},
      {poKeepDispatchBit, 0x0080}, {poSpecialPhases, 0x0200}, {poLampHeating, 0x0400},
      {poExtendedYearPlan, 0x0800}, {poAdaptive, 0x1000},     {poLedLight, 0x4000},
  };
  for (const auto& c : cases) {
    // Each option must map to its own header bit and back again.
    EXPECT_EQ(OptionsToHeader(c.option), c.header) << std::hex << c.option;
    EXPECT_EQ(OptionsFromHeader(c.header), c.option) << std::hex << c.header;
  }
  // Header bits that stand for no option are dropped on reading.
  EXPECT_EQ(OptionsFromHeader(0x0010 | 0x2000 | 0x8000), 0);
  EXPECT_EQ(OptionsToHeader(DefaultProjectOptions), 0x0020);
}

TEST(OutputRemap, RowsFollowTheOldColourByColourNumbering) {
  struct Case {
    int32_t id;
    uint8_t stored;
    std::optional<uint8_t> now;
  } cases[] = {
      {0, 0, 0},   {0, 1, 3},   {0, 5, 14},  {4, 15, 15}, {3, 16, NoOutput},
      {1, 8, 1},   {7, 23, 23}, {1, 24, NoOutput},
      {2, 9, 27},  {2, 10, 1},  {8, 29, 29}, {8, 30, 30}, {2, 31, 31},
      {5, 17, 17}, {6, 0, NoOutput}, {10, 3, std::nullopt}, {19, 0, std::nullopt},
  };
  // Each case gives a controller id, a stored output number and the expected current output;
  // NoOutput and std::nullopt are distinct expected results.
  for (const auto& c : cases) EXPECT_EQ(RemapOldOutput(c.id, c.stored), c.now) << c.id << "/" << int(c.stored);
}

TEST(ProjectProbe, RefusesBadChecksumWhateverTheContent) {
  fixture::Project p;
  p.Controllers = {{5, 1}};
  Bytes good = fixture::Write(p);
  ASSERT_TRUE(ProbeProjectFile(good).Error.empty());
  // The first byte, a byte inside the header and the last CRC byte each get one bit flipped, and
  // each must give the CRC error.
  for (size_t at : {size_t{0}, size_t{300}, good.size() - 1}) {
    Bytes bad = good;
    bad[at] ^= 0x10;
    EXPECT_EQ(ProbeProjectFile(bad).Error, CrcErrorText) << at;
  }
}

TEST(ProjectProbe, RefusesForeignSignatureAndNewerVersion) {
  fixture::Project p;
  Bytes b = fixture::Write(p);
  // Drops the CRC so the bytes can be edited and resealed with WithCrc.
  b.resize(b.size() - 2);
  b[5] = 'Q';
  EXPECT_EQ(ProbeProjectFile(fixture::WithCrc(b)).Error, SignatureErrorText);
  b[5] = 'R';
  b[7] = 16;
  const auto error = ProbeProjectFile(fixture::WithCrc(b)).Error;
  // rfind at position 0 checks that the error starts with this text.
  EXPECT_EQ(error.rfind("Версия файла - 16. Файл сохранён в более новой версии конфигуратора.\r\n", 0), 0u) << error;
  b[7] = 15;
  EXPECT_TRUE(ProbeProjectFile(fixture::WithCrc(b)).Error.empty());
}

TEST(ProjectProbe, EmptyAndTinyFilesAreRefusedCleanly) {
  EXPECT_EQ(ProbeProjectFile(Bytes{}).Error, SignatureErrorText);  // CRC of nothing is 0
  // A single byte fails the CRC check.
  EXPECT_EQ(ProbeProjectFile(Bytes{1}).Error, CrcErrorText);
  EXPECT_EQ(ProbeProjectFile(fixture::WithCrc({'Z', 'R', 'X'})).Error, SignatureErrorText);
}

TEST(ProjectFileName, AppendsTheExtensionOnlyWhenMissing) {
  // The extension check ignores case and looks only at the last suffix; a bare name equal to the
  // extension still gets it appended.
  EXPECT_EQ(ProjectFileName("/a/b"), "/a/b.zrx");
  EXPECT_EQ(ProjectFileName("/a/b.zrx"), "/a/b.zrx");
  EXPECT_EQ(ProjectFileName("/a/b.ZRX"), "/a/b.ZRX");
  EXPECT_EQ(ProjectFileName("/a/b.zrx.bak"), "/a/b.zrx.bak.zrx");
  EXPECT_EQ(ProjectFileName("zrx"), "zrx.zrx");
}

}  // namespace
}  // namespace zrx
