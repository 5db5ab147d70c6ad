/*
 * Drives the programmer's protocol tasks one hand-built frame at a time and checks the requests
 * they send and the results they return. TFeeder stands in for the frame collector: it clears the
 * output frame, calls HandleFrame, copies what was written and marks the task's request as sent.
 * Tests therefore follow the invitation, request and reply order a session would use. The cases
 * cover block writes, reads and verifies, status, the clock, file CRCs, the sound table and a
 * speed change.
 */
#include <gtest/gtest.h>

#include "model/Checksums.h"
#include "portage/core/BlockTasks.h"
#include "portage/core/DeviceTasks.h"
#include "portage/core/FlashTasks.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx {
namespace {

// Frames as the device sends them, assembled by hand.
std::vector<uint8_t> Frame(uint8_t cmd, std::vector<uint8_t> data = {}) {
  // The layout is the 0xD3 start byte, then a length counting the command plus the data, then the
  // command and the data, and finally ByteSum8 over all preceding bytes. The expected frames below
  // spell that sum as a plain byte sum truncated to eight bits.
  std::vector<uint8_t> f{0xD3, static_cast<uint8_t>(data.size() + 1), cmd};
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(ByteSum8(f));
  return f;
}
// The device sends this invitation between requests, and most tasks send their request only in
// answer to it.
const std::vector<uint8_t> kInvitation = Frame(0x80, {0});

// Feeds one frame as the collector does and returns the result; `sent` gets the request.
struct TFeeder {
  TOutFrame out{256};
  std::vector<uint8_t> sent;
  QString message;
  // isLast says whether the frame is the newest one the collector holds; tasks must not answer
  // older frames.
  TTaskResult Feed(TProgTask& task, const std::vector<uint8_t>& frame, bool isLast = true) {
    out.Clear();
    message.clear();
    const TTaskResult r = task.HandleFrame(TPacket(frame), out, message, isLast);
    sent.assign(out.Bytes().begin(), out.Bytes().end());
    // Mirrors the collector: a task counts as having asked only once it has actually written
    // bytes, which is how it later tells a reply from an unrelated frame.
    if (out.Count() > 0) task.requestSent = true;
    return r;
  }
};

TEST(WriteTask, WrongEchoesAreIgnoredAndTheBlockResent) {
  std::vector<uint8_t> image(32);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i + 1);
  // Writing 32 bytes in 16-byte blocks gives two blocks, with indices 0 and 1.
  TWriteTask task(image, 32, 16, false);
  TFeeder f;
  ASSERT_EQ(f.Feed(task, kInvitation), trContinue);
  // The length of 18 covers the command, the block index and 16 data bytes; command 0x82 carries
  // the block.
  std::vector<uint8_t> expected{0xD3, 18, 0x82, 0};
  expected.insert(expected.end(), image.begin(), image.begin() + 16);
  expected.push_back(ByteSum8(expected));
  ASSERT_EQ(f.sent, expected);

  // An echo is the block index followed by the block's bytes, sent back with command 0x83.
  std::vector<uint8_t> echo(image.begin(), image.begin() + 16);
  echo.insert(echo.begin(), 1);  // wrong index
  EXPECT_EQ(f.Feed(task, Frame(0x83, echo)), trContinue);
  echo[0] = 0;
  echo[5] ^= 1;  // wrong byte
  EXPECT_EQ(f.Feed(task, Frame(0x83, echo)), trContinue);
  // Neither bad echo advances the block or fails the task, so the next invitation sends block 0
  // unchanged.
  EXPECT_EQ(task.BlockIndex(), 0);
  f.Feed(task, kInvitation);
  EXPECT_EQ(f.sent, expected);  // the same block again

  echo[5] ^= 1;
  EXPECT_EQ(f.Feed(task, Frame(0x83, echo)), trContinue);
  // A matching echo moves the task to block 1 and resets its retry count.
  EXPECT_EQ(task.BlockIndex(), 1);
  EXPECT_EQ(task.attempts, 0);
  f.Feed(task, kInvitation);
  EXPECT_EQ(f.sent[3], 1);
  std::vector<uint8_t> echo2(image.begin() + 16, image.end());
  echo2.insert(echo2.begin(), 1);
  // The echo of the last block completes the task.
  EXPECT_EQ(f.Feed(task, Frame(0x83, echo2)), trDone);
}

TEST(WriteTask, OlderInvitationsAndForeignRepliesAreNotAnswered) {
  std::vector<uint8_t> image(16, 7);
  TWriteTask task(image, 16, 16, true);
  TFeeder f;
  // The invitation is not the newest frame, so nothing is sent.
  EXPECT_EQ(f.Feed(task, kInvitation, false), trContinue);
  EXPECT_TRUE(f.sent.empty());
  f.Feed(task, kInvitation);
  // The frame is 3 header bytes, the index, 16 data bytes and the sum.
  ASSERT_EQ(f.sent.size(), 21u);
  EXPECT_EQ(f.sent[2], 0x86);  // EEPROM write
  // A working-mode frame: the device has left programming mode.
  EXPECT_EQ(f.Feed(task, Frame(0x00, {0, 1, 0, 0})), trFailed);
  EXPECT_EQ(f.message, LeftProgModeText());
}

TEST(ReadTask, RefusesMoreBlocksThanTheIndexCanName) {
  std::vector<uint8_t> buffer(8192);
  TReadTask task(QStringLiteral("чтение"), buffer, 8192, 16, false);
  TFeeder f;
  // 8192 bytes in 16-byte blocks make 512 blocks, more than a one-byte index can number, so the
  // task fails before sending anything; 128-byte blocks make 64 blocks and proceed.
  EXPECT_EQ(f.Feed(task, kInvitation), trFailed);
  EXPECT_EQ(f.message, TooManyBlocksText(8192, 16));
  EXPECT_TRUE(f.sent.empty());
  TReadTask large(QStringLiteral("чтение"), buffer, 8192, 128, false);
  EXPECT_EQ(f.Feed(large, kInvitation), trContinue);
  // A read request carries only the block index.
  EXPECT_EQ(f.sent, (std::vector<uint8_t>{0xD3, 2, 0x81, 0, static_cast<uint8_t>(0xD3 + 2 + 0x81)}));
}

TEST(ReadTask, NeverWritesPastItsBuffer) {
  std::vector<uint8_t> buffer(20, 0);
  // The span covers 10 of the 20 bytes while the requested size is 100, and Size reports the
  // span's length.
  TReadTask task(QStringLiteral("чтение"), std::span<uint8_t>(buffer).first(10), 100, 16, false);
  EXPECT_EQ(task.Size(), 10);
  TFeeder f;
  f.Feed(task, kInvitation);
  std::vector<uint8_t> reply{0};
  reply.insert(reply.end(), 16, 0xAB);
  // The 16-byte reply is cut to the 10 bytes that fit, which ends the read, and byte 10 of the
  // backing vector stays zero.
  EXPECT_EQ(f.Feed(task, Frame(0x81, reply)), trDone);
  EXPECT_EQ(buffer[9], 0xAB);
  EXPECT_EQ(buffer[10], 0);
}

TEST(BlockTasks, ZeroBytesFailInsteadOfCompleting) {
  std::vector<uint8_t> image(16, 1);
  std::vector<uint8_t> buffer(16);
  TWriteTask write(image, 0, 16, false);
  TVerifiTask verify(image, 0, 128, false);
  TReadTask read(QStringLiteral("чтение"), std::span<uint8_t>(buffer).first(0), 16, 16, true);
  // Whatever the task, a zero-byte transfer fails on the first invitation with the same message
  // and sends nothing.
  for (TProgTask* task : std::initializer_list<TProgTask*>{&write, &verify, &read}) {
    TFeeder f;
    EXPECT_EQ(f.Feed(*task, kInvitation), trFailed) << task->name.toStdString();
    EXPECT_EQ(f.message, NothingToTransferText());
    EXPECT_TRUE(f.sent.empty());
  }
}

TEST(StatusTask, EmptyReplyCompletesWithNothing) {
  TReadStatusTask task;
  TFeeder f;
  // Nothing has been requested yet, so the frame is not taken as a reply and the feeder records no
  // request.
  EXPECT_EQ(f.Feed(task, Frame(0x8B)), trContinue);  // before the request: not a reply
  EXPECT_FALSE(task.requestSent);
  f.Feed(task, kInvitation);
  // A reply with no data still ends the task, but it leaves the status undecoded with series
  // kStatusUnknown.
  EXPECT_EQ(f.Feed(task, Frame(0x8B)), trDone);
  EXPECT_FALSE(task.Decoded());
  EXPECT_EQ(task.Status().series, kStatusUnknown);
}

TEST(TimeTask, ReplyChecks) {
  // The PC clock that the callback returns is 01.03.2024 00:00:00.
  const int64_t pc = CivilSeconds(TDeviceTime{2024, 3, 1, 0, 0, 0, 4});
  {
    TTimeTask task(false, 0, [pc] { return pc; });
    TFeeder f;
    f.Feed(task, kInvitation);
    EXPECT_EQ(f.sent, (std::vector<uint8_t>{0xD3, 2, 0x87, 0, static_cast<uint8_t>(0xD3 + 2 + 0x87)}));
    // The reply has six data bytes, one short of the seven a clock reply needs.
    EXPECT_EQ(f.Feed(task, Frame(0x87, {0, 0, 0, 0, 0, 0})), trFailed);
    EXPECT_EQ(f.message, ClockSizeErrorText());
  }
  {
    TTimeTask task(false, 0, [pc] { return pc; });
    TFeeder f;
    f.Feed(task, kInvitation);
    // The bytes are seconds, minutes, hours and weekday, then the day and month counted from zero
    // and the year after 2000, as the cases below bear out; so 28, 1, 23 names 29 February of a
    // non-leap year.
    EXPECT_EQ(f.Feed(task, Frame(0x87, {0, 0, 0, 0, 28, 1, 23})), trFailed);  // 29.02.2023
    EXPECT_EQ(f.message, ClockValueErrorText());
  }
  {
    // 29.02.2024 23:59:59, one second behind: shown as 01.03.2024 00:00:00.
    TTimeTask task(false, 0, [pc] { return pc; });
    TFeeder f;
    f.Feed(task, kInvitation);
    ASSERT_EQ(f.Feed(task, Frame(0x87, {59, 59, 23, 3, 28, 1, 24})), trDone);
    EXPECT_EQ(*task.DeviceTime(), (TDeviceTime{2024, 3, 1, 0, 0, 0, 4}));
  }
  {
    // Setting the clock sends the PC time plus the hour offset.
    TTimeTask task(true, -3, [pc] { return pc; });
    TFeeder f;
    f.Feed(task, kInvitation);
    // The frame is the two header bytes, eight payload bytes and the sum; the payload is command
    // 0x88 followed by seven clock bytes.
    ASSERT_EQ(f.sent.size(), 11u);
    // With an offset of -3 hours, 01.03.2024 00:00 becomes 29.02.2024 21:00.
    EXPECT_EQ(std::vector<uint8_t>(f.sent.begin() + 2, f.sent.end() - 1),
              (std::vector<uint8_t>{0x88, 0, 0, 21, 3, 28, 1, 24}));  // 29.02.2024 21:00, Thursday
  }
}

TEST(FilesCrcTask, CountLargerThanTheFrameFails) {
  TGetFilesCRCTask task;
  TFeeder f;
  f.Feed(task, kInvitation);
  // The CRC list request has no data bytes, so its length byte is 1.
  EXPECT_EQ(f.sent, (std::vector<uint8_t>{0xD3, 1, 0xA2, static_cast<uint8_t>(0xD3 + 1 + 0xA2)}));
  EXPECT_EQ(f.Feed(task, Frame(0xA2, {3, 1})), trContinue);  // still computing
  f.Feed(task, kInvitation);
  EXPECT_TRUE(f.sent.empty());  // no new request after the first reply
  // A count of 10 needs 40 CRC bytes, but the reply carries only eight after its first two bytes,
  // so the task fails.
  EXPECT_EQ(f.Feed(task, Frame(0xA2, {10, 0xFF, 1, 0, 0, 0, 2, 0, 0, 0})), trFailed);
  EXPECT_FALSE(f.message.isEmpty());
}

TEST(FilesCrcTask, ReadsTheList) {
  TGetFilesCRCTask task;
  TFeeder f;
  f.Feed(task, kInvitation);
  // Each CRC is four bytes, low byte first: 0x78 0x56 0x34 0x12 reads as 0x12345678.
  EXPECT_EQ(f.Feed(task, Frame(0xA2, {2, 0xFF, 1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12})), trDone);
  EXPECT_EQ(task.Crcs(), (std::vector<uint32_t>{1, 0x12345678}));
}

// Files of the device's sound table: only those inside the sound memory are read, and a table
// that is refused costs no allocation and no request.
struct TTableCase {
  uint32_t address;
  uint32_t length;
  bool fits;
};

// Describes each parameter in gtest output, so a failing case shows its address and length.
void PrintTo(const TTableCase& c, std::ostream* os) {
  *os << "address " << c.address << ", length " << c.length << (c.fits ? ", fits" : ", refused");
}

class SoundTableFile : public ::testing::TestWithParam<TTableCase> {};

TEST_P(SoundTableFile, OnlyFilesInsideTheSoundMemoryAreRead) {
  const TTableCase c = GetParam();
  std::vector<uint8_t> image(512, 0);
  test::PutSoundTable(image, 64, {{c.address, c.length, 0}});
  std::vector<TSoundFile> files;
  QString error;
  ASSERT_EQ(ParseSoundTable(image, files, error), c.fits) << error.toStdString();
  if (!c.fits) {
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(error.contains("выходит за пределы памяти звуков")) << error.toStdString();
  } else {
    ASSERT_EQ(files.size(), 1u);
    // The blob holds a count byte, a 19-byte header and the file's data.
    EXPECT_EQ(SoundBlobSize(files), 1u + 19u + c.length);
  }

  // The read task guards itself the same way when handed such a file directly.
  TSoundFile file;
  file.location = c.address;
  file.length = c.length;
  TReadFlashTask task({file}, 0);
  TFeeder f;
  if (!c.fits) {
    EXPECT_EQ(f.Feed(task, kInvitation), trFailed);
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(task.Blob().empty());
    return;
  }
  // Replies as long as the device likes to send them only ever fill the blob.
  TTaskResult r = trContinue;
  // The guard bounds the loop at 100 exchanges in case the task never finishes.
  for (int guard = 0; r == trContinue && guard < 100; ++guard) {
    f.Feed(task, kInvitation);
    ASSERT_FALSE(f.sent.empty());
    // Byte 7 is the last of the five request bytes after the command and gives the number of data
    // bytes asked for; the reply repeats those five bytes and appends that many data bytes.
    const uint8_t chunk = f.sent[7];
    std::vector<uint8_t> reply(f.sent.begin() + 3, f.sent.begin() + 8);
    reply.insert(reply.end(), chunk, 0x3C);
    r = f.Feed(task, Frame(0x91, reply));
  }
  EXPECT_EQ(r, trDone);
  ASSERT_EQ(task.Blob().size(), 1u + 19u + c.length);
  EXPECT_EQ(task.Blob().back(), 0x3C);
}

// From 0xFFFFFFEC upward, adding the 20 count and header bytes to the length wraps in 32 bits
// (0xFFFFFFEC + 20 is 0), and 0xFFFFFF00 + 400 wraps the end address. The address 4325376 - 400
// ends exactly at the sound memory's end, while 4325376 - 399 ends one byte past it.
INSTANTIATE_TEST_SUITE_P(Lengths, SoundTableFile,
                         ::testing::Values(TTableCase{0, 400, true}, TTableCase{0, 0xFFFFFFEC, false},
                                           TTableCase{0, 0xFFFFFFED, false}, TTableCase{0, 0xFFFFFFF0, false},
                                           TTableCase{0, 0xFFFFFFFF, false},
                                           // The end of the sound memory, and an address that wraps.
                                           TTableCase{4325376 - 400, 400, true}, TTableCase{4325376 - 399, 400, false},
                                           TTableCase{0xFFFFFF00, 400, false}));

TEST(SoundTable, FilesTogetherLargerThanTheSoundMemoryAreRefused) {
  std::vector<uint8_t> image(512, 0);
  // Each 3000000-byte file fits on its own, but together they make 6000000 bytes, beyond the
  // 4325376 that the cases above treat as the end of the sound memory.
  test::PutSoundTable(image, 64, {{0, 3000000, 0}, {0, 3000000, 0}});
  std::vector<TSoundFile> files;
  QString error;
  EXPECT_FALSE(ParseSoundTable(image, files, error));
  EXPECT_TRUE(error.contains("больше памяти звуков")) << error.toStdString();
}

TEST(ChangeSpeedTask, RequestAndReply) {
  TChangeSpeedTask task(250000);
  TFeeder f;
  f.Feed(task, Frame(0x00, {0}));  // any newest frame
  // The speed goes out divided by ten, low byte first: 250000 / 10 = 25000 = 0x61A8.
  EXPECT_EQ(f.sent, (std::vector<uint8_t>{0xD3, 3, 0x9C, 0xA8, 0x61, static_cast<uint8_t>(0xD3 + 3 + 0x9C + 0xA8 + 0x61)}));
  EXPECT_EQ(f.Feed(task, Frame(0x9C, {0x10, 0x27})), trDone);
  // The reply 0x2710 is 10000, which the task likewise multiplies by ten.
  EXPECT_EQ(task.ReportedSpeed(), 100000);
}

}  // namespace
}  // namespace zrx
