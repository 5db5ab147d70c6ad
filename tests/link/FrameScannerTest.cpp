#include <gtest/gtest.h>

#include "link/FrameScanner.h"

namespace zrx {

using Bytes = std::vector<uint8_t>;

struct TSeen {
  Bytes frame;
  bool isLast;
};

// Feeds batches and records the dispatched frames.
std::vector<TSeen> Scan(TScanRule rule, const std::vector<Bytes>& batches, TFrameScanner* keep = nullptr) {
  TFrameScanner local(rule);
  TFrameScanner& s = keep ? *keep : local;
  std::vector<TSeen> seen;
  for (const Bytes& b : batches)
    s.Feed(b, [&](const TPacket& p, bool isLast) {
      seen.push_back({Bytes(p.Bytes().begin(), p.Bytes().end()), isLast});
      return true;
    });
  return seen;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Bytes kInvite = BuildFrame(0x80, Bytes{0x00});         // 5 bytes
const Bytes kStatus = BuildFrame(0x8B, Bytes{0x71, 0x23, 7}); // 7 bytes

TEST(FrameScanner, TwoFramesInOneBatchOnlySecondIsLast) {
  for (TScanRule rule : {TScanRule::SkipIncomplete, TScanRule::WaitIncomplete}) {
    const auto seen = Scan(rule, {Cat({kInvite, kStatus})});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].frame, kInvite);
    EXPECT_FALSE(seen[0].isLast);
    EXPECT_EQ(seen[1].frame, kStatus);
    EXPECT_TRUE(seen[1].isLast);
  }
}

TEST(FrameScanner, FrameSplitOverBatchesIsDispatchedOnceWhole) {
  for (TScanRule rule : {TScanRule::SkipIncomplete, TScanRule::WaitIncomplete}) {
    for (size_t cut = 1; cut < kStatus.size(); ++cut) {
      const Bytes a(kStatus.begin(), kStatus.begin() + static_cast<long>(cut));
      const Bytes b(kStatus.begin() + static_cast<long>(cut), kStatus.end());
      TFrameScanner s(rule);
      EXPECT_TRUE(Scan(rule, {a}, &s).empty()) << cut;
      const auto seen = Scan(rule, {b}, &s);
      ASSERT_EQ(seen.size(), 1u) << cut;
      EXPECT_EQ(seen[0].frame, kStatus);
      EXPECT_TRUE(seen[0].isLast);
    }
  }
}

TEST(FrameScanner, FourByteFramesGoOutAsSoonAsTheirSumIsIn) {
  // The idle frame and the invitation of a device that sends the shortest frames.
  const Bytes idle{0xD3, 0x01, 0x00, 0xD4};
  const Bytes invite{0xD3, 0x01, 0x80, 0x54};
  ASSERT_EQ(BuildFrame(0x00), idle);
  ASSERT_EQ(BuildFrame(0x80), invite);
  for (TScanRule rule : {TScanRule::SkipIncomplete, TScanRule::WaitIncomplete}) {
    TFrameScanner s(rule);
    auto seen = Scan(rule, {idle}, &s);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frame, idle);
    EXPECT_TRUE(seen[0].isLast);
    // Byte by byte: nothing until the sum, then the frame at once.
    for (size_t i = 0; i + 1 < invite.size(); ++i) EXPECT_TRUE(Scan(rule, {Bytes{invite[i]}}, &s).empty()) << i;
    seen = Scan(rule, {Bytes{invite.back()}}, &s);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].frame, invite);
    EXPECT_TRUE(seen[0].isLast);
    // Back to back in one batch: only the second is last.
    seen = Scan(rule, {Cat({idle, invite})}, &s);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].isLast);
    EXPECT_TRUE(seen[1].isLast);
  }
}

TEST(FrameScanner, RejectedCandidatesTable) {
  Bytes badSum = kStatus;
  badSum.back() ^= 1;
  struct TCase {
    const char* what;
    Bytes batch;
  } cases[] = {
      {"length byte 0", Bytes{0xD3, 0x00, 0xD3, 0x00, 0x00, 0x00}},
      {"wrong checksum", badSum},
      {"length above 253", Cat({Bytes{0xD3, 0xFE, 0x80}, Bytes(300, 0x11)})},
      {"no start byte", Bytes(40, 0x55)},
  };
  for (const TCase& c : cases)
    for (TScanRule rule : {TScanRule::SkipIncomplete, TScanRule::WaitIncomplete})
      EXPECT_TRUE(Scan(rule, {c.batch}).empty()) << c.what;
}

TEST(FrameScanner, SerialNoiseThatLooksLikeAFrameDoesNotHideTheRealOne) {
  // D3 40 claims a 67-byte frame that never completes in this batch.
  const auto seen = Scan(TScanRule::SkipIncomplete, {Cat({Bytes{0xD3, 0x40}, kStatus})});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].frame, kStatus);
  EXPECT_TRUE(seen[0].isLast);
}

TEST(FrameScanner, WaitingRuleDispatchesAfterNoiseOnceTheCandidateIsDecided) {
  TFrameScanner s(TScanRule::WaitIncomplete);
  // D3 10 claims 19 bytes; the real frame inside is held back until the claim can be checked.
  EXPECT_TRUE(Scan(TScanRule::WaitIncomplete, {Cat({Bytes{0xD3, 0x10}, kStatus})}, &s).empty());
  const auto seen = Scan(TScanRule::WaitIncomplete, {Cat({kInvite, kInvite})}, &s);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].frame, kStatus);
  EXPECT_TRUE(seen[2].isLast);
}

TEST(FrameScanner, IncompleteFrameNeverCheckedAgainstStaleBytes) {
  // Stale bytes left beyond the fill after a compaction would complete a frame with a valid
  // sum; the frame must still wait for its own bytes.
  const Bytes fake = BuildFrame(0x81, Bytes{1, 2, 3, 4, 5});  // 9 bytes
  TFrameScanner s(TScanRule::WaitIncomplete);
  Bytes filler(16380, 0x11);
  // After the compaction the 4 unscanned filler bytes sit at 0..3 and the next batch at 4..8,
  // so the candidate at 4 would read its tail from 9..12.
  std::copy(fake.begin() + 5, fake.end(), filler.begin() + 9);
  EXPECT_TRUE(Scan(TScanRule::WaitIncomplete, {filler}, &s).empty());
  const Bytes head(fake.begin(), fake.begin() + 5);
  EXPECT_TRUE(Scan(TScanRule::WaitIncomplete, {head}, &s).empty());
  const auto seen = Scan(TScanRule::WaitIncomplete, {Bytes(fake.begin() + 5, fake.end())}, &s);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].frame, fake);
}

TEST(FrameScanner, OverflowDropsTheExcessOfTheBatch) {
  TFrameScanner s(TScanRule::SkipIncomplete);
  Bytes big(TFrameScanner::kBufferSize + 100, 0x00);
  std::copy(kStatus.begin(), kStatus.end(), big.end() - static_cast<long>(kStatus.size()));
  EXPECT_TRUE(Scan(TScanRule::SkipIncomplete, {big}, &s).empty());  // the frame was beyond the room
  EXPECT_EQ(s.Fill(), TFrameScanner::kBufferSize);
}

TEST(FrameScanner, GarbageNeverBlocksReception) {
  // Far more garbage than the buffer holds, then a frame: the frame still gets through.
  TFrameScanner s(TScanRule::SkipIncomplete);
  Bytes garbage(1000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i % 7 == 0 ? 0xD3 : i * 13);
  for (int i = 0; i < 40; ++i) Scan(TScanRule::SkipIncomplete, {garbage}, &s);
  const auto seen = Scan(TScanRule::SkipIncomplete, {Cat({kInvite, kStatus})}, &s);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().frame, kStatus);
  EXPECT_LT(s.Fill(), TFrameScanner::kBufferSize);
}

TEST(FrameScanner, DispatchedFrameIsNotFoundTwice) {
  TFrameScanner s(TScanRule::SkipIncomplete);
  EXPECT_EQ(Scan(TScanRule::SkipIncomplete, {kStatus}, &s).size(), 1u);
  EXPECT_EQ(Scan(TScanRule::SkipIncomplete, {Bytes{0x00, 0x00, 0x00}}, &s).size(), 0u);
}

}  // namespace zrx
