/*
 * Tests the session's journal read against the emulated controller. Each test fills the
 * controller's journal memory, sets its pointer, runs a session in journal mode and compares the
 * journal buffer with the memory read backwards from the pointer. The ring spans from address 264
 * up to the journal size. The read wraps from the ring's bottom to its top, stops at erased memory
 * or after one full round, and fails on a pointer outside the ring.
 */
#include <gtest/gtest.h>

#include "portage/core/JournalTasks.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx::test {
namespace {

TSessionData JournalData() {
  TSessionData d;
  d.mode = pmJournal;
  return d;
}

// Journal memory byte at an address, as the tests fill it (never 0xFF).
uint8_t Fill(uint32_t address) { return static_cast<uint8_t>(address % 251); }

struct TJournalRun {
  explicit TJournalRun(TEmuBench& bench) : run(JournalData(), bench) {}
  TSessionRun run;
  bool ok = false;
  // Returns false only when the session cannot be opened; the operation's own result is kept in
  // ok.
  bool Go() {
    if (!run.Open()) return false;
    ok = run.Run();
    return true;
  }
};

// Addresses 264..1263 are filled and the pointer is 1264, so buffer[k] must hold address 1263 - k.
// The 1000 stored bytes end where erased memory begins.
TEST(JournalRead, ReadsBackwardsFromThePointerUpToErasedMemory) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.journalKey = 0xFF;  // unknown: a 4096-byte journal
  bench.controller.ResizeMemories();
  for (uint32_t a = 264; a < 264 + 1000; ++a) bench.controller.journal[a] = Fill(a);
  bench.controller.SetJournalPointer(264 + 1000);
  TJournalRun j(bench);
  ASSERT_TRUE(j.Go());
  ASSERT_TRUE(j.ok) << j.run.info.join('\n').toStdString();
  const auto& buffer = j.run.session.JournalBuffer();
  ASSERT_EQ(j.run.session.JournalBytes(), 1000);
  for (uint32_t k = 0; k < 1000; ++k) ASSERT_EQ(buffer[k], Fill(264 + 999 - k)) << k;
  EXPECT_EQ(buffer[1000], 0xFF);
}

// The read takes 300 bytes from 563 down to 264, wraps to 4095, and goes down to 3000 (1096
// bytes); memory below 3000 is erased.
TEST(JournalRead, WrapsFromTheBottomToTheTop) {
  TEmuBench bench(TWire::Pty);
  bench.controller.journalKey = 0xFF;
  bench.controller.ResizeMemories();
  const uint32_t top = 4096, pointer = 264 + 300;
  // Records below the pointer, and older ones at the top of the ring down to 3000.
  for (uint32_t a = 264; a < pointer; ++a) bench.controller.journal[a] = Fill(a);
  for (uint32_t a = 3000; a < top; ++a) bench.controller.journal[a] = Fill(a);
  bench.controller.SetJournalPointer(pointer);
  TJournalRun j(bench);
  ASSERT_TRUE(j.Go());
  ASSERT_TRUE(j.ok) << j.run.info.join('\n').toStdString();
  const auto& buffer = j.run.session.JournalBuffer();
  // Valid bytes sharing a block with erased ones may be dropped, so only 1396 - 246 = 1150 bytes
  // are certain.
  const int stored = j.run.session.JournalBytes();
  // The read stops at the first erased block, a whole block of up to 247 bytes.
  ASSERT_GE(stored, 300 + 1096 - 246);
  for (uint32_t k = 0; k < 300; ++k) ASSERT_EQ(buffer[k], Fill(pointer - 1 - k)) << k;
  // Only the bytes the session counted as stored are compared.
  for (uint32_t k = 0; k < 1096 && 300 + k < static_cast<uint32_t>(stored); ++k)
    ASSERT_EQ(buffer[300 + k], Fill(top - 1 - k)) << k;
}

// Key 7 gives 540672 bytes and the ring is filled completely, so no erased memory stops the read:
// it must end after one round of 540672 - 264 = 540408 bytes.
TEST(JournalRead, FullRingEndsAfterOneRound) {
  TEmuBench bench(TWire::Tcp);
  ASSERT_EQ(bench.controller.JournalSize(), 540672u);  // key 7
  auto& memory = bench.controller.journal;
  for (uint32_t a = 264; a < memory.size(); ++a) memory[a] = Fill(a);
  const uint32_t pointer = 200000;
  bench.controller.SetJournalPointer(pointer);
  TJournalRun j(bench);
  ASSERT_TRUE(j.Go());
  ASSERT_TRUE(j.ok) << j.run.info.join('\n').toStdString();
  const uint32_t ring = 540672 - 264;
  ASSERT_EQ(j.run.session.JournalBytes(), static_cast<int>(ring));
  const auto& buffer = j.run.session.JournalBuffer();
  for (uint32_t k = 0; k < ring; ++k) {
    uint32_t address = pointer - 1 - k;
    // The first pointer - 264 = 199736 bytes come from below the pointer, and from there the
    // addresses run down from 540671.
    if (k >= pointer - 264) address = 540672 - 1 - (k - (pointer - 264));
    ASSERT_EQ(buffer[k], Fill(address)) << k;
  }
}

// 100 lies below the ring start 264 and 5000 lies above the 4096-byte size. Both are refused right
// after the pointer read, with the text that JournalPointerErrorText builds.
TEST(JournalRead, PointerOutsideTheRingFails) {
  for (uint32_t pointer : {100u, 5000u}) {
    TEmuBench bench(TWire::Tcp);
    bench.controller.journalKey = 0xFF;
    bench.controller.ResizeMemories();
    bench.controller.SetJournalPointer(pointer);
    TJournalRun j(bench);
    ASSERT_TRUE(j.Go());
    EXPECT_FALSE(j.ok);
    EXPECT_TRUE(j.run.info.join('\n').contains(JournalPointerErrorText(pointer, 4096))) << pointer;
    EXPECT_EQ(bench.controller.journalReads, 1);  // only the pointer was read
  }
}

// Nothing is filled, so the first block below the pointer is erased: nothing is stored, and the
// controller sees the pointer read plus that one block.
TEST(JournalRead, ErasedFirstBlockEndsAtOnce) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.journalKey = 0xFF;
  bench.controller.ResizeMemories();
  bench.controller.SetJournalPointer(264 + 500);
  TJournalRun j(bench);
  ASSERT_TRUE(j.Go());
  ASSERT_TRUE(j.ok);
  EXPECT_EQ(j.run.session.JournalBytes(), 0);
  EXPECT_EQ(bench.controller.journalReads, 2);
}

}  // namespace
}  // namespace zrx::test
