/*
 * Checks the crash log reader: a 2048-byte area of 8-byte records from offset 512, with a record
 * pointer in bytes 510–511. CrashRows walks the area backwards from the pointer into numbered text
 * rows, skipping erased slots. EventText turns a record's type and argument into text. The file
 * tests assemble protected files by hand with their own bitwise CRC, then check that ReadCrashFile
 * accepts, refuses or round-trips them through WriteE3n.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "portage/core/CrashList.h"
#include "portage/core/EventTexts.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

// A record is kind, type, argument and four fixed time bytes, shown as 31.12 23:59, then their
// byte sum modulo 256. badSum adds 1 so the check fails.
void PutRecord(TCrashList& list, size_t offset, uint8_t kind, uint8_t type, uint8_t arg, bool badSum = false) {
  const uint8_t r[7] = {kind, type, arg, 0x31, 0x12, 0x23, 0x59};
  uint8_t sum = 0;
  for (size_t i = 0; i < 7; ++i) {
    list.area[offset + i] = r[i];
    sum = static_cast<uint8_t>(sum + r[i]);
  }
  list.area[offset + 7] = static_cast<uint8_t>(sum + (badSum ? 1 : 0));
}

// The pointer is stored little-endian in the two bytes just before the records.
void SetPointer(TCrashList& list, unsigned p) {
  list.area[510] = static_cast<uint8_t>(p);
  list.area[511] = static_cast<uint8_t>(p >> 8);
}

std::vector<std::string> Texts(const std::vector<TCrashRow>& rows) {
  std::vector<std::string> t;
  for (const auto& r : rows) t.push_back(r.number + "|" + r.text);
  return t;
}

// Pointer 523 rounds down to the record at 520, which is the oldest and is shown last with '>'.
// The walk goes backwards from the record before it, so 512 comes first, then it wraps to 2040.
TEST(CrashList, WrappedPointerWalksNewestFirstAndMarksTheOldest) {
  TCrashList list;
  PutRecord(list, 520, kCrashKindEvent, 0xF1, 0xFF);  // oldest, at the pointer (pointer 523 rounds down)
  PutRecord(list, 512, kCrashKindPowerOn, 0x77, 0);    // newest
  PutRecord(list, 2040, kCrashKindPowerFault, 0, 0);   // before it, across the wrap
  SetPointer(list, 523);
  const auto rows = CrashRows(list, {});
  EXPECT_EQ(Texts(rows), (std::vector<std::string>{"1|Включение питания. Рестарт: Включено питание",
                                                   "2|Отказ питания", "> 3|Текущее время"}));
  EXPECT_TRUE(rows[2].atPointer);
  EXPECT_EQ(rows[0].dateTime, "31.12  23:59");
}

// A pointer below 512 or past the records makes the walk start at the last slot, 2040. The record
// at 512 then comes last, marked as the oldest.
TEST(CrashList, PointerOutsideTheRecordsReadsTheNewestFrom2040) {
  for (unsigned p : {0u, 100u, 511u, 2048u, 0xFFFFu}) {
    TCrashList list;
    PutRecord(list, 2040, kCrashKindEvent, 0xF0, 0xFF);
    PutRecord(list, 2032, kCrashKindEvent, 0xF1, 0xFF);
    PutRecord(list, 512, kCrashKindEvent, 0xF3, 0xFF);
    SetPointer(list, p);
    EXPECT_EQ(Texts(CrashRows(list, {})),
              (std::vector<std::string>{"1|Выполнен перевод часов", "2|Текущее время", "> 3|Вход в технологический режим"}))
        << p;
  }
}

TEST(CrashList, ErasedAreaShowsNothing) {
  TCrashList list;
  EXPECT_TRUE(CrashRows(list, {}).empty());
}

// Rows with a bad sum get '*' after their number and are never hidden. Setting either filter flag
// false hides one of the two valid power-on and event records, and both false hide both. Unknown
// kinds print their three bytes in hex, with a possible event text when the type is known.
TEST(CrashList, FiltersHideOnlyRecordsWithAValidSum) {
  TCrashList list;
  SetPointer(list, 512);
  PutRecord(list, 2040, kCrashKindPowerOn, 0x77, 0);
  PutRecord(list, 2032, kCrashKindEvent, 0xF2, 0xFF);
  PutRecord(list, 2024, kCrashKindPowerOn, 0x77, 2, true);
  PutRecord(list, 2016, kCrashKindEvent, 0xF2, 0xFF, true);
  PutRecord(list, 2008, 0x10, 0xBB, 0x12);
  PutRecord(list, 2000, 0x10, 0x01, 0x02);
  EXPECT_EQ(Texts(CrashRows(list, {false, false})),
            (std::vector<std::string>{"1*|Включение питания. Рестарт: Просадка питания", "2*|Вход в режим программатора",
                                      "3|Неизвестный тип записи (10bb12) [возможно, Конфликт зеленых (12)]",
                                      "4|Неизвестный тип записи (100102)"}));
  EXPECT_EQ(CrashRows(list, {true, false}).size(), 5u);
  EXPECT_EQ(CrashRows(list, {false, true}).size(), 5u);
  EXPECT_EQ(CrashRows(list, {}).size(), 6u);
  EXPECT_EQ(CrashRows(list, {})[2].number, "3*");
  EXPECT_TRUE(CrashRows(list, {})[2].sumBad);
}

// The export is a title line, a blank line, a tab-separated header and one tab-separated row per
// record.
TEST(CrashList, TextExport) {
  TCrashList list;
  PutRecord(list, 2040, kCrashKindPointerFault, 0x55, 0xFF);
  EXPECT_EQ(CrashListText(CrashRows(list, {})),
            "Журнал аварий контроллера серии ZRX-3\n\n№\tДата/время\tЗапись\n"
            "1\t31.12  23:59\tСбой указателя - Переполнение стека\n");
}

// The same type and argument read differently under different styles (0xAA with 0x15 under 0, 3
// and 1). An argument of 0xFF drops the argument part for several types, and an unknown type gives
// an empty string.
TEST(EventTexts, TableAndStyles) {
  struct TCase {
    uint8_t type;
    uint8_t arg;
    int style;
    const char* text;
  };
  const TCase cases[] = {
      {0x77, 1, 0, "Рестарт: Нажата кнопка \"сброс\""},
      {0x77, 7, 0, "Рестарт: Бит 7"},
      {0x77, 8, 0, "Рестарт: "},
      {0x87, 2, 0, "Аппаратная ошибка Flash: нет подтверждения ACK"},
      {0x87, 5, 0, "Аппаратная ошибка Flash: неизвестно"},
      {0x88, 0xFF, 0, "Ошибка Flash"},
      {0x88, 40, 0, "Ошибка Flash - записана конфигурация не той модели (40)"},
      {0x99, 0x0A, 0, "Отказ сторожевого таймера (0a)"},
      {0xAA, 0x15, 0, "Короткое замыкание 15"},
      {0xAA, 0x15, 3, "Короткое замыкание 15у"},
      {0xAA, 0x15, 1, "Короткое замыкание (11 мс)"},
      {0xAA, 0xFF, 1, "Короткое замыкание"},
      {0xAB, 0x12, 0, "Перегрузка выхода 12 (6з)"},
      {0xAB, 0x13, 0, "Перегрузка выхода 13 (7к)"},
      {0xAB, 0x14, 3, "Перегрузка выхода 14 (20у)"},
      {0xAB, 0x05, 1, "Перегрузка выхода 5 (2ж)"},
      {0xBB, 0x12, 0, "Конфликт зеленых (12)"},
      {0xBD, 0x12, 3, "Отказ зеленого датчика (выход 12)"},
      {0xCC, 0x12, 2, "Перегорание красного (направление 12)"},
      {0xCD, 0x09, 2, "Отказ красного датчика (направление 9)"},
      {0xDD, 241, 0, "Нет связи с ведущим контролллером"},
      {0xDD, 242, 0, "Нет связи с ведомым контролллером"},
      {0xEE, 198, 0, "Нет SYN, отказ питания 198В."},
      {0xF9, 0x3C, 0, "Неизвестная микросхема на SPI: 3c"},
      {0xFA, 131, 0, "Нет файла .z0 в микросхеме Flash: Неверный байт2 сигнатуры"},
      {0xFA, 5, 0, "Нет файла .z0 в микросхеме Flash: Ошибка контрольной суммы заголовочной записи"},
      {0xFB, 0, 0, "Смещение или \"тянучки\" на линии L1, L2"},
      {0xFE, 220, 0, "Восстановление напряжения питания  220В."},
      {0xFE, 0xFF, 0, "Восстановление напряжения питания "},
      {0x12, 0, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EventText(c.type, c.arg, c.style), c.text) << int(c.type) << "/" << int(c.arg);
  EXPECT_NE(EventText(0x88, 1, 0).find("(ZRX-3"), std::string::npos) << EventText(0x88, 1, 0);
}

// The file assembled field by field, with a bitwise CRC independent of the program's table.
uint16_t BitwiseKermit(const Bytes& b, size_t n) {
  // A reflected CRC-16 with polynomial 0x8408 and initial value 0, worked one bit at a time over
  // the first n bytes.
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

// Header and data as written before protection; `stored` area bytes follow the header.
Bytes PlainFile(uint8_t headerLength, uint8_t version, uint16_t dataLength, const Bytes& area, size_t stored,
                uint32_t style) {
  // The header is always 21 bytes: the signature, header length, version, a fixed pair, the data
  // length little-endian, then three little-endian 32-bit words (style, 2, 3) read back as the
  // extras. The stored area bytes follow at 21 whatever headerLength says.
  Bytes f{'E', '3', 'N', headerLength, version, 21, 0, static_cast<uint8_t>(dataLength),
          static_cast<uint8_t>(dataLength >> 8), static_cast<uint8_t>(style), 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  f.resize(21 + stored);
  std::copy_n(area.begin(), stored, f.begin() + 21);
  return f;
}

// Every byte from index 3 on is XORed with the low byte of the plain file's CRC, and CRC ^ 0x5AA5
// is appended little-endian. The three signature bytes stay readable.
Bytes Protect(Bytes f) {
  const uint16_t k = BitwiseKermit(f, f.size());
  for (size_t i = 3; i < f.size(); ++i) f[i] ^= static_cast<uint8_t>(k);
  const uint16_t check = k ^ 0x5AA5;
  f.push_back(static_cast<uint8_t>(check));
  f.push_back(static_cast<uint8_t>(check >> 8));
  return f;
}

// An ordinary file: header length 18 and every data byte of the area stored.
Bytes HandFile(uint8_t version, uint16_t dataLength, const Bytes& area, uint32_t style) {
  return Protect(PlainFile(18, version, dataLength, area, dataLength, style));
}

// Two records, the event at 512 and the power-on at 520, with the pointer at 528 just past them.
Bytes SampleArea() {
  TCrashList list;
  SetPointer(list, 528);
  PutRecord(list, 512, kCrashKindEvent, 0xAB, 0x13);
  PutRecord(list, 520, kCrashKindPowerOn, 0x77, 0);
  return Bytes(list.area.begin(), list.area.end());
}

TEST(E3nFile, CrcIsKermit) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc16Kermit({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0x2189);
}

// The extras come back as style, 2 and 3, and saving yields identical bytes. Style 3 changes the
// output label in the overload row.
TEST(E3nFile, HandAssembledFileOpensAndSavesBackIdentically) {
  const Bytes file = HandFile(1, 2048, SampleArea(), 3);
  ASSERT_EQ(file.size(), kE3nSize);
  const auto opened = ReadCrashFile(file, false);
  ASSERT_TRUE(opened.list) << opened.reason;
  EXPECT_EQ(opened.list->extra, (std::array<uint32_t, 3>{3, 2, 3}));
  EXPECT_EQ(opened.list->Style(), 3);
  EXPECT_EQ(Texts(CrashRows(*opened.list, {})),
            (std::vector<std::string>{"1|Включение питания. Рестарт: Включено питание", "2|Перегрузка выхода 13 (19у)"}));
  EXPECT_EQ(WriteE3n(*opened.list), file);
}

TEST(E3nFile, SaveAndReopenGiveTheSameRows) {
  TCrashList list;
  const Bytes area = SampleArea();
  std::copy(area.begin(), area.end(), list.area.begin());
  list.extra = {7, 0xDEADBEEF, 1};
  const auto reopened = ReadCrashFile(WriteE3n(list), false);
  ASSERT_TRUE(reopened.list);
  EXPECT_EQ(reopened.list->area, list.area);
  EXPECT_EQ(reopened.list->extra, list.extra);
  EXPECT_EQ(Texts(CrashRows(*reopened.list, {})), Texts(CrashRows(list, {})));
}

// Every byte from 3 through 2068 is covered by the XOR and the check word, so flipping any single
// one must read as damage.
TEST(E3nFile, AnyChangedBodyByteIsDamage) {
  const Bytes file = HandFile(1, 2048, SampleArea(), 0);
  for (size_t i = 3; i <= 2068; ++i) {
    Bytes bad = file;
    bad[i] ^= 0x01;
    const auto r = ReadCrashFile(bad, false);
    ASSERT_FALSE(r.list) << i;
    ASSERT_EQ(r.reason, kCrashFileDamagedText) << i;
  }
}

// Version 2 is refused as newer. Truncation, a bad signature, a header length below 18, or a data
// length past the file or above 2048 is damage. A shorter data length or a longer header field
// still opens.
TEST(E3nFile, RefusedFiles) {
  const Bytes good = HandFile(1, 2048, SampleArea(), 0);
  Bytes badSignature = good;
  badSignature[1] = 'X';
  struct TCase {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const std::vector<TCase> cases = {
      {"version 2", HandFile(2, 2048, SampleArea(), 0), kCrashFileNewerText},
      {"empty", Bytes{}, kCrashFileDamagedText},
      {"22 bytes", Bytes(good.begin(), good.begin() + 22), kCrashFileDamagedText},
      {"cut short", Bytes(good.begin(), good.end() - 1), kCrashFileDamagedText},
      {"signature", badSignature, kCrashFileDamagedText},
      {"header too short", Protect(PlainFile(17, 1, 2048, SampleArea(), 2048, 0)), kCrashFileDamagedText},
      {"length past the file", Protect(PlainFile(18, 1, 2048, SampleArea(), 2047, 0)), kCrashFileDamagedText},
      {"length above 2048", Protect(PlainFile(18, 1, 2049, Bytes(2049, 0xFF), 2049, 0)), kCrashFileDamagedText},
      {"shorter data", HandFile(1, 100, SampleArea(), 0), nullptr},
      {"longer header", Protect(PlainFile(40, 1, 2048, SampleArea(), 2048, 0)), nullptr},
  };
  for (const auto& c : cases) {
    const auto r = ReadCrashFile(c.bytes, false);
    if (!c.reason) {
      EXPECT_TRUE(r.list) << c.name << ": " << r.reason;
      continue;
    }
    EXPECT_FALSE(r.list) << c.name;
    EXPECT_EQ(r.reason, c.reason) << c.name;
  }
}

// A data length of 520 fills the area only up to byte 519, and the rest reads as erased 0xFF. Only
// the record at 512 is then whole, and nothing is shown at the pointer.
TEST(E3nFile, ShortDataLeavesTheRestErased) {
  const auto r = ReadCrashFile(HandFile(1, 520, SampleArea(), 0), false);
  ASSERT_TRUE(r.list) << r.reason;
  EXPECT_EQ(r.list->area[519], SampleArea()[519]);
  for (size_t i = 520; i < kCrashAreaSize; ++i) ASSERT_EQ(r.list->area[i], 0xFF) << i;
  // Only the record at 512 survives; the pointer at 528 marks nothing shown.
  EXPECT_EQ(Texts(CrashRows(*r.list, {})), (std::vector<std::string>{"1|Перегрузка выхода 13 (7к)"}));
}

// Old files are told by their extension in any case and hold the bare area with no header, so the
// extras stay zero and an area one byte short is damage.
TEST(E3mFile, BareAreaByExtensionAnyCase) {
  EXPECT_TRUE(IsOldCrashFileName("/tmp/a.E3M"));
  EXPECT_TRUE(IsOldCrashFileName("a.e3m"));
  EXPECT_FALSE(IsOldCrashFileName("a.e3n"));
  const Bytes area = SampleArea();
  const auto r = ReadCrashFile(area, true);
  ASSERT_TRUE(r.list);
  EXPECT_EQ(Bytes(r.list->area.begin(), r.list->area.end()), area);
  EXPECT_EQ(r.list->extra, (std::array<uint32_t, 3>{}));
  const auto shortOne = ReadCrashFile(Bytes(area.begin(), area.end() - 1), true);
  EXPECT_FALSE(shortOne.list);
  EXPECT_EQ(shortOne.reason, kCrashFileDamagedText);
  EXPECT_EQ(CrashOpenErrorText("x.e3n", kCrashFileDamagedText),
            "Не удалось открыть файл 'x.e3n':\r\nФайл поврежден или имеет неправильный формат.");
}

}  // namespace
}  // namespace zrx
