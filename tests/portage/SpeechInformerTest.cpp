// The speech informer's variants: the radio search, and the sound files in its flash memory
// beside the configuration.

#include <gtest/gtest.h>

#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "portage/core/FlashTasks.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx::test {
namespace {

// Wraps one file's data so that a list of files can be written with brace initialisers.
struct TFile {
  std::vector<uint8_t> data;
};

// The blob the configurator hands over: count, then per file a 19-byte header and the data.
std::vector<uint8_t> Blob(const std::vector<TFile>& files) {
  ByteWriter w;
  w.U8(static_cast<uint8_t>(files.size()));
  for (const auto& f : files) {
    // The data's offset inside the blob is this header's position plus the header size.
    const size_t headerAt = w.Size();
    // The header holds the location, the length, a zero byte, the CRC-32 of the data, four fill
    // bytes and a zero 16-bit word: 4 + 4 + 1 + 4 + 4 + 2 = 19 bytes.
    w.U32(static_cast<uint32_t>(headerAt + kSoundHeaderSize));
    w.U32(static_cast<uint32_t>(f.data.size()));
    w.U8(0);
    w.U32(Crc32Standard(f.data));
    w.Fill(4);
    w.U16(0);
    w.Bytes(f.data);
  }
  return w.Take();
}

std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // Different seeds give different patterns, so a file placed at the wrong offset fails the
  // comparisons.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * seed + 1);
  return v;
}

// These settings are shared by every speech informer case; only the mode varies.
TSessionData SpeechData(int mode) {
  TSessionData d;
  d.mode = mode;
  d.deviceKind = 14;
  d.soundDevice = true;
  d.units = 32;
  d.readCapacity = 65535;
  return d;
}

TEST(SpeechInformer, RadioSearchFindsTheDevice) {
  TEmuBench bench(TWire::Pty);
  bench.device.SetAddress(5);
  bench.controller.series = 11;
  TSessionData d = SpeechData(pmSpeechRead);
  TSessionRun run(d, bench);
  // The radio address is 5, the same address the emulated device was given, so the search has a
  // device to find.
  run.session.SetConnectionType(ctRadio);
  run.session.SetRadioAddress(5);
  ASSERT_TRUE(run.Open()) << run.info.join('\n').toStdString();
  EXPECT_TRUE(run.InfoHas("Устройство найдено"));
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Programming);
  // After the search, the series reported by the emulated controller reaches the session's status.
  EXPECT_EQ(run.session.Status().series, 11);
}

TEST(SpeechInformer, FilesAreWrittenOnlyWhenTheyDiffer) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.series = 11;
  const std::vector<TFile> files = {{Bytes(300, 3)}, {Bytes(50, 7)}};
  TSessionData d = SpeechData(pmSpeechWrite);
  d.image = Bytes(200, 5);
  d.units = 13;
  d.files = Blob(files);
  {
    TSessionRun run(d, bench);
    // With EEPROM-only mode off, the session also transfers the sound files, which the flash
    // checks below rely on.
    run.session.SetEepromOnly(false);
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(run.Run()) << run.info.join('\n').toStdString();
    EXPECT_EQ(run.answerer.asked.size(), 1u);  // a configuration without signature into series 11
    ASSERT_TRUE(run.Close());
  }
  // The second file starts on the next 264-byte page.
  const auto& flash = bench.controller.flash;
  ASSERT_GE(flash.size(), 264u + 50u);
  EXPECT_TRUE(std::equal(files[0].data.begin(), files[0].data.end(), flash.begin()));
  // The 300-byte first file needs two 264-byte pages, so the second file starts at 2 × 264 = 528.
  EXPECT_TRUE(std::equal(files[1].data.begin(), files[1].data.end(), flash.begin() + 528));
  EXPECT_TRUE(std::equal(d.image.begin(), d.image.end(), bench.controller.config.begin()));

  // Giving the controller CRCs equal to the project's files makes the second run find the stored
  // files unchanged.
  bench.controller.fileCrcs = {Crc32Standard(files[0].data), Crc32Standard(files[1].data)};
  const int writes = bench.controller.flashWrites;
  TSessionRun again(d, bench);
  again.session.SetEepromOnly(false);
  ASSERT_TRUE(again.Open());
  ASSERT_TRUE(again.Run());
  EXPECT_TRUE(again.InfoHas("Записанные в памяти файлы совпадают с проектными. Запись файлов пропускаем..."));
  // The write counter is unchanged, so the second run made no flash write.
  EXPECT_EQ(bench.controller.flashWrites, writes);
}

TEST(SpeechInformer, ReadsTheFilesNamedByTheSoundTable) {
  TEmuBench bench(TWire::Tcp);
  bench.controller.series = 11;
  const auto a = Bytes(400, 9), b = Bytes(10, 11);
  // Files in flash where the device's table says.
  bench.controller.flash.assign(2000, 0xFF);
  std::copy(a.begin(), a.end(), bench.controller.flash.begin() + 0);
  // 1056 is 4 × 264, a page boundary.
  std::copy(b.begin(), b.end(), bench.controller.flash.begin() + 1056);
  auto& config = bench.controller.config;
  // The first 512 configuration bytes are zeroed before the table is written into them.
  std::fill(config.begin(), config.begin() + 512, 0);
  PutSoundTable(config, 64,
                {{0, static_cast<uint32_t>(a.size()), Crc32Standard(a)},
                 {1056, static_cast<uint32_t>(b.size()), Crc32Standard(b)}});

  TSessionRun run(SpeechData(pmSpeechRead), bench);
  run.session.SetEepromOnly(false);
  ASSERT_TRUE(run.Open());
  ASSERT_TRUE(run.Run()) << run.info.join('\n').toStdString();
  EXPECT_TRUE(run.InfoHas("Прочитано успешно"));
  const auto& blob = run.session.Files();
  // The size is the count byte, then a header plus data for each file: 1 + 19 + 400 + 19 + 10.
  ASSERT_EQ(blob.size(), 1u + 19 + 400 + 19 + 10);
  // Offset 20 skips the count byte and the first header.
  EXPECT_TRUE(std::equal(a.begin(), a.end(), blob.begin() + 20));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), blob.begin() + 20 + 400 + 19));
  ASSERT_TRUE(run.Close());

  // A damaged file is named by its number.
  bench.controller.flash[1056 + 3] ^= 0x40;
  TSessionRun bad(SpeechData(pmSpeechRead), bench);
  bad.session.SetEepromOnly(false);
  ASSERT_TRUE(bad.Open());
  EXPECT_FALSE(bad.Run());
  EXPECT_TRUE(bad.InfoHas("Файл 2 - несовпадение СRC"));
}

TEST(SpeechInformer, ASoundTableBeyondTheSoundMemoryEndsTheReadBeforeAnyFlashRequest) {
  // A table length of 0xFFFFFFFF once sized the files buffer at 19 bytes; the first reply
  // then wrote far past it.
  TEmuBench bench(TWire::Tcp);
  bench.controller.series = 11;
  bench.controller.flash.assign(1000, 0x5A);
  auto& config = bench.controller.config;
  std::fill(config.begin(), config.begin() + 512, 0);
  // A length of 0xFFFFFFFF runs past the sound memory, so parsing must refuse the table.
  PutSoundTable(config, 64, {{0, 0xFFFFFFFF, 0}});

  TSessionRun run(SpeechData(pmSpeechRead), bench);
  run.session.SetEepromOnly(false);
  ASSERT_TRUE(run.Open());
  EXPECT_FALSE(run.Run());
  EXPECT_TRUE(run.info.join('\n').contains("выходит за пределы памяти звуков")) << run.info.join('\n').toStdString();
  // 0x91 is the command of the flash read frames, so a count of zero shows no flash read was ever
  // requested.
  EXPECT_EQ(bench.device.requestCounts[0x91], 0);
  EXPECT_TRUE(run.session.Files().empty());
  // The configuration itself was read, and the link is still in good order.
  EXPECT_GT(run.session.BytesRead(), 64 + 1 + 21 + 1);
  EXPECT_TRUE(run.Close());
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
}

}  // namespace
}  // namespace zrx::test

namespace zrx::test {
namespace {

TEST(SpeechInformer, ForcedSpeedReopensThePort) {
  TEmuBench bench(TWire::Pty);
  bench.controller.series = 11;
  int deviceSpeed = 0;
  // Records the speed the emulated controller was switched to.
  bench.controller.onSpeedChange = [&](int speed) { deviceSpeed = speed; };
  TSessionRun run(SpeechData(pmSpeechRead), bench);
  run.session.SetForcedSpeed(true);
  ASSERT_TRUE(run.Open()) << run.info.join('\n').toStdString();
  EXPECT_EQ(deviceSpeed, 250000);
  EXPECT_TRUE(run.InfoHas("Скорость установлена в 250000")) << run.info.join('\n').toStdString();
  // The host side has moved to the same speed as the device.
  EXPECT_EQ(run.session.Collector().Speed(), 250000);
  // The link still works at the new speed.
  EXPECT_TRUE(run.Run());
}

}  // namespace
}  // namespace zrx::test
