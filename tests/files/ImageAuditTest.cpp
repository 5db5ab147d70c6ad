// The audit on damaged images: each fault below is made alone (every other checksum
// repaired), so the test shows the audit finds that fault and not a side effect of it.

#include <gtest/gtest.h>

#include <random>

#include "files/ImageBuilder.h"
#include "files/ImageAudit.h"
#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/ProjectOptions.h"
#include "tests/files/ImageTestContent.h"

namespace zrx {
namespace {

// The chain content with both call sequences. A failed build is reported, but its (empty) image is
// still returned.
std::vector<uint8_t> CallImage() {
  TImageContent c = test::ChainContent();
  c.Call1 = test::CallBlock(4, 0x1000, 1);
  c.Call2 = test::CallBlock(6, 0x4000, 1);
  const TImageBuildResult r = CompileImage(c);
  EXPECT_TRUE(r.Ok()) << r.Error;
  return r.Image;
}

// Writes v little-endian at `at`, low byte first.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Repairs the sum of the record at `at` and the image sum.
void Resum(std::vector<uint8_t>& b, size_t at) {
  // A record's first byte is its size, and its last two bytes hold the sum of the bytes before
  // them. For the 19-byte record at 38 the sum sits at 55. The record sum is repaired first
  // because the image sum, at N − 2 with N read from header offset 5, covers the record too.
  const size_t size = b[at];
  Put16(b, at + size - 2, ByteSum16(std::span<const uint8_t>(b).subspan(at, size - 2)));
  const size_t n = ByteReader(b).U16At(5);
  Put16(b, n - 2, ByteSum16(std::span<const uint8_t>(b).first(n - 2)));
}

// Substring match, so `expected` can be a fragment of a longer problem text.
bool Mentions(const TImageAudit& in, const std::string& text) {
  for (const auto& p : in.Problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

// damage gets the good image's audit, so it can find records by their index in the chain.
struct Fault {
  const char* name;
  void (*damage)(std::vector<uint8_t>&, const TImageAudit&);
  const char* expected;
};

// Each damage repairs every sum except any it means to break, so the audit can only report the
// intended fault.
const Fault kFaults[] = {
    {"record checksum",
     [](std::vector<uint8_t>& b, const TImageAudit& in) {
       b[in.Records[5].Offset + 16] ^= 0x01;  // the duration of phase 1
       // Only the image sum is repaired, which leaves the record sum as the single fault.
       const size_t n = ByteReader(b).U16At(5);
       Put16(b, n - 2, ByteSum16(std::span<const uint8_t>(b).first(n - 2)));
     },
     "Запись @"},
    {"image checksum", [](std::vector<uint8_t>& b, const TImageAudit&) { b[ByteReader(b).U16At(5) - 1] ^= 0x10; },
     "Контрольная сумма образа"},
    {"successor outside the image",
     [](std::vector<uint8_t>& b, const TImageAudit& in) {
       // Record 6 is P1's step (S, u1, u2, K, a1, P1, P1s1). Its AltNext word at 12 is set to N +
       // 3, past the end of the image.
       const size_t at = in.Records[6].Offset;
       Put16(b, at + 12, static_cast<uint16_t>(ByteReader(b).U16At(5) + 3));
       Resum(b, at);
     },
     "вне образа"},
    {"successor into the middle of a record",
     [](std::vector<uint8_t>& b, const TImageAudit& in) {
       const size_t at = in.Records[6].Offset;
       // The Call1Next word at 14 is pointed 2 bytes into record 7. That offset is inside the
       // image but is no record's start.
       Put16(b, at + 14, static_cast<uint16_t>(in.Records[7].Offset + 2));
       Resum(b, at);
     },
     "переход из @"},
    {"phase records no longer reached",
     [](std::vector<uint8_t>& b, const TImageAudit& in) {
       // Phase 1's step jumps straight to phase 3: phase 2 and its steps drop out of the chain.
       const size_t at = in.Records[6].Offset;
       const uint16_t p3 = static_cast<uint16_t>(in.Records[10].Offset);
       // Sets every successor of P1's step to P3, which is record 10. The marker 19 stands for the
       // word at size − 4, which is 17 for a 21-byte step, so all four successors change.
       for (size_t f : {10u, 12u, 14u, 19u}) Put16(b, at + (f == 19 ? b[at] - 4 : f), p3);
       Resum(b, at);
     },
     "не достижимы"},
    {"header phase count",
     [](std::vector<uint8_t>& b, const TImageAudit&) {
       // Header byte 15 is the phase count. The header sum, at header size b[0] − 2, is repaired
       // first and then the image sum, so only the count is wrong.
       b[15] = 6;
       Put16(b, b[0] - 2, ByteSum16(std::span<const uint8_t>(b).first(b[0] - 2u)));
       const size_t n = ByteReader(b).U16At(5);
       Put16(b, n - 2, ByteSum16(std::span<const uint8_t>(b).first(n - 2)));
     },
     "Число фаз"},
    {"week plan reference",
     [](std::vector<uint8_t>& b, const TImageAudit&) {
       // Header offset 7 holds the year plan, and the week plan sits 6 bytes before it, as in the
       // minimal image (week at 102, year at 108). The word at week + 2 is the day-plan offset,
       // and + 1 makes it point into the middle of the day plan.
       const size_t year = ByteReader(b).U16At(7);
       const size_t week = year - 6;
       Put16(b, week + 2, static_cast<uint16_t>(ByteReader(b).U16At(week + 2) + 1));
       Resum(b, week);
     },
     "не ведёт к суточному плану"},
    {"image size beyond the data",
     [](std::vector<uint8_t>& b, const TImageAudit&) { b.resize(b.size() / 2); }, "вне данных"},
};

TEST(ImageAudit, AcceptsTheBuilderImages) {
  // 20 records are S, u1, u2, K, a1, P1…P3s1 with steps, A1, P4, P4s1, P5, A2, P6, P6s1 and P7.
  const TImageAudit in = AuditImage(CallImage());
  EXPECT_TRUE(in.Ok()) << in.Problems.front();
  EXPECT_EQ(in.Records.size(), 20u);
  EXPECT_TRUE(in.Call2);
  EXPECT_FALSE(in.Lines.empty());
}

TEST(ImageAudit, FindsEachFaultAlone) {
  const auto good = CallImage();
  const TImageAudit base = AuditImage(good);
  ASSERT_EQ(base.Records.size(), 20u);
  for (const auto& fault : kFaults) {
    // Each fault is applied to a fresh copy. The base audit supplies offsets that stay valid for
    // every fault.
    auto bad = good;
    fault.damage(bad, base);
    const TImageAudit in = AuditImage(bad);
    EXPECT_FALSE(in.Ok()) << fault.name;
    EXPECT_TRUE(Mentions(in, fault.expected)) << fault.name << ": " << (in.Problems.empty() ? "" : in.Problems.front());
  }
}

// Builder and audit are written independently; on contents of every shape (calls or not,
// quick transitions, skipped steps, directories, several cycles) the audit must find the
// chain complete and every record the content asked for.
TEST(ImageAudit, AgreesWithTheBuilderOnRandomContents) {
  // A fixed seed makes every round reproducible. A failing round number identifies the same
  // content on each run.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 300; ++round) {
    TImageContent c = test::MinimalContent();
    // 0 to 3 cycles. Every phase gets one extra value per cycle.
    c.CycleCount = pick(4);
    c.Options = static_cast<uint16_t>((pick(2) ? poQuickCall : 0) | (pick(2) ? poQuickStart : 0) |
                                      (pick(2) ? poCalcTransitions | poSpecialPhases : 0));
    c.Certified = pick(2);
    auto steps = [&] {
      // 0 to 3 steps, each with duration 1 to 9. The third argument is true for about one step in
      // three.
      std::vector<TImageStep> v(static_cast<size_t>(pick(4)));
      for (auto& s : v) s = test::Step(static_cast<uint32_t>(rng()), static_cast<uint8_t>(1 + pick(9)), pick(3) == 0);
      return v;
    };
    uint8_t number = 1;
    auto phase = [&] {
      auto p = test::Phase(number, static_cast<uint32_t>(rng()), static_cast<uint8_t>(1 + pick(30)),
                           std::vector<uint8_t>(static_cast<size_t>(c.CycleCount), 3), steps());
      // Numbers run 1 to 12 and then continue from 16, skipping 13 to 15.
      number = number == 12 ? 16 : number + 1;
      return p;
    };
    c.StartupSteps = steps();
    c.AllRedSteps = steps();
    c.MainPhases.clear();
    for (int i = 1 + pick(14); i > 0; --i) c.MainPhases.push_back(phase());
    // The 2 counts the start and all-red records. Start-up steps are always present, and the
    // all-red steps are left out under quick start, as in the quick-start chain.
    size_t expected = 2 + c.StartupSteps.size() + ((c.Options & poQuickStart) ? 0 : c.AllRedSteps.size());
    for (const auto& p : c.MainPhases) expected += 1 + p.Steps.size();
    // Each call block is included at random. Under quick call it has no entry steps, so the only
    // records it adds are its phases and their steps.
    for (auto* block : {&c.Call1, &c.Call2}) {
      if (!pick(2)) continue;
      TImageCallBlock b;
      if (!(c.Options & poQuickCall)) b.EntrySteps = steps();
      for (int i = 1 + pick(3); i > 0; --i) b.Phases.push_back(phase());
      // Extras of call phases are cleared to zero, keeping their length.
      for (auto& p : b.Phases) p.Extras.assign(p.Extras.size(), 0);
      expected += b.EntrySteps.size();
      for (const auto& p : b.Phases) expected += 1 + p.Steps.size();
      *block = b;
    }
    // Directory entries are added only when poSpecialPhases is set, and that always comes with
    // poCalcTransitions, the pairing the header requires. The special entry may link to the last
    // main phase's number.
    if (c.Options & poSpecialPhases) {
      c.Directory.push_back({TImageDirectoryEntry::Main, c.MainPhases[0].Number, 1, 1, 5, -1, 0});
      c.Directory.push_back({TImageDirectoryEntry::Special, 31, 2, 2, 5, pick(2) ? 0 : -1, c.MainPhases.back().Number});
    }
    const TImageBuildResult r = CompileImage(c);
    ASSERT_TRUE(r.Ok()) << r.Error;
    const TImageAudit in = AuditImage(r.Image);
    // gtest evaluates the streamed message only when the assertion fails, so front() is never
    // called on an empty Problems list.
    ASSERT_TRUE(in.Ok()) << "round " << round << ": " << in.Problems.front();
    EXPECT_EQ(in.Records.size(), expected) << "round " << round;
  }
}

TEST(ImageAudit, SurvivesEveryTruncation) {
  // Every strict prefix of the N-byte image must fail, from the empty span up to N − 1 bytes. The
  // padding after N is never cut here.
  const auto good = CallImage();
  // Cutting into the padding is fine; cutting into the image proper is not.
  const size_t size = ByteReader(good).U16At(5);
  for (size_t n = 0; n < size; ++n) {
    const TImageAudit in = AuditImage(std::span<const uint8_t>(good).first(n));
    EXPECT_FALSE(in.Ok()) << n;
  }
}

}  // namespace
}  // namespace zrx
