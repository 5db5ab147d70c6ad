// The DMQ settings in the project file and in the configuration image.
#include <gtest/gtest.h>

#include <vector>

#include "files/DmqImage.h"
#include "files/DmqSection.h"
#include "model/Controller.h"
#include "model/Errors.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

struct DmqFixture : ::testing::Test {
  TZRXModel model = test::PlainModel(16, 9);
  TController controller{model};
  TDMQSettings settings;

  // Two blocks of 3: [o0, none, o5] and [none, o15, none].
  void Fill(bool dimmed) {
    settings.SetBlockSize(3);
    TDMQBlock& a = settings.AddBlock();
    a.SetOutput(0, controller.Output(0));
    a.SetOutput(2, controller.Output(5));
    TDMQBlock& b = settings.AddBlock();
    b.SetOutput(1, controller.Output(15));
    if (dimmed) b.SetDimmed(1, 1);
    settings.TimeZoneOffset = -300;
    settings.SummerTimeType = 1;
    settings.MaxBrokenBlocks = 1;
    settings.Latitude = -33;
    settings.Longitude = 151;
    settings.Horizon = -6;
    settings.BrightnessDay = 90;
    settings.BrightnessNight = 40;
    settings.SetCity("Уфа");
  }

  // The section after `prefix` bytes of other file content.
  Bytes Section(int id, size_t prefix = 7) {
    ByteWriter w;
    w.Fill(prefix, 0xEE);
    WriteDmqSection(w, settings, id);
    return w.Take();
  }

  std::string Read(const Bytes& file, TDMQSettings& into, int id, size_t at = 7,
                   std::vector<std::string>* warnings = nullptr) {
    ByteReader r(file);
    r.Seek(at);
    return ReadDmqSection(r, into, id, controller, warnings);
  }
};

// Bytes assembled by hand from the layout; "Уфа" in 1251 is D3 F4 E0.
TEST_F(DmqFixture, SectionOfId15MatchesLayout) {
  Fill(true);  // dimming is not part of ID 15
  const Bytes expected = {
      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // file content before the section
      0xD4, 0xFE, 1, 2,                          // time zone -300, seasonal type, 2 blocks
      1, 0xDF, 0xFF, 151, 0,                     // failed blocks, latitude -33, longitude 151
      39, 0, 0, 0, 3, 90, 40,                    // city at 39, 3 bytes; brightness
      31, 0, 0, 0, 35, 0, 0, 0,                  // block offsets
      3, 0, 255, 5,                              // block 1
      3, 255, 15, 255,                           // block 2
      0xD3, 0xF4, 0xE0};
  EXPECT_EQ(Section(15), expected);
}

TEST_F(DmqFixture, SectionOfId16WithDimmingMatchesLayout) {
  Fill(true);
  const Bytes expected = {
      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
      0xD4, 0xFE, 1, 2, 1, 0xFA,  // time zone, seasonal type, blocks, failed blocks, horizon -6
      36, 0, 0, 0, 3, 90, 40,     // city offset, length, brightness
      28, 0, 0, 0, 32, 0, 0, 0, 3, 0, 255, 5, 3, 255, 15, 255,
      0xD3, 0xF4, 0xE0,
      47, 0, 0, 0, 51, 0, 0, 0, 3, 0, 0, 0, 3, 0, 1, 0};  // dimming part
  EXPECT_EQ(Section(16), expected);
}

TEST_F(DmqFixture, SectionOfId10HasNoCity) {
  Fill(false);
  const Bytes expected = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xD4, 0xFE, 1, 2,
                          19,   0,    0,    0,    23,   0,    0,    0,    3,    0, 255,
                          5,    3,    255,  15,   255};
  EXPECT_EQ(Section(10), expected);
}

struct SectionCase {
  int id;
  bool dimmed;
  size_t size;  // section bytes
};

class DmqSectionRoundTrip : public DmqFixture, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(DmqSectionRoundTrip, ReadsBackWhatWasWritten) {
  const auto& c = GetParam();
  Fill(c.dimmed);
  const Bytes file = Section(c.id);
  EXPECT_EQ(file.size() - 7, c.size);

  TDMQSettings back;
  back.SetCity("старое");
  back.AddBlock();
  std::vector<std::string> warnings;
  ASSERT_EQ(Read(file, back, c.id, 7, &warnings), "");
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(back.BlockCount(), 2);
  for (int b = 0; b < 2; ++b) {
    ASSERT_EQ(back.Block(b).Count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(back.Block(b).Output(i), settings.Block(b).Output(i)) << b << i;
      EXPECT_EQ(back.Block(b).IsDimmed(i), c.id == 16 && settings.Block(b).IsDimmed(i)) << b << i;
    }
  }
  EXPECT_EQ(back.TimeZoneOffset, -300);
  EXPECT_EQ(back.SummerTimeType, 1);
  const bool geo = c.id != 10;
  EXPECT_EQ(back.City(), geo ? "Уфа" : "");
  EXPECT_EQ(back.MaxBrokenBlocks, geo ? 1 : 0);
  EXPECT_EQ(back.BrightnessDay, geo ? 90 : 100);
  EXPECT_EQ(back.BrightnessNight, geo ? 40 : 50);
  EXPECT_EQ(back.Latitude, c.id == 15 ? -33 : 0);
  EXPECT_EQ(back.Longitude, c.id == 15 ? 151 : 0);
  EXPECT_EQ(back.Horizon, c.id == 16 ? -6 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ids, DmqSectionRoundTrip,
                         ::testing::Values(SectionCase{10, false, 20}, SectionCase{15, false, 35},
                                           SectionCase{15, true, 35}, SectionCase{16, false, 32},
                                           // the dimming part: 2 offsets + 2 × (count + 3 flags)
                                           SectionCase{16, true, 48}),
                         [](const auto& info) {
                           return "Id" + std::to_string(info.param.id) + (info.param.dimmed ? "Dimmed" : "");
                         });

TEST_F(DmqFixture, EmptyTableAndEmptyCity) {
  settings.SetCity("");
  const Bytes file = Section(16);
  EXPECT_EQ(file.size() - 7, 13u);
  TDMQSettings back;
  EXPECT_EQ(Read(file, back, 16), "");
  EXPECT_EQ(back.BlockCount(), 0);
}

TEST_F(DmqFixture, UnknownSeasonalTypeIsKeptWithAWarning) {
  Fill(false);
  settings.SummerTimeType = 7;
  std::vector<std::string> warnings;
  TDMQSettings back;
  ASSERT_EQ(Read(Section(15), back, 15, 7, &warnings), "");
  EXPECT_EQ(back.SummerTimeType, 7);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Неизвестный тип перехода на летнее время. Необходимо обновить конфигуратор.");
}

TEST_F(DmqFixture, EveryTruncationIsAnErrorNotACrash) {
  Fill(true);
  const Bytes file = Section(16);
  for (size_t cut = 7; cut < file.size() - 16; ++cut) {  // short of the dimming part
    TDMQSettings back;
    EXPECT_NE(Read(Bytes(file.begin(), file.begin() + static_cast<long>(cut)), back, 16), "") << cut;
  }
  // Without room for the dimming part the flags are simply not read.
  TDMQSettings back;
  EXPECT_EQ(Read(Bytes(file.begin(), file.end() - 1), back, 16), "");
  EXPECT_FALSE(back.Block(1).HasDimmed());
}

TEST_F(DmqFixture, BadOffsetsAndIndexes) {
  Fill(false);
  Bytes file = Section(15);
  file[7 + 16] = 200;  // first block offset beyond the file
  TDMQSettings back;
  EXPECT_NE(Read(file, back, 15), "");

  file = Section(15);
  file[7 + 16 + 8 + 1] = 16;  // an output the controller lacks
  ASSERT_EQ(Read(file, back, 15), "");
  EXPECT_EQ(back.Block(0).Output(0), nullptr);

  EXPECT_EQ(Read(file, back, 11), "unknown KVQ controller internal id");
  EXPECT_THROW(Section(12), EModelError);
}

TEST_F(DmqFixture, BytesAfterAnId16SectionAreNotTakenForDimming) {
  Fill(false);
  Bytes file = Section(16);
  // Another section follows: offsets that point inside the file but not at fitting records.
  const Bytes next = {10, 0, 0, 0, 20, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  file.insert(file.end(), next.begin(), next.end());
  TDMQSettings back;
  ASSERT_EQ(Read(file, back, 16), "");
  EXPECT_FALSE(back.Block(0).HasDimmed());
  EXPECT_FALSE(back.Block(1).HasDimmed());
}

// ---- Image block ----

struct ImageCase {
  int id;
  int blocks;
  bool dimmed;
  size_t size;
};

class DmqImageSize : public DmqFixture, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DmqImageSize, SizeMatchesWhatIsWritten) {
  const auto& c = GetParam();
  settings.SetBlockSize(DmqBlockSizeFor(c.id));
  for (int b = 0; b < c.blocks; ++b) settings.AddBlock();
  if (c.dimmed) {
    settings.Block(0).SetOutput(4, controller.Output(1));
    settings.Block(0).SetDimmed(4, 1);
  }
  EXPECT_EQ(DmqBlockSize(settings, c.id), c.size);
  ByteWriter w;
  w.Fill(300);
  WriteDmqBlock(w, settings, c.id, 4, 2);
  EXPECT_EQ(w.Size() - 300, c.size);
}

INSTANTIATE_TEST_SUITE_P(Ids, DmqImageSize,
                         ::testing::Values(ImageCase{10, 0, false, 4}, ImageCase{10, 2, false, 2 + 4 + 2 + 2 * 13},
                                           ImageCase{15, 0, false, 11}, ImageCase{15, 1, true, 13 + 16},
                                           ImageCase{16, 0, false, 15}, ImageCase{16, 1, false, 12 + 16 + 5},
                                           ImageCase{16, 2, true, 14 + 20 + 16 + 5}),
                         [](const auto& info) {
                           return "Id" + std::to_string(info.param.id) + "Blocks" +
                                  std::to_string(info.param.blocks) + (info.param.dimmed ? "Dimmed" : "");
                         });

// The page lets blocks be added up to the model's limit: exactly that many fit the image
// directory, one more is refused with a text the user can act on.
TEST_F(DmqFixture, ImageDirectoryHoldsWhatThePageAllows) {
  for (const int id : {10, 15, 16}) {
    SCOPED_TRACE(id);
    TDMQSettings s;
    s.SetBlockSize(DmqBlockSizeFor(id));
    while (s.BlockCount() < MaxDmqBlocksFor(id)) s.AddBlock();
    ByteWriter fits;
    WriteDmqBlock(fits, s, id, 4, 2);
    EXPECT_EQ(fits.Size(), DmqBlockSize(s, id));
    s.AddBlock();
    ByteWriter over;
    try {
      WriteDmqBlock(over, s, id, 4, 2);
      ADD_FAILURE() << "no refusal";
    } catch (const EModelError& e) {
      EXPECT_EQ(std::string(e.what()), "Блоков DMQ в проекте " + std::to_string(MaxDmqBlocksFor(id) + 1) +
                                           ", а в конфигурацию контроллера помещается не более " +
                                           std::to_string(MaxDmqBlocksFor(id)) + ".");
    }
  }
}

TEST_F(DmqFixture, ImageBlockOfId10WithoutBlocks) {
  ByteWriter w;
  WriteDmqBlock(w, settings, 10, 3, 1);
  EXPECT_EQ(w.Data(), (Bytes{4, 0, 4, 0}));
}

TEST_F(DmqFixture, ImageBlockOfId15MatchesLayout) {
  Fill(true);
  ByteWriter w;
  w.Fill(0x100);
  WriteDmqBlock(w, settings, 15, 4, 2);
  const Bytes expected = {
      15, 2, 1, 0xDF, 0xFF, 151, 0, 90, 40,  // directory head: size 9 + 4 + 2, n, fields
      0x0F, 0x01, 0x16, 0x01,                // blocks at 0x10F and 0x116
      0x30, 0x03,                            // sum of the 13 bytes before
      7, 0, 0, 255, 5, 0x0B, 0x01,           // block 1: L = 3 + 4, sum 7+0+255+5
      7, 0, 255, 15, 255, 0x14, 0x02};       // block 2: no dimming set for ID 15
  EXPECT_EQ(Bytes(w.Data().begin() + 0x100, w.Data().end()), expected);
}

TEST_F(DmqFixture, ImageBlockOfId16MatchesLayout) {
  Fill(true);
  ByteWriter w;
  w.Fill(0x100);
  WriteDmqBlock(w, settings, 16, 4, 2);
  const Bytes expected = {
      14, 2, 1, 0xFA, 90, 40, 0x20, 0x01,  // head; phase-count record at 0x120
      0x0E, 0x01, 0x15, 0x01,              // blocks at 0x10E and 0x115
      0xD3, 0x01,                          // directory sum
      7, 0, 0, 255, 5, 0x0B, 0x01,         // block 1 has no dimmed position
      11, 0, 255, 15, 255, 2, 0, 0, 0, 0x1A, 0x02,  // block 2: L = 3 + 8, dimmed set bit 1
      5, 4, 2, 11, 0};                     // main phases, work cycles, sum
  EXPECT_EQ(Bytes(w.Data().begin() + 0x100, w.Data().end()), expected);
}

TEST_F(DmqFixture, ImageBlockRefusesOtherModelsAndOffsetsBeyond64K) {
  try {
    DmqBlockSize(settings, 12);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "unknown KVQ controller internal id");
  }
  ByteWriter w;
  EXPECT_THROW(WriteDmqBlock(w, settings, 9, 1, 1), EModelError);
  settings.AddBlock();
  w.Fill(0xFFF0);
  EXPECT_THROW(WriteDmqBlock(w, settings, 10, 1, 1), EModelError);
}

}  // namespace
}  // namespace zrx
