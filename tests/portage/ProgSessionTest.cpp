/*
 * Runs programming sessions end to end against the emulated controller over TCP and
 * pseudo-terminals. Image builds a test image, WriteData plans a write session from it through
 * PlanExport, and ReadData sets up a read. Each test opens a TSessionRun, runs the operation, and
 * checks both the session's log and result and the emulator's memory and counters. The cases cover
 * write/verify with read-back, verify errors, closing mid-operation, model/series questions, empty
 * writes, size and buffer limits, the clock and the crash area.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "portage/core/ImageTransfer.h"
#include "portage/core/ModelSeries.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx::test {
namespace {

// The pattern i*7+3 makes neighbouring bytes differ. Images over 5 bytes get 'Z','R','X' and the
// model in bytes 1..4.
std::vector<uint8_t> Image(size_t size, uint8_t model = 15) {
  std::vector<uint8_t> image(size);
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  if (size > 5) {
    image[1] = 'Z';
    image[2] = 'R';
    image[3] = 'X';
    image[4] = model;
  }
  return image;
}

// PlanExport cuts the image to at most limitUnits units; here 128 units are 2048 bytes, which is
// 16 bytes per unit.
TSessionData WriteData(const std::vector<uint8_t>& image, int limitUnits) {
  const TExportPlan plan = PlanExport(image, limitUnits);
  TSessionData d;
  d.mode = pmWrite;
  d.image = plan.image;
  d.units = plan.units;
  d.configModel = plan.configModel;
  return d;
}

// capacity caps how many bytes the read may store.
TSessionData ReadData(int capacity) {
  TSessionData d;
  d.mode = pmRead;
  d.units = 128;
  d.readCapacity = capacity;
  return d;
}

struct TWireCase {
  TWire wire;
  int blockSize;
};

// Names each parameter set in gtest output.
void PrintTo(const TWireCase& c, std::ostream* os) {
  *os << (c.wire == TWire::Tcp ? "tcp" : "pty") << ", blocks of " << c.blockSize;
}

class ProgSessionWrite : public ::testing::TestWithParam<TWireCase> {};

TEST_P(ProgSessionWrite, WriteVerifyThenReadBack) {
  TEmuBench bench(GetParam().wire);
  bench.controller.blockSize = GetParam().blockSize;
  const auto image = Image(2050);
  std::vector<uint8_t> read;
  {
    // The limit of 2048/16 = 128 units leaves 2 of the 2050 bytes unwritten.
    TSessionRun run(WriteData(image, 2048 / 16), bench);
    ASSERT_TRUE(run.Open()) << run.info.join('\n').toStdString();
    EXPECT_EQ(run.session.BlockSize(), GetParam().blockSize);
    EXPECT_EQ(run.session.Serial(), "ZRX00417");
    ASSERT_TRUE(run.Run()) << run.info.join('\n').toStdString();
    EXPECT_TRUE(run.InfoHas(WriteVerifiedText()));
    EXPECT_TRUE(run.answerer.asked.empty());  // model 15 into series 10 needs no question
    ASSERT_TRUE(run.Close());
  }
  // 2050 bytes with a 2048-byte limit: exactly 128 units, nothing past them. (A block may go
  // out twice when an idle invitation crosses its echo; the device simply stores it again.)
  const auto& indexes = bench.controller.writtenIndexes;
  // 16-byte blocks give 128 distinct indexes 0..127, and 128-byte blocks give 16 indexes 0..15.
  // Repeats can occur, so distinct values are counted.
  EXPECT_EQ(std::set<int>(indexes.begin(), indexes.end()).size(), 2048u / GetParam().blockSize);
  EXPECT_EQ(*std::max_element(indexes.begin(), indexes.end()), 2048 / GetParam().blockSize - 1);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 2048, bench.controller.config.begin()));
  // The byte just past the written range stays erased.
  EXPECT_EQ(bench.controller.config[2048], 0xFF);
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
  {
    TSessionRun run(ReadData(65535), bench);
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(run.Run()) << run.info.join('\n').toStdString();
    ASSERT_GE(run.session.BytesRead(), 2048);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 2048, run.session.ReadBuffer().begin()));
    ASSERT_TRUE(run.Close());
  }
}

// Runs both wires with 16- and 128-byte blocks.
INSTANTIATE_TEST_SUITE_P(Wires, ProgSessionWrite,
                         ::testing::Values(TWireCase{TWire::Tcp, 16}, TWireCase{TWire::Pty, 16},
                                           TWireCase{TWire::Tcp, 128}, TWireCase{TWire::Pty, 128}));

// With the corruptStore fault set on the emulator, the verify step must end the operation as
// Failed.
TEST(ProgSession, VerifyErrorIsAFailure) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.faults.corruptStore = 0.2;
  TSessionRun run(WriteData(Image(1024), 128), bench);
  ASSERT_TRUE(run.Open());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.session.Result(), TOpResult::Failed);
  EXPECT_TRUE(run.InfoHas(VerifyFailedText())) << run.info.join('\n').toStdString();
  EXPECT_FALSE(run.InfoHas(WriteVerifiedText()));
}

// After Open the device is in programming mode. Close must send command 0x8F exactly once while
// still connected, and leave the device working.
TEST(ProgSession, CloseInProgrammingModeLeavesItFirst) {
  TEmuBench bench(TWire::Pty);
  TSessionRun run(WriteData(Image(64), 128), bench);
  ASSERT_TRUE(run.Open());
  ASSERT_EQ(bench.device.Mode(), TEmuMode::Programming);
  int leaveSeenWhileOpen = 0;
  QObject::connect(bench.line.get(), &TEmuLine::RequestSeen, [&](int command) {
    if (command == 0x8F && run.session.Connected()) ++leaveSeenWhileOpen;
  });
  ASSERT_TRUE(run.Close());
  EXPECT_EQ(leaveSeenWhileOpen, 1);
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
}

TEST(ProgSession, CloseDuringAWriteSaysCloseNowOnlyAfterTheLeaveRequest) {
  // Dropping the running write reports the queue empty; that must not pass for the end of the
  // leave request, or the dialog closes the link before the device hears it.
  TEmuBench bench(TWire::Tcp);
  TSessionRun run(WriteData(Image(2048), 128), bench);
  ASSERT_TRUE(run.Open());
  int leaveSeen = 0;
  int leaveSeenAtCloseNow = -1;
  QObject::connect(bench.line.get(), &TEmuLine::RequestSeen, [&](int command) {
    if (command == 0x8F) ++leaveSeen;
  });
  QObject::connect(&run.session, &TProgSession::CloseNow, [&] {
    if (leaveSeenAtCloseNow < 0) leaveSeenAtCloseNow = leaveSeen;
  });
  run.session.RunOperation();
  // This waits for a first block write, so that the close interrupts a write already under way.
  ASSERT_TRUE(WaitFor([&] { return bench.controller.blockWrites > 0; }));
  ASSERT_TRUE(run.Close());
  // -1 would mean CloseNow never came, and 0 would mean it came before the device got command
  // 0x8F.
  EXPECT_GE(leaveSeenAtCloseNow, 1);
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
  EXPECT_NE(run.session.Result(), TOpResult::Done);
}

// Nine 0xFF status bytes leave the device unknown. The answerer says no, so the write is cancelled
// before any block goes out.
TEST(ProgSession, UnknownStatusAsksBeforeWriting) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.statusOverride.assign(9, 0xFF);
  TSessionRun run(WriteData(Image(256), 128), bench, false);
  ASSERT_TRUE(run.Open());
  EXPECT_TRUE(run.InfoHas("Устройство:  неизвестно"));
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.session.Result(), TOpResult::Cancelled);
  ASSERT_EQ(run.answerer.asked.size(), 1u);
  EXPECT_TRUE(run.answerer.asked[0].startsWith("Устройство не опознано"));
  EXPECT_EQ(bench.controller.blockWrites, 0);
}

// Series 6 does not take model 7, so one question is asked; the answerer says yes and the write
// goes ahead.
TEST(ProgSession, SeriesMismatchAsksAndYesWrites) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.series = 6;
  TSessionRun run(WriteData(Image(256, 7), 128), bench, true);
  ASSERT_TRUE(run.Open());
  EXPECT_TRUE(run.Run());
  ASSERT_EQ(run.answerer.asked.size(), 1u);
  EXPECT_TRUE(run.answerer.asked[0].contains("(SNV-1, Atmega8)"));
}

// 100 bytes of 0x42 carry no "ZRX" signature, and series 9 accepts such an unsigned image without
// a question.
TEST(ProgSession, UnsignedImageFitsSoundSeries) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.series = 9;
  std::vector<uint8_t> image(100, 0x42);
  TSessionRun run(WriteData(image, 32), bench, false);
  ASSERT_TRUE(run.Open());
  EXPECT_TRUE(run.Run());
  EXPECT_TRUE(run.answerer.asked.empty());
}

// A write of nothing used to end in "verified"; it is refused before any question or block.
struct TEmptyWriteCase {
  const char* name;
  size_t imageSize;
  int limitUnits;
};

class ProgSessionEmptyWrite : public ::testing::TestWithParam<TEmptyWriteCase> {};

// The unknown status would normally trigger a question, so the empty-write refusal must come
// before it: no question and no block.
TEST_P(ProgSessionEmptyWrite, IsRefusedBeforeAsking) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.statusOverride.assign(9, 0xFF);  // an unknown device would be asked about
  const TSessionData d = WriteData(Image(GetParam().imageSize), GetParam().limitUnits);
  ASSERT_EQ(d.units, 0);
  TSessionRun run(d, bench);
  ASSERT_TRUE(run.Open());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(run.session.Result(), TOpResult::Failed);
  // The message depends on whether the image itself was empty.
  EXPECT_TRUE(run.InfoHas(NothingToWriteText(GetParam().imageSize == 0))) << run.info.join('\n').toStdString();
  EXPECT_FALSE(run.InfoHas(WriteVerifiedText()));
  EXPECT_TRUE(run.answerer.asked.empty());
  EXPECT_EQ(bench.controller.blockWrites, 0);
  EXPECT_TRUE(run.Close());
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
}

// Cases are named by their name field.
INSTANTIATE_TEST_SUITE_P(Cases, ProgSessionEmptyWrite,
                         ::testing::Values(TEmptyWriteCase{"ZeroUnitsWithAnImage", 256, 0},
                                           TEmptyWriteCase{"EmptyImage", 0, 128}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgSession, FallingBackToWorkingModeEndsTheWrite) {
  TEmuBench bench(TWire::Tcp);
  TSessionRun run(WriteData(Image(2048), 128), bench);
  ASSERT_TRUE(run.Open());
  // After ten more programming requests the emulator drops back to working mode.
  bench.device.fallbackAfter = bench.device.progRequests + 10;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(run.Run());
  // Ends on the first working-mode frame, not after the 6 s time-out.
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_TRUE(run.InfoHas(WriteFailedText()));
}

// Size code 3 means 8 KB, and 512 units fill all 8192 bytes; the session refuses this before any
// block write.
TEST(ProgSession, SixteenByteBlocksNeverWrap) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.memorySizeCode = 3;  // 8 KB
  bench.controller.ResizeMemories();
  TSessionRun run(WriteData(Image(8192), 512), bench);
  ASSERT_TRUE(run.Open());
  EXPECT_FALSE(run.Run());
  EXPECT_EQ(bench.controller.blockWrites, 0);
  EXPECT_TRUE(run.info.join('\n').contains("больше, чем можно передать блоками по 16 байт"));
}

// With room for 65535 bytes, the read stops at the 32768 addressable bytes. With room for 8192, it
// stops at 8192 and the buffer is exactly that size.
TEST(ProgSession, ReadNeverExceedsTheCallersBuffer) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.blockSize = 128;
  bench.controller.memorySizeCode = 6;  // 64 KB, of which 32 KB can be addressed
  bench.controller.ResizeMemories();
  {
    TSessionRun run(ReadData(65535), bench);
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.session.BytesRead(), 32768);
    ASSERT_TRUE(run.Close());
  }
  TSessionRun run(ReadData(8192), bench);
  ASSERT_TRUE(run.Open());
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.session.BytesRead(), 8192);
  EXPECT_EQ(run.session.ReadBuffer().size(), 8192u);
}

// -3725 s is 3600 + 120 + 5. The session must report +3725 within 2 s, and after the sync the
// emulator must be within 1 s.
TEST(ProgSession, ClockReadAndSync) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.clockOffset = -3725;  // 1 h 2 min 5 s behind
  TSessionRun run(WriteData(Image(16), 1), bench);
  ASSERT_TRUE(run.Open());
  ASSERT_TRUE(run.session.Clock());
  EXPECT_NEAR(static_cast<double>(run.session.Clock()->offset), 3725, 2);
  EXPECT_FALSE(run.session.DifferenceSmall());
  ASSERT_TRUE(run.SyncClock());
  EXPECT_LE(std::llabs(bench.controller.clockOffset), 1);
  EXPECT_TRUE(run.session.DifferenceSmall());
}

TEST(ProgSession, CrashListReadsTheEeprom) {
  TEmuBench bench(TWire::Pty);
  // Each EEPROM byte is its index / 8, so values change every 8 bytes and a shifted read would not
  // match.
  for (size_t i = 0; i < bench.controller.eeprom.size(); ++i) bench.controller.eeprom[i] = static_cast<uint8_t>(i / 8);
  TSessionData d;
  d.mode = pmCrashList;
  d.units = 128;
  TSessionRun run(d, bench);
  int signalled = 0;
  QObject::connect(&run.session, &TProgSession::CrashListRead, [&] { ++signalled; });
  ASSERT_TRUE(run.Open());
  ASSERT_TRUE(run.Run());
  // CrashListRead fires once, and the area that was read equals the whole EEPROM.
  EXPECT_EQ(signalled, 1);
  EXPECT_EQ(run.session.CrashArea(), bench.controller.eeprom);
}

}  // namespace
}  // namespace zrx::test

namespace zrx::test {
namespace {

TEST(ProgSession, PacedSerialLineGetsEachBlockOnce) {
  // A device keeps inviting while a request is still on the wire at 10416 bit/s; the write
  // must not answer those invitations with the same block again.
  TEmuOptions options;
  options.baud = 10416;
  TEmuBench bench(TWire::Pty, options);
  TSessionRun run(WriteData(Image(256), 16), bench);
  ASSERT_TRUE(run.Open());
  ASSERT_TRUE(run.Run()) << run.info.join('\n').toStdString();
  // 16 units of 16 bytes make 16 blocks: each is written once, and the emulator counts 16 block
  // reads.
  EXPECT_EQ(bench.controller.writtenIndexes.size(), 16u);
  EXPECT_EQ(bench.controller.blockReads, 16);
}

}  // namespace
}  // namespace zrx::test
