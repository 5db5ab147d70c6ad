/*
 * Checks decoding of the device status reply and the names, sizes and text lines derived from it.
 * StatusFrame wraps payload bytes in the reply layout, DecodeStatus fills a TDeviceStatus from it,
 * and the derived sizes, names and StatusLines are then compared. Decoding writes only the fields
 * the payload reaches, so a short reply leaves the remaining fields as they were. The lookup
 * tables are also checked directly, including the keys and codes they do not know.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Checksums.h"
#include "portage/core/DeviceStatus.h"

namespace zrx {
namespace {

// D3, N, 8B, data, sum — built here by hand from the frame layout.
std::vector<uint8_t> StatusFrame(std::vector<uint8_t> data) {
  // The length byte counts the payload plus the trailing sum, so an empty payload gives D3 01 8B
  // followed by the sum. The sum is ByteSum8 over every byte before it, header included.
  std::vector<uint8_t> f;
  f.reserve(data.size() + 4);
  for (uint8_t b : {uint8_t{0xD3}, static_cast<uint8_t>(data.size() + 1), uint8_t{0x8B}}) f.push_back(b);
  f.insert(f.end(), data.begin(), data.end());
  f.push_back(ByteSum8(f));
  return f;
}

TEST(DeviceStatus, DecodesEveryField) {
  // series 10 fw 3.2.1, internal Flash 32 KB, model 15, second of three, year plan v.2,
  // journal key 9, 128-byte blocks, two boards.
  const auto frame = StatusFrame({0xA3, 0x21, 0x25, 15, 1, 3, 2, 9, 128, 0x12, 0x34, 0x25, 0x60});
  TDeviceStatus s;
  DecodeStatus(frame, s);
  EXPECT_EQ(s.series, 10);
  EXPECT_EQ(s.fwMajor, 3);
  EXPECT_EQ(s.fwMinor, 2);
  EXPECT_EQ(s.fwBuild, 1);
  EXPECT_EQ(s.memoryType, 2);
  EXPECT_EQ(s.memorySizeCode, 5);
  EXPECT_EQ(s.ReadableSize(), 32768);
  EXPECT_EQ(s.model, 15);
  EXPECT_EQ(s.BlockSize(), 128);
  // Journal key 9 gives 1081344 bytes, the same as the key-9 row in JournalKeys below.
  EXPECT_EQ(s.JournalSize(), 1081344);
  ASSERT_EQ(s.plates.size(), 2u);
  EXPECT_EQ(s.plates[0].name, "Плата контроля токов N1 (D0h)");
  EXPECT_EQ(s.plates[1].name, "Плата контроля токов N2 (D1h)");
  EXPECT_EQ(s.plates[1].minor, 6);

  const std::vector<std::string> expected = {
      "Устройство:  ZRX-3Н, ATXMega128A1U",
      "Версия прошивки:  3.2.1",
      "Тип памяти:  встроенная Flash",
      "Размер памяти:  32 кБ",
      "Модель устройства:  ZRX-3.2Н.",
      "Номер в каскаде:  2",
      "Размер каскада:  3",
      "Расшир. годовой план:  v.2",
      "Размер памяти журнала: (AT45BD081) 1081344 байт",
      "Плата контроля токов N1 (D0h):  2.3.4",
      "Плата контроля токов N2 (D1h):  5.6.0",
  };
  EXPECT_EQ(StatusLines(s), expected);
}

TEST(DeviceStatus, UnknownFieldsStayUnknown) {
  // With every byte 0xFF no field maps to a known entry. Block size falls back to 16, journal size
  // to kDefaultJournalSize, and no boards are listed.
  const auto frame = StatusFrame({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  TDeviceStatus s;
  DecodeStatus(frame, s);
  EXPECT_FALSE(s.SeriesKnown());
  EXPECT_EQ(s.model, kStatusUnknown);
  EXPECT_EQ(s.BlockSize(), 16);
  EXPECT_FALSE(s.ReadableSize());
  EXPECT_EQ(s.JournalSize(), kDefaultJournalSize);
  EXPECT_TRUE(s.plates.empty());
  const auto lines = StatusLines(s);
  EXPECT_EQ(lines[0], "Устройство:  неизвестно");
  EXPECT_EQ(lines[1], "Версия прошивки:  неизвестно");
  EXPECT_EQ(lines[3], "Размер памяти:  неизвестно");
  EXPECT_EQ(lines[4], "Модель устройства:  неизвестно");
  EXPECT_EQ(lines[7], "Расшир. годовой план:  неизвестно");
  EXPECT_EQ(lines[8], "Размер памяти журнала: неизвестно");
}

TEST(DeviceStatus, ShortReplyLeavesRecordAsItIs) {
  TDeviceStatus s;
  s.model = 7;
  // An empty payload leaves the earlier model value in place, so decoding does not reset the
  // record first.
  DecodeStatus(StatusFrame({}), s);
  EXPECT_EQ(s.model, 7);
  // A reply that stops after the model byte fills only what it carries.
  DecodeStatus(StatusFrame({0x41, 0x00, 0x13, 0x0C}), s);
  EXPECT_EQ(s.series, 4);
  EXPECT_EQ(s.model, 12);
  EXPECT_EQ(s.cascadeNumber, kStatusUnknown);
  EXPECT_TRUE(s.IsEeprom());
  EXPECT_EQ(s.ReadableSize(), 512);
}

TEST(DeviceStatus, BoardNeedsBothBytes) {
  // Byte 12 present, byte 13 is the checksum: no board.
  const auto frame = StatusFrame({0x10, 0, 0, 1, 0, 1, 0, 7, 16, 0x21});
  TDeviceStatus s;
  DecodeStatus(frame, s);
  EXPECT_TRUE(s.plates.empty());
  EXPECT_EQ(s.BlockSize(), 16);
}

TEST(DeviceStatus, OddCodesShowUnknown) {
  TDeviceStatus s;
  DecodeStatus(StatusFrame({0xB1, 0x00, 0x1C, 0x20, 0, 1, 0, 15}), s);
  // JournalSize here is four times the key-15 chip size, and the journal line switches to a
  // Flash-memory label.
  EXPECT_EQ(s.JournalSize(), 8650752 * 4);
  const auto lines = StatusLines(s);
  EXPECT_EQ(lines[0], "Устройство:  VX-3, Atxmega32A4U");
  // A size code with no name prints unknown twice. A model code outside the table prints unknown
  // with the raw number, 32 (0x20).
  EXPECT_EQ(lines[3], "Размер памяти:  неизвестно (неизвестно)");
  EXPECT_EQ(lines[4], "Модель устройства:  неизвестно (32)");
  EXPECT_EQ(lines[7], "Расшир. годовой план:  нет");
  EXPECT_EQ(lines[8], "Размер Flash памяти: (AT45BD641x4) 34603008 байт");
}

TEST(StatusTables, JournalKeys) {
  struct TCase {
    int key;
    int size;
  };
  for (const TCase& c : {TCase{7, 540672}, TCase{9, 1081344}, TCase{10, 2162688}, TCase{13, 4325376},
                         TCase{15, 8650752}, TCase{22, 3145728}}) {
    const auto chip = JournalChip(c.key);
    ASSERT_TRUE(chip) << c.key;
    EXPECT_EQ(chip->size, c.size);
  }
  // Keys with no chip, such as 5 and 0xFF, give an empty result.
  EXPECT_FALSE(JournalChip(5));
  EXPECT_FALSE(JournalChip(0xFF));
}

TEST(StatusTables, ReadableSizes) {
  // For type 0, codes run from 1024 bytes at 0 to 256 KB at 8, and code 9 has no size. Type 1 code
  // 9 gives 512 readable bytes while its name reads 8192, so the readable size can differ from the
  // named one.
  EXPECT_EQ(ReadableMemorySize(0, 0), 1024);
  EXPECT_EQ(ReadableMemorySize(0, 8), 256 * 1024);
  EXPECT_FALSE(ReadableMemorySize(0, 9));
  EXPECT_EQ(ReadableMemorySize(1, 9), 512);
  EXPECT_STREQ(MemorySizeName(1, 9), "8192 (8 кБ)");
  EXPECT_EQ(MemorySizeName(1, 10), nullptr);
  EXPECT_FALSE(ReadableMemorySize(3, 0));
  // The name tables return nullptr outside their ranges: series 0 and 13, model 16, and type 1
  // code 10.
  EXPECT_EQ(SeriesName(0), nullptr);
  EXPECT_STREQ(SeriesName(12), "ZRX-3Н, GD32F103VKT6");
  EXPECT_EQ(SeriesName(13), nullptr);
  EXPECT_STREQ(ModelName(1), "ZRX-3.1 (М)");
  EXPECT_EQ(ModelName(16), nullptr);
}

}  // namespace
}  // namespace zrx
