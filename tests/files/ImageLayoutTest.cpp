// The image layout from a hand-made content: bytes, successors, header sizes, tables, size
// checks, padding and the extended schedule block.

#include <gtest/gtest.h>

#include <map>

#include "files/ImageBuilder.h"
#include "files/ImageAudit.h"
#include "model/ByteStream.h"
#include "model/ProjectOptions.h"
#include "tests/files/ImageTestContent.h"

namespace zrx {
namespace {

using test::CallBlock;
using test::ChainContent;
using test::MinimalContent;
using test::Phase;
using test::Step;

// Builds the content, records a failure without stopping, and returns the image with its padding.
std::vector<uint8_t> Built(const TImageContent& c) {
  TImageBuildResult r = CompileImage(c);
  EXPECT_TRUE(r.Ok()) << r.Error;
  return r.Image;
}

// The smallest image, assembled by hand from the layout: header, start record, all-red record,
// the one phase record pointing back to itself and (AltNext) to where the start-up steps
// would begin, i.e. the all-red record, then the three plan records and the final sum.
const std::vector<uint8_t> kMinimalImage = {
    // header: size 38, "ZRX", revision, N = 117, year @108, first main @76, first start-up step @57,
    // start @38, 1 phase, 1, controller 0 of 1, green 4, red 1, 0, call inputs 0, flags 9, sum
    0x26, 0x5A, 0x52, 0x58, 0x22, 0x75, 0x00, 0x6C, 0x00, 0x4C, 0x00, 0x39, 0x00, 0x26, 0x00, 0x01, 0x01, 0x00, 0x01,
    0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xE9, 0x02,
    // @38 start record: yellow 2 blinking, Next = all-red, AltNext = itself, 1 s
    0x13, 0x0E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x39, 0x00, 0x26, 0x00, 0xFF, 0xFF, 0x01, 0x81, 0x02,
    // @57 all-red record: Next = the phase, AltNext = start, 3 s
    0x13, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x26, 0x00, 0xFF, 0xFF, 0x03, 0x95, 0x02,
    // @76 phase 1: green 4, Next = itself, AltNext = @57, Tmin 10, +5 in cycle 1
    0x14, 0x01, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x4C, 0x00, 0x39, 0x00, 0xFF, 0xFF, 0x0A, 0x05, 0xAF,
    0x02,
    // @96 day plan 00:00 -> cycle 1; @102 week plan Monday -> @96; @108 year plan 1.1 -> @102
    0x06, 0x00, 0x00, 0x01, 0x07, 0x00, 0x06, 0x00, 0x60, 0x00, 0x66, 0x00, 0x07, 0x01, 0x01, 0x66, 0x00, 0x6F, 0x00,
    // @115 image sum
    0x1C, 0x0F};

TEST(ImageLayout, MinimalImageMatchesHandAssembledBytes) {
  const TImageBuildResult r = CompileImage(MinimalContent());
  ASSERT_TRUE(r.Ok()) << r.Error;
  EXPECT_EQ(r.Size, kMinimalImage.size());
  ASSERT_EQ(r.Image.size(), kMinimalImage.size() + 27);  // 117 mod 16 = 5: 32 - 5 bytes of 0xFF
  EXPECT_EQ(std::vector<uint8_t>(r.Image.begin(), r.Image.begin() + 117), kMinimalImage);
  // The padding is 0xFF in the ordinary form.
  for (size_t i = 117; i < r.Image.size(); ++i) EXPECT_EQ(r.Image[i], 0xFF) << i;
  // The hand bytes must also pass the audit, which ties the audit's view of the layout to this
  // reference.
  EXPECT_TRUE(AuditImage(r.Image).Ok());
}

// Names of the records in offset order, and their successors in those names.
struct TChain {
  // Label of each record, keyed by its offset, so that successor words can be printed by name.
  std::map<uint16_t, std::string> names;
  std::vector<TAuditedRecord> records;

  // Labels are given to the audit's records in order. A count mismatch is reported, and only the
  // shorter of the two lists is named.
  TChain(const std::vector<uint8_t>& image, const std::vector<std::string>& labels) {
    const TImageAudit in = AuditImage(image);
    EXPECT_TRUE(in.Ok()) << (in.Problems.empty() ? "" : in.Problems.front());
    records = in.Records;
    EXPECT_EQ(records.size(), labels.size());
    for (size_t i = 0; i < records.size() && i < labels.size(); ++i)
      names[static_cast<uint16_t>(records[i].Offset)] = labels[i];
  }
  // A missing successor prints "-". An offset that is no record's start prints "?", so a wrong
  // successor shows up in the string.
  std::string Name(uint16_t offset) const {
    if (offset == kNoOffset) return "-";
    auto it = names.find(offset);
    return it == names.end() ? "?" : it->second;
  }
  // Successors in the order Next, AltNext, Call1Next and, with two call sequences, Call2Next.
  std::string Successors(size_t i, bool call2) const {
    const auto& r = records[i];
    std::string s = Name(r.Next) + " " + Name(r.AltNext) + " " + Name(r.Call1Next);
    if (call2) s += " " + Name(r.Call2Next);
    return s;
  }
};

// Compares the successor string of each labelled record. Labels come from the first members, in
// the audit's offset order.
void ExpectChain(const std::vector<uint8_t>& image, const std::vector<std::pair<std::string, std::string>>& expected,
                 bool call2) {
  std::vector<std::string> labels;
  for (const auto& e : expected) labels.push_back(e.first);
  const TChain chain(image, labels);
  for (size_t i = 0; i < expected.size() && i < chain.records.size(); ++i)
    EXPECT_EQ(chain.Successors(i, call2), expected[i].second) << "record " << expected[i].first;
}

TEST(ImageLayout, SuccessorsWithoutCallSequences) {
  // S is the start record, u the start-up steps, K all-red, a its steps, and P and Ps the phases
  // and their steps. Only P3 leaves the loop by AltNext, to u1, and P3s1 closes the loop back to
  // P1.
  ExpectChain(Built(ChainContent()),
              {{"S", "K S -"},
               {"u1", "u2 u2 -"},
               {"u2", "K K -"},
               {"K", "a1 S -"},
               {"a1", "P1 P1 -"},
               {"P1", "P1s1 P1s1 -"},
               {"P1s1", "P2 P2 -"},
               {"P2", "P2s1 P2s1 -"},
               {"P2s1", "P2s2 P2s2 -"},
               {"P2s2", "P3 P3 -"},
               {"P3", "P3s1 u1 -"},
               {"P3s1", "P1 P1 -"}},
              false);
}

TEST(ImageLayout, SuccessorsWithBothCallSequences) {
  TImageContent c = ChainContent();
  c.Call1 = CallBlock(4, 0x1000, 1);
  c.Call2 = CallBlock(6, 0x4000, 1);
  const auto image = Built(c);
  // A1 and A2 are the entry steps of the two call sequences. Only P3 branches into them. Every
  // record of call sequence 1 sends Call2Next to A2, and sequence 2 has no Call1Next.
  ExpectChain(image,
              {{"S", "K S - -"},
               {"u1", "u2 u2 - -"},
               {"u2", "K K - -"},
               {"K", "a1 S - -"},
               {"a1", "P1 P1 P1 P1"},
               {"P1", "P1s1 P1s1 P1s1 P1s1"},
               {"P1s1", "P2 P2 P2 P2"},
               {"P2", "P2s1 P2s1 P2s1 P2s1"},
               {"P2s1", "P2s2 P2s2 P2s2 P2s2"},
               {"P2s2", "P3 P3 P3 P3"},
               {"P3", "P3s1 u1 A1 A2"},
               {"P3s1", "P1 P1 P1 P1"},
               {"A1", "P4 P4 P4 A2"},
               {"P4", "P4s1 P4s1 P4s1 A2"},
               {"P4s1", "P5 P5 P5 A2"},
               {"P5", "P1 P1 P1 A2"},
               {"A2", "P6 P6 - P6"},
               {"P6", "P6s1 P6s1 - P6s1"},
               {"P6s1", "P7 P7 - P7"},
               {"P7", "P1 P1 - P1"}},
              true);
  // The second call sequence: "ZRx", 21-byte steps, call phases marked with 0x40.
  EXPECT_EQ(image[3], 'x');
  // Phase records are 22 bytes and steps 21 here, one more than the 20 and 19 of the minimal
  // image. Call phases are numbered 4 and up.
  const TImageAudit in = AuditImage(image);
  for (const auto& r : in.Records) {
    EXPECT_EQ(r.Size, r.IsPhase ? 22 : 21);
    if (r.IsPhase) {
      EXPECT_EQ(r.CallPhase, r.Number >= 4) << int(r.Number);
    }
  }
  // Header phase count: 3 main + 2 + 2 inner phases.
  EXPECT_EQ(image[15], 7);
}

TEST(ImageLayout, QuickCallEntersTheCallSequencesThroughAllRed) {
  TImageContent c = ChainContent();
  c.Options = poQuickCall;
  c.Call1 = CallBlock(4, 0x1000, 1, false);
  c.Call2 = CallBlock(6, 0x4000, 1, false);
  // Without entry steps, S and K enter P4 and P6 directly. Each phase record sends its call
  // successors to K, and the steps copy their Next.
  ExpectChain(Built(c),
              {{"S", "K S P4 P6"},
               {"u1", "u2 u2 u2 u2"},
               {"u2", "K K K K"},
               {"K", "a1 S P4 P6"},
               {"a1", "P1 P1 P1 P1"},
               {"P1", "P1s1 P1s1 K K"},
               {"P1s1", "P2 P2 P2 P2"},
               {"P2", "P2s1 P2s1 K K"},
               {"P2s1", "P2s2 P2s2 P2s2 P2s2"},
               {"P2s2", "P3 P3 P3 P3"},
               {"P3", "P3s1 u1 K K"},
               {"P3s1", "P1 P1 P1 P1"},
               {"P4", "P4s1 P4s1 P4s1 P6"},
               {"P4s1", "P5 P5 P5 P6"},
               {"P5", "P1 P1 K P6"},
               {"P6", "P6s1 P6s1 - P6s1"},
               {"P6s1", "P7 P7 - P7"},
               {"P7", "P1 P1 - K"}},
              true);
}

TEST(ImageLayout, QuickStartLeavesOutTheStepsIntoTheFirstPhase) {
  TImageContent c = ChainContent();
  c.Options = poQuickStart;
  // K's Next goes straight to P1, and the all-red step a1 is not written.
  ExpectChain(Built(c),
              {{"S", "K S -"},
               {"u1", "u2 u2 -"},
               {"u2", "K K -"},
               {"K", "P1 S -"},
               {"P1", "P1s1 P1s1 -"},
               {"P1s1", "P2 P2 -"},
               {"P2", "P2s1 P2s1 -"},
               {"P2s1", "P2s2 P2s2 -"},
               {"P2s2", "P3 P3 -"},
               {"P3", "P3s1 u1 -"},
               {"P3s1", "P1 P1 -"}},
              false);
}

TEST(ImageLayout, SkippedStepsAreMarkedOnlyInCertifiedBuilds) {
  TImageContent c = MinimalContent();
  // The first step is built with the skip flag. In certified builds its kind becomes 141 = 13 +
  // 128, and the unflagged step stays 13.
  c.MainPhases[0].Steps = {Step(0x8, 2, true), Step(0x8, 1)};
  for (bool certified : {false, true}) {
    c.Certified = certified;
    const TImageAudit in = AuditImage(Built(c));
    // The 5 records are start, all-red, the phase and its two steps.
    ASSERT_EQ(in.Records.size(), 5u);
    EXPECT_EQ(in.Records[3].Kind, certified ? 141 : 13);
    EXPECT_EQ(in.Records[4].Kind, 13);
  }
}

TEST(ImageLayout, ThirteenMainPhasesGiveSixteenInTheHeader) {
  TImageContent c = MinimalContent();
  c.MainPhases.clear();
  // Thirteen phases, the last numbered 16. The header count must read 16, not 13.
  for (uint8_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16}) c.MainPhases.push_back(Phase(n, 0x4, 5, {0}));
  const auto image = Built(c);
  EXPECT_EQ(image[hdr::PhaseCount], 16);
  EXPECT_TRUE(AuditImage(image).Ok());
}

TEST(ImageLayout, HeaderSizeFollowsFamilyAndOptions) {
  struct Case {
    bool kvq;
    uint16_t options;
    int size;
  };
  const Case cases[] = {
      {false, 0, 38},
      {false, poCalcTransitions, 40},
      {false, poCalcTransitions | poSpecialPhases, 42},
      {false, poSmartLights, 46},
      {false, poSmartLights | poCalcTransitions | poSpecialPhases, 46},
      {true, 0, 47},
      {true, poCalcTransitions | poSpecialPhases, 47},
      {true, poLedLight, 49},
  };
  for (const auto& k : cases) {
    // The writer picks a layout from family and options, and the reader rebuilds it from the size
    // byte alone. Size 46 covers smart lights with or without the other two options.
    const auto layout = ImageHeaderLayoutFor(k.kvq, k.options);
    ASSERT_TRUE(layout) << k.options;
    EXPECT_EQ(layout->Size, k.size) << "kvq " << k.kvq << " options " << k.options;
    // A reader finds the same fields from the size alone.
    const auto read = ImageHeaderLayoutOfSize(layout->Size);
    ASSERT_TRUE(read);
    // Only one direction is checked: every field the writer places must be known to the reader at
    // that size.
    for (const auto& f : ImageHeaderFields()) {
      if (layout->Has(f.Field)) {
        EXPECT_TRUE(read->Has(f.Field)) << f.Name;
      }
    }
  }
  // Smart lights are refused on KVQ and the LED light off KVQ. 44 is no known header size.
  EXPECT_FALSE(ImageHeaderLayoutFor(true, poSmartLights));
  EXPECT_FALSE(ImageHeaderLayoutFor(false, poLedLight));
  EXPECT_FALSE(ImageHeaderLayoutOfSize(44));
}

// Combinations no header can carry are refused before anything is written, with the reason.
TEST(ImageLayout, RefusesOptionsNoHeaderCarries) {
  struct Case {
    bool kvq;
    uint16_t options;
    const char* reason;
  };
  const Case cases[] = {
      // A phase directory would sit in the header without the universal table before it.
      {false, poSpecialPhases, "Спецфазы работают только вместе с универсальными промтактами"},
      {true, poSpecialPhases, "Спецфазы работают только вместе с универсальными промтактами"},
      {false, poSmartLights | poSpecialPhases, "Спецфазы работают только вместе с универсальными промтактами"},
      {true, poSmartLights, "не поддерживают \"умные\" светофоры"},
      {false, poLedLight, "Светильник поддерживают только контроллеры семейства KVQ"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.reason);
    // The same combinations fail in the layout lookup and in CompileImage, which returns no bytes
    // and exactly the problem text.
    EXPECT_FALSE(ImageHeaderLayoutFor(k.kvq, k.options));
    EXPECT_NE(std::string(ImageHeaderLayoutProblem(k.kvq, k.options)).find(k.reason), std::string::npos);
    TImageContent c = ChainContent();
    c.KvqFamily = k.kvq;
    c.Options = k.options;
    const TImageBuildResult r = CompileImage(c);
    EXPECT_TRUE(r.Image.empty());
    EXPECT_EQ(r.Error, ImageHeaderLayoutProblem(k.kvq, k.options));
  }
}

// A section that writes fixed bytes, so tests can place sections of known content and size.
class TFixedSection : public TImageSection {
 public:
  explicit TFixedSection(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  size_t Size() const override { return bytes_.size(); }
  void Write(ByteWriter& image) const override { image.Bytes(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

TEST(ImageLayout, KvqHeaderCarriesDmqFieldsAndLedOffset) {
  TImageContent c = MinimalContent();
  c.KvqFamily = true;
  c.Options = poLedLight;
  // A negative time zone checks that header word 40 is read as signed.
  c.DmqTimeZone = -180;
  c.DmqSummerTime = 1;
  c.Dmq = std::make_shared<TFixedSection>(std::vector<uint8_t>{4, 0, 4, 0});
  c.LedLight = std::make_shared<TFixedSection>(std::vector<uint8_t>{1, 7, 1, 0, 0x04, 0, 0, 0});
  const auto image = Built(c);
  ByteReader r(image);
  EXPECT_EQ(image[0], 49);
  EXPECT_EQ(static_cast<int16_t>(r.U16At(40)), -180);
  EXPECT_EQ(image[42], 1);
  const size_t n = r.U16At(hdr::ImageSize);
  const uint16_t dmq = r.U16At(43), led = r.U16At(45);
  // The 8-byte LED section ends right before the image sum at N − 2, and the 4-byte DMQ section
  // sits directly before it.
  EXPECT_EQ(led, n - 2 - 8);
  EXPECT_EQ(dmq, led - 4);
  EXPECT_EQ(image[dmq], 4);
  EXPECT_EQ(image[led + 1], 7);
  // The audit must accept the extra sections and the longer 49-byte header.
  const TImageAudit in = AuditImage(image);
  EXPECT_TRUE(in.Ok()) << in.Problems.front();
}

TEST(ImageLayout, RefusesOptionCombinationsNoHeaderCarries) {
  TImageContent c = MinimalContent();
  c.KvqFamily = true;
  c.Options = poSmartLights;
  const auto r = CompileImage(c);
  EXPECT_FALSE(r.Ok());
  EXPECT_TRUE(r.Image.empty());
  // The refusal text names the family.
  EXPECT_NE(r.Error.find("KVQ"), std::string::npos);
}

TEST(ImageLayout, AdaptiveSectionFollowsTheHeader) {
  TImageContent c = MinimalContent();
  c.Options = poAdaptive;
  // An adaptive head without tables: 13, "RCD2", 1, 0, 0, no algorithms, first table @51, sum.
  std::vector<uint8_t> head = {13, 'R', 'C', 'D', '2', 1, 0, 0, 0, 51, 0};
  uint16_t sum = 0;
  for (uint8_t b : head) sum = static_cast<uint16_t>(sum + b);
  head.push_back(static_cast<uint8_t>(sum));
  head.push_back(static_cast<uint8_t>(sum >> 8));
  c.Adaptive = std::make_shared<TFixedSection>(head);
  const auto image = Built(c);
  // The start record moves from 38 to 38 + 13 = 51, right after the adaptive head.
  EXPECT_EQ(ByteReader(image).U16At(hdr::StartRecord), 38 + 13);
  const TImageAudit in = AuditImage(image);
  EXPECT_TRUE(in.Ok()) << in.Problems.front();

  c.Adaptive.reset();
  // poAdaptive without an adaptive section is refused.
  EXPECT_FALSE(CompileImage(c).Ok());
}

TEST(ImageLayout, OrdinaryDayPlanTimesAreBcd) {
  TImageContent c = MinimalContent();
  c.Plans.DayPlans[0].push_back({7, 45, false, kCycleYellowBlink});
  c.Plans.DayPlans[0].push_back({22, 5, true, kCycleOff});
  const auto image = Built(c);
  const uint16_t year = ByteReader(image).U16At(hdr::YearPlan);
  // Day plan: the first table after the records (size, 00:00 -> 1, 07:45 -> ЖМ, hourly :05 -> ОС, sum).
  const size_t day = year - 6 - 12;
  EXPECT_EQ(image[day], 12);
  const std::vector<uint8_t> items(image.begin() + static_cast<long>(day) + 1, image.begin() + static_cast<long>(day) + 10);
  // Times are stored as BCD, so 07:45 is 0x07 0x45. kCycleYellowBlink is written as 254 and
  // kCycleOff as 255.
  EXPECT_EQ(items, (std::vector<uint8_t>{0x00, 0x00, 1, 0x07, 0x45, 254, 0x25, 0x05, 255}));
  EXPECT_TRUE(AuditImage(image).Ok());
}

TEST(ImageLayout, PhaseDirectoryLinksEachKindOfPhase) {
  TImageContent c = ChainContent();
  c.Options = poCalcTransitions | poSpecialPhases;
  c.Call1 = CallBlock(4, 0x1000, 1);
  using E = TImageDirectoryEntry;
  // Fields are kind, number, two values, Tmin, a directory index or −1, and a phase number, 0
  // meaning none.
  c.Directory = {
      {E::Main, 2, 0x200, 0x200, 12, -1, 0},
      {E::Call, 4, 0x1000, 0x1000, 7, -1, 0},
      {E::Special, 8, 0x800, 0x800, 5, 3, 0},   // -> the special phase 9 entry
      {E::Special, 9, 0x900, 0x900, 5, -1, 3},  // -> phase record 3
      {E::Special, 10, 0xA00, 0xA00, 5, -1, 0}, // -> all-red
  };
  const auto image = Built(c);
  ByteReader r(image);
  // 42 is the header size for these options, as in HeaderSizeFollowsFamilyAndOptions. Header word
  // 38 points at the directory.
  ASSERT_EQ(image[0], 42);
  const size_t dir = r.U16At(38);
  ASSERT_EQ(image[dir], 5);
  const TImageAudit in = AuditImage(image);
  ASSERT_TRUE(in.Ok()) << in.Problems.front();
  auto recordOf = [&](uint8_t number) {
    for (const auto& rec : in.Records)
      if (rec.IsPhase && rec.Number == number) return rec;
    return TAuditedRecord{};
  };
  const uint16_t allRed = in.Records[3].Offset;
  // The directory is a count byte followed by 20-byte entries. In an entry the number is at +1,
  // Next, AltNext and Call1Next are at +10, +12 and +14, and Tmin is at +16.
  auto entry = [&](size_t i) { return dir + 1 + i * 20; };
  // Main phase 2: its phase record's successors.
  const auto p2 = recordOf(2);
  EXPECT_EQ(image[entry(0) + 1], 2);
  EXPECT_EQ(r.U16At(entry(0) + 10), p2.Next);
  EXPECT_EQ(r.U16At(entry(0) + 12), p2.AltNext);
  EXPECT_EQ(r.U16At(entry(0) + 14), p2.Call1Next);
  // Call phase: marked, everything to all-red.
  EXPECT_EQ(image[entry(1) + 1], 4 | 0x40);
  for (size_t f : {10u, 12u, 14u}) EXPECT_EQ(r.U16At(entry(1) + f), allRed);
  // Special phases.
  EXPECT_EQ(image[entry(2) + 1], 8 | 0x80);
  EXPECT_EQ(r.U16At(entry(2) + 10), entry(3));
  EXPECT_EQ(r.U16At(entry(2) + 14), entry(3));  // ТВП1 active: Call1Next = Next
  EXPECT_EQ(r.U16At(entry(3) + 10), recordOf(3).Offset);
  // Entry 4, with neither link, falls back to the all-red record for Next and AltNext.
  EXPECT_EQ(r.U16At(entry(4) + 10), allRed);
  EXPECT_EQ(r.U16At(entry(4) + 12), allRed);
  EXPECT_EQ(image[entry(4) + 16], 5);  // Tmin
}

TEST(ImageLayout, UniversalAndSmartTablesCarryTheirSums) {
  TImageContent c = MinimalContent();
  c.Options = poCalcTransitions | poSmartLights;
  // Entries are 10 bytes plus a 2-byte sum, which puts entry 2 at u + 24. An empty entry has bytes
  // 8 and 9 at 0xFF.
  for (auto& e : c.Universal) {
    e.fill(0);
    e[8] = e[9] = 0xFF;
  }
  c.Universal[2] = {3, 0, 0, 0, 6, 4, 0, 0, 1, 0};
  c.Smart = {{1, 0, {1, 2, 3}, true, 0b101}, {2, 1, {4, 0, 5}, false, 0}};
  const auto image = Built(c);
  ByteReader r(image);
  ASSERT_EQ(image[0], 46);
  const size_t u = r.U16At(36);
  EXPECT_EQ(r.U16At(u + 10), 0xFF + 0xFF);  // an empty entry: bytes 8 and 9 are -1
  // Entry 2's sum is 3 + 6 + 4 + 1 = 14.
  EXPECT_EQ(r.U16At(u + 24 + 10), 3 + 6 + 4 + 1);
  // The two smart tables are found through header words 42 and 40.
  const size_t a = r.U16At(42), b = r.U16At(40);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + static_cast<long>(a), image.begin() + static_cast<long>(a) + 13),
            (std::vector<uint8_t>{15, 1, 2, 1, 1, 1, 2, 3, 2, 2, 4, 0, 5}));
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + static_cast<long>(b), image.begin() + static_cast<long>(b) + 5),
            (std::vector<uint8_t>{7, 1, 2, 0b1011, 0}));
  EXPECT_TRUE(AuditImage(image).Ok());
}

// Adds day-plan items until the image size is a multiple of 16 (3 bytes per item reach every
// remainder).
TImageContent OrdinaryContentOfSizeMultipleOf16() {
  TImageContent c = MinimalContent();
  // The 20-item cap stops the loop if no size is ever a multiple of 16.
  for (uint8_t k = 1; CompileImage(c).Size % 16 != 0 && k < 20; ++k) c.Plans.DayPlans[0].push_back({k, 0, false, kCycleOff});
  return c;
}

TEST(ImageLayout, PaddingOfAnImageAlreadyAMultipleOf16) {
  const auto ordinary = CompileImage(OrdinaryContentOfSizeMultipleOf16());
  ASSERT_TRUE(ordinary.Ok()) << ordinary.Error;
  // An image already a multiple of 16 still gets 16 bytes of 0xFF. For 117 bytes it is 27, so
  // padding is 16 plus the remainder up to the next multiple.
  ASSERT_EQ(ordinary.Image.size(), ordinary.Size + 16);
  for (size_t i = ordinary.Size; i < ordinary.Image.size(); ++i) EXPECT_EQ(ordinary.Image[i], 0xFF);

  TImageContent c = MinimalContent();
  c.ExtendedForm = true;
  c.ScheduleCycles = {{"Резервный цикл", 0, {{1, 15, 0}}}};
  // The extended form has fixed plan stubs, so the size is steered by 19-byte steps instead.
  for (int k = 0; CompileImage(c).Size % 16 != 0 && k < 20; ++k) c.MainPhases[0].Steps.push_back(Step(0x4, 1));
  ASSERT_EQ(CompileImage(c).Size % 16, 0u);
  const auto extended = CompileImage(c);
  ASSERT_TRUE(extended.Ok()) << extended.Error;
  // No padding: the schedule block starts right at N.
  EXPECT_EQ(ByteReader(extended.Image).U16At(extended.Size), extended.Image.size() - extended.Size);
  EXPECT_EQ(extended.Image[extended.Size + 2], 1);
}

TEST(ImageLayout, PaddingIsLeftOutWhenTheMemoryIsFull) {
  TImageContent c = MinimalContent();
  c.MaxRAMSize = 117 + 26;  // one byte short of the 27-byte padding
  const auto r = CompileImage(c);
  ASSERT_TRUE(r.Ok()) << r.Error;
  // Padding that doesn't fit in memory is left out, not refused.
  EXPECT_EQ(r.Image.size(), 117u);
}

TEST(ImageLayout, TooLargeImagesAreRefusedWithTheExcess) {
  TImageContent c = MinimalContent();
  c.MaxRAMSize = 100;
  const auto r = CompileImage(c);
  EXPECT_TRUE(r.Image.empty());
  // The minimal image is 117 bytes, so 117 − 100 = 17 bytes over.
  EXPECT_EQ(r.Error,
            "Размер полученной конфигурации на 17 байт превышает максимально допустимый для контроллера ZRX-2.32!\r\n"
            "Попробуйте сократить объём данных.");

  // Extended form: the excess counts the padding and the schedule block.
  c = MinimalContent();
  c.ExtendedForm = true;
  c.ScheduleCycles = {{"Резервный цикл", 0, {{1, 15, 0}}}};
  const auto fits = CompileImage(c);
  ASSERT_TRUE(fits.Ok()) << fits.Error;
  // 3 bytes less than the whole extended image, padding and block included, must report exactly 3.
  c.MaxRAMSize = static_cast<uint32_t>(fits.Image.size() - 3);
  const auto over = CompileImage(c);
  EXPECT_NE(over.Error.find("на 3 байт"), std::string::npos) << over.Error;
}

TEST(ImageLayout, ImagesBeyondSixteenBitOffsetsAreASizeError) {
  TImageContent c = MinimalContent();
  // 1 MiB memory lets the RAM check pass, so the size error can come only from offsets beyond 16
  // bits.
  c.MaxRAMSize = 1 << 20;
  for (int i = 0; i < 80; ++i) c.Plans.DayPlans.push_back(std::vector<TImageDayItem>(80, TImageDayItem{}));
  for (int i = 0; i < 255; ++i) c.Plans.WeekPlans.push_back({{0, 0}});
  c.MainPhases[0].Extras.assign(200, 0);
  c.CycleCount = 200;
  for (uint8_t n = 2; n <= 32; ++n) {
    auto p = Phase(n, 0x4, 5, std::vector<uint8_t>(200, 0));
    p.Steps.assign(70, Step(1, 1));
    c.MainPhases.push_back(p);
  }
  const auto r = CompileImage(c);
  EXPECT_EQ(r.Error, kSizeMismatchMessage);
  EXPECT_TRUE(r.Image.empty());
}

// A schedule block assembled by hand: two year items, one week plan of two items, two day
// plans; the reserve cycle used at 07:45, cycle 1 with a negative offset, ОС.
const std::vector<uint8_t> kScheduleBlock = {
    67, 0, 1, 0, 8, 0, 38, 0,            // size 67, 1, 0, year @8, cycle index @38
    2, 0, 0, 17, 0, 4, 2, 17, 0,         // 1 January and 5 March -> week @17
    2, 0, 24, 0, 5, 33, 0,               // Monday -> day @24, Saturday -> day @33
    2, 0, 0, 52, 0, 7, 45, 45, 0,        // 00:00 -> cycle 1 @52, 07:45 -> reserve @45
    1, 0, 0, 61, 0,                      // 00:00 -> ОС @61
    3, 45, 0, 52, 0, 61, 0,              // three cycle records
    0, 57, 2, 20, 2, 53, 1,              // reserve: 57 s, phase 2 from 20, phase 1 from 53
    1, 102, 3, 30, 2, 63, 3, 87, 1,      // cycle 1: 102 s, written from its earliest start
    255, 1, 1, 0, 15,                    // ОС
    13};                                 // 8-bit sum

// Two day plans: cycle 1 from 00:00 with cycle 0 at 07:45, and kCycleOff all day. Week plan 0 uses
// day plan 1 from weekday 5. The year plan switches at 1.1 and 5.3.
TImagePlans SchedulePlans() {
  TImagePlans p;
  p.DayPlans = {{{0, 0, false, 1}, {7, 45, false, 0}}, {{0, 0, false, kCycleOff}}};
  p.WeekPlans = {{{0, 0}, {5, 1}}};
  p.YearPlan = {{1, 1, 0}, {3, 5, 0}};
  return p;
}

// The reserve cycle's length is 20+4+30+3 = 57 and "Утро"'s is 40+5+30+3+20+4 = 102, the second
// and third values of every item added up.
std::vector<TImageScheduleCycle> ScheduleCycles() {
  return {{"Резервный цикл", 0, {{1, 20, 4}, {2, 30, 3}}}, {"Утро", -10, {{1, 40, 5}, {2, 30, 3}, {3, 20, 4}}}};
}

TEST(ImageSchedule, BlockMatchesHandAssembledBytes) {
  EXPECT_EQ(ExtendedScheduleBlock(SchedulePlans(), ScheduleCycles()), kScheduleBlock);
}

TEST(ImageSchedule, StartMomentsAreReducedIntoTheCycle) {
  const auto m = ScheduleMoments(ScheduleCycles()[1]);
  // Starts: the first is the offset less the first item's third value, −10 − 5 = −15, reduced to
  // 87. Each following start adds the previous item's two values: 87 + 45 → 30, 30 + 33 = 63.
  EXPECT_EQ(m.Length, 102);
  EXPECT_EQ(m.Starts, (std::vector<int>{87, 30, 63}));
  // A large positive offset wraps the other way.
  const auto w = ScheduleMoments({"", 250, {{1, 10, 2}, {2, 10, 3}}});
  // 10+2+10+3 = 25. The first start is 250 − 2 = 248, giving 23, and the second is 248 + 12,
  // giving 10.
  EXPECT_EQ(w.Length, 25);
  EXPECT_EQ(w.Starts, (std::vector<int>{248 % 25, (248 + 12) % 25}));
}

TEST(ImageSchedule, CyclesOf256SecondsOrMoreAreRefusedByName) {
  auto cycles = ScheduleCycles();
  cycles[1].Items[0].Duration = 40 + 154;  // 102 + 154 = 256 s
  // The cycle length takes one byte in the block (57 and 102 above), so 256 s must be refused by
  // name, not wrapped.
  try {
    ExtendedScheduleBlock(SchedulePlans(), cycles);
    FAIL() << "a 256 s cycle was stored";
  } catch (const EImageBuildError& e) {
    EXPECT_NE(std::string(e.what()).find("«Утро» длится 256 с"), std::string::npos) << e.what();
  }
  cycles[1].Items[0].Duration -= 1;  // 255 s still fits
  EXPECT_NO_THROW(ExtendedScheduleBlock(SchedulePlans(), cycles));
}

TEST(ImageSchedule, ExtendedImageHasStubPlansAndTheBlock) {
  TImageContent c = MinimalContent();
  c.ExtendedForm = true;
  c.Plans = SchedulePlans();
  c.ScheduleCycles = ScheduleCycles();
  const auto r = CompileImage(c);
  ASSERT_TRUE(r.Ok()) << r.Error;
  ByteReader reader(r.Image);
  const size_t year = reader.U16At(hdr::YearPlan);
  // Stubs are a 6-byte day plan, a 6-byte week plan and a 7-byte year plan. Each sum is the byte
  // sum of its record: 6 + day for the week plan and 7+1+1+week = 9 + week for the year plan.
  const std::vector<uint8_t> stubs(r.Image.begin() + static_cast<long>(year) - 12, r.Image.begin() + static_cast<long>(year) + 7);
  const auto day = static_cast<uint8_t>(year - 12), week = static_cast<uint8_t>(year - 6);
  EXPECT_EQ(stubs, (std::vector<uint8_t>{6, 0, 0, 1, 7, 0, 6, 0, day, 0, static_cast<uint8_t>(6 + day), 0, 7, 1, 1, week,
                                         0, static_cast<uint8_t>(9 + week), 0}));
  const size_t pad = (16 - r.Size % 16) % 16;
  // Extended padding is zero-filled and only reaches the next multiple of 16, unlike the 0xFF
  // padding of the ordinary form.
  for (size_t i = r.Size; i < r.Size + pad; ++i) EXPECT_EQ(r.Image[i], 0);
  EXPECT_EQ(std::vector<uint8_t>(r.Image.begin() + static_cast<long>(r.Size + pad), r.Image.end()), kScheduleBlock);
  const TImageAudit in = AuditImage(r.Image);
  EXPECT_TRUE(in.Ok()) << in.Problems.front();
  // The audit recognises the trailing block and marks the image as extended.
  EXPECT_TRUE(in.Extended);
}

}  // namespace
}  // namespace zrx
