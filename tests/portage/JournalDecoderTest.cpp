/*
 * Tests the journal decoder by building raw journal records byte by byte and checking what
 * DecodeJournal, JournalCells, JournalColour and JournalCsv make of them. Record lays out one
 * record: a little-endian header word, a type byte, the data and a trailing 8-bit sum. Join chains
 * several records into one buffer, and CellsOf decodes a buffer and returns the text cells of one
 * record. DecodeJournal runs first to find each record's offset, length, number and sum state. The
 * cell, colour and CSV functions then work on the same buffer with those records.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "portage/core/JournalDecoder.h"

namespace zrx {
namespace {

using Bytes = std::vector<uint8_t>;

// One record: header word, type, then the data bytes; zero-filled to the length of the code,
// and the last byte the sum of the others unless `badSum`.
Bytes Record(uint16_t word, uint8_t type, std::initializer_list<uint8_t> data, bool badSum = false) {
  // Bits 13 and 14 of the header word are the length code: code 0 gives 12 bytes, code 1 (kLong24)
  // 24 and code 3 (kLong48) 48. Bit 15 (kMarker) and the low bits do not change the length.
  const size_t length = 12 * ((word >> 13) & 3) + 12;
  Bytes r(length, 0);
  // The low bits of the header word come back as the record number, so kShort | 5 decodes as
  // number 5.
  r[0] = static_cast<uint8_t>(word);
  r[1] = static_cast<uint8_t>(word >> 8);
  r[2] = type;
  size_t at = 3;
  // Data starts right after the type at offset 3, and the caller must keep it below length - 1 so
  // that it stays clear of the sum byte.
  for (uint8_t b : data) r[at++] = b;
  uint8_t sum = 0;
  // The sum adds every byte but the last, modulo 256. With badSum the stored value is one too
  // high, and the decoder then reports an invalid sum.
  for (size_t i = 0; i + 1 < length; ++i) sum = static_cast<uint8_t>(sum + r[i]);
  r[length - 1] = static_cast<uint8_t>(sum + (badSum ? 1 : 0));
  return r;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// When fewer than index + 1 records are found, this records a test failure and returns a default
// TJournalCells instead of indexing past the records.
TJournalCells CellsOf(const Bytes& data, size_t index = 0) {
  const auto records = DecodeJournal(data);
  EXPECT_GT(records.size(), index);
  if (records.size() <= index) return {};
  return JournalCells(data, records[index]);
}

// One header word per length code, plus the marker bit. The low bits are left free for the record
// number.
constexpr uint16_t kShort = 0x0000, kLong24 = 0x2000, kLong48 = 0x6000, kMarker = 0x8000;

TEST(JournalDecoder, ModeChangeWithSourceAndPhase) {
  // M = 1, S = 2; phase 14; 90061 s running; 2024-02-29 12:34:56 as 0x27CE4A70.
  const Bytes data = Record(kShort | 5, 0x21, {14, 0xCD, 0x5F, 0x01, 0x70, 0x4A, 0xCE, 0x27});
  // Here the run-time bytes 0xCD, 0x5F, 0x01 are little-endian 90061 s, which is 86400 + 3600 + 60
  // + 1, shown as one day, hour, minute and second.
  const auto c = CellsOf(data);
  EXPECT_EQ(c[jcNumber], "5");
  EXPECT_EQ(c[jcType], "0x21");
  EXPECT_EQ(c[jcControl], "ТВП/микр: TВП3");
  EXPECT_EQ(c[jcPhase], "ЖМ");
  EXPECT_EQ(c[jcRunTime], "1 дн. 1 ч. 1 мин. 1 сек.");
  EXPECT_EQ(c[jcDateTime], "29.02.2024 12:34:56");
  EXPECT_EQ(c[jcEvent], "");
}

// As the cases show, the low nibble of the type picks the control mode and the high nibble its
// source. The source text depends on the mode: 0x32 gives nothing after "Запросы: ", while 0x33
// gives a text after "КУ: ". Modes 0x0A and 0x3F give empty text. Phases 13, 14 and 15 have
// symbols, phase 0 shows nothing, and the others show as digits.
TEST(JournalDecoder, ModeAndPhaseTexts) {
  struct TCase {
    uint8_t type;
    uint8_t phase;
    const char* control;
    const char* phaseText;
  };
  const TCase cases[] = {
      {0x00, 0, "ЛУ", ""},
      {0x12, 13, "Запросы: RS-485 N1", ">>"},
      {0x32, 15, "Запросы: ", "ОС"},
      {0x33, 7, "КУ: Расш. год. план", "7"},
      {0x04, 1, "КУ напр.: АСС-УД", "1"},
      {0x25, 2, "Emergency: RS-485 N2", "2"},
      {0x16, 3, "ДУ: RS-485 N1", "3"},
      {0x07, 4, "ЗУ: АСС-УД", "4"},
      {0x38, 0, "РУ: тест. режим", ""},
      {0x28, 0, "РУ: RS-485 программа", ""},
      {0x19, 0, "Авария: ДУ+ЗУ", ""},
      {0x29, 0, "Авария: ", ""},
      {0x0A, 0, "", ""},
      {0x3F, 0, "", ""},
  };
  for (const auto& t : cases) {
    // This is a short record carrying only the phase byte, and the rest of its data is zero.
    const auto c = CellsOf(Record(kShort, t.type, {t.phase}));
    EXPECT_EQ(c[jcControl], t.control) << int(t.type);
    EXPECT_EQ(c[jcPhase], t.phaseText) << int(t.type);
  }
}

TEST(JournalDecoder, LengthCodesStepToTheNextRecord) {
  // Lengths 48, 24 and 12 in a row, so the second record starts at 48 and the third at 48 + 24 =
  // 72.
  const Bytes data = Join({Record(kLong48 | 1, 0x70, {}), Record(kLong24 | 2, 0xF2, {}), Record(kShort | 3, 0xF1, {})});
  const auto records = DecodeJournal(data);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].length, 48);
  EXPECT_EQ(records[1].offset, 48u);
  EXPECT_EQ(records[1].length, 24);
  EXPECT_EQ(records[2].offset, 72u);
  EXPECT_EQ(records[2].number, 3);
  for (const auto& r : records) EXPECT_TRUE(r.sumValid);
}

TEST(JournalDecoder, EventMasksOnlyInLongRecords) {
  // Master: bits 0 and 5 (1к, 2з); first slave none; second slave bit 23 (8з).
  const Bytes shortRecord = Record(kShort, 0xCC, {0x12});
  // In a short record, type 0xCC shows its first data byte as hex in parentheses, with no masks
  // after it.
  EXPECT_EQ(CellsOf(shortRecord)[jcEvent], "Перегорание красного (12)");
  // The masks sit at data offsets 8, 12 and 16: master, first slave, second slave. Bit 3k names
  // group k+1 with "к", 3k+1 with "ж" and 3k+2 with "з". So 0x21 sets bits 0 and 5, giving
  // "1к,2з", and 0x80 in the third byte of the second slave is bit 23 = 3·7+2, giving "8з".
  const Bytes longRecord = Record(kLong24, 0xCC, {0x12, 0, 0, 0, 0, 0, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
  EXPECT_EQ(CellsOf(longRecord)[jcEvent], "Перегорание красного (12) Ведущий [1к,2з] Ведомый 1 [нет] Ведомый 2 [8з]");
  // A long mode change puts the masks in the event column.
  const Bytes mode = Record(kLong24, 0x00, {0, 0, 0, 0, 0, 0, 0, 0, 0x02});
  // For mode type 0x00 the event cell starts with a space before the masks, and 0x02 is bit 1,
  // giving "1ж".
  EXPECT_EQ(CellsOf(mode)[jcEvent], " Ведущий [1ж] Ведомый 1 [нет] Ведомый 2 [нет]");
}

// The temperature byte 0x85 reads as sign bit plus 5, giving -5. The words 0x04D2 = 1234 and
// 0x01F4 = 500 are hundredths of a volt, giving 12.34 V and 5.00 V.
TEST(JournalDecoder, DiagnosticIdentificationAndMemoryRecords) {
  // Temperature -5; 12.34 V and 5.00 V.
  EXPECT_EQ(CellsOf(Record(kShort, 0x40, {0x85, 10, 0, 0, 0xD2, 0x04, 0xF4, 0x01}))[jcEvent],
            "Temp: -5 CPU: 12.34V Avg: 5.00V");
  // The long diagnostic adds Max, Min and Cur words in hundredths (300, 100, 150), the Ref word
  // 0x2710 = 10000 in ten-thousandths (1.0000 V), and ZeroBias 7.
  const Bytes diagLong = Record(kLong24, 0x40, {25, 0, 0, 0, 100, 0, 200, 0, 0x2C, 0x01, 0x64, 0, 0x96, 0,
                                                0x10, 0x27, 7, 0});
  const auto d = CellsOf(diagLong);
  EXPECT_EQ(d[jcEvent], "Temp: +25 CPU: 1.00V Avg: 2.00V Max: 3.00V Min: 1.00V Cur: 1.50V Ref: 1.0000V ZeroBias: 7");
  // In this record the run-time cell shows all zeros and the date cell stays empty.
  EXPECT_EQ(d[jcRunTime], "0 дн. 0 ч. 0 мин. 0 сек.");
  EXPECT_EQ(d[jcDateTime], "");
  // A first character from "A" on counts on past 9.
  EXPECT_EQ(CellsOf(Record(kShort, 0x41, {'B', '0', '1', '2', '3', '4', '5', '6'}))[jcEvent], "SerNo:  110123456");
  // A '9' first character stays 9, whereas 'B' above gives 11, so that serial grows by one digit.
  EXPECT_EQ(CellsOf(Record(kShort, 0x41, {'9', '0', '1', '2', '3', '4', '5', '6'}))[jcEvent], "SerNo:  90123456");
  const Bytes idLong = Record(kLong24, 0x41, {'0', '0', '0', '0', '0', '0', '0', '1', 2, 'X', 'Y', 'Z', '1', '2', '3',
                                              9, 0x34, 0x12, 0xCD, 0xAB});
  // After the eight serial characters come: byte 2, shown as revision "C"; six characters as the
  // CPU number; 9; and two little-endian words printed in lower-case hex.
  EXPECT_EQ(CellsOf(idLong)[jcEvent], "SerNo:  00000001 CPU Rev: C CPU No: XYZ123 9 1234 abcd");
  const auto m = CellsOf(Record(kShort, 0x42, {1, 0xEF, 0xBE, 0, 0, 0, 0, 0}));
  // Byte 1 names the flash type, and 0xBEEF arrives little-endian and is shown as a lower-case
  // CRC.
  EXPECT_EQ(m[jcEvent], "FlashType:  25C512 CRC: beef");
  // An all-zero date field shows the start of the count; the CSV test shows that 1 is one second
  // later.
  EXPECT_EQ(m[jcDateTime], "01.01.2003 00:00:00");
  // An unknown flash code gives a fixed text and a zero CRC.
  EXPECT_EQ(CellsOf(Record(kShort, 0x42, {7}))[jcEvent], "FlashType:  неизвестный тип CRC: 0000");
  // An unknown type dumps its eight data bytes in hex.
  EXPECT_EQ(CellsOf(Record(kShort, 0x55, {1, 2, 3, 4, 5, 6, 7, 8}))[jcEvent],
            "Неизвестная запись:  0102030405060708");
}

// The marker bit and the sum check pick one of four colours, each with its RGB value, and the
// number 9 still decodes with the marker set.
TEST(JournalDecoder, ColoursFromMarkerAndSum) {
  struct TCase {
    uint16_t marker;
    bool badSum;
    TJournalColour colour;
    uint32_t rgb;
  };
  const TCase cases[] = {
      {0, false, TJournalColour::Window, 0xFFFFFF},
      {0, true, TJournalColour::BadSum, 0xFFFF33},
      {kMarker, false, TJournalColour::Marked, 0xFF6666},
      {kMarker, true, TJournalColour::MarkedBadSum, 0xFF7029},
  };
  for (const auto& t : cases) {
    const auto records = DecodeJournal(Record(t.marker | 9, 0xF1, {}, t.badSum));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].number, 9);
    EXPECT_EQ(JournalColour(records[0]), t.colour);
    EXPECT_EQ(JournalColourRgb(t.colour), t.rgb);
  }
}

TEST(JournalDecoder, StopsAtARecordPastTheDataAndSkipsErasedMemory) {
  const Bytes erased(48, 0xFF);
  // Record 1 fills 0..11, erased 0xFF bytes fill 12..59, record 2 sits at 60, and a 48-byte record
  // starts at 72.
  Bytes data = Join({Record(kShort | 1, 0xF1, {}), erased, Record(kShort | 2, 0xF2, {}), Record(kLong48 | 3, 0xF0, {})});
  // Dropping one byte makes the 48-byte record end past the data, so it is not returned, while the
  // erased gap is skipped.
  data.resize(data.size() - 1);  // the last record lost its checksum byte
  const auto records = DecodeJournal(data);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].number, 1);
  EXPECT_EQ(records[1].number, 2);
  EXPECT_EQ(records[1].offset, 60u);
  // Less than one short record, or memory that is wholly erased, yields no records.
  EXPECT_TRUE(DecodeJournal(Bytes(1, 0x00)).empty());
  EXPECT_TRUE(DecodeJournal(Bytes(4096, 0xFF)).empty());
}

TEST(JournalDecoder, CsvBytesOfTwoRows) {
  // Row 1 has phase 2, run time 61 s and date field 1; row 2 is type 0xFB, written in lower-case
  // hex.
  const Bytes data = Join({Record(kShort | 1, 0x00, {2, 61, 0, 0, 1, 0, 0, 0}),
                           Record(kShort | 2, 0xFB, {0xFF, 0, 0, 0, 0, 0, 0, 0})});
  const std::string csv = JournalCsv(data, DecodeJournal(data));
  // Windows-1251 bytes of the Russian texts.
  const std::string expected =
      "\"\xB9\";\"\xCC\xEE\xF2\xEE\xF1\xE5\xEA\xF3\xED\xE4\xFB\";\"\xC4\xE0\xF2\xE0/\xC2\xF0\xE5\xEC\xFF\";"
      "\"\xC7\xE0\xEF\xE8\xF1\xFC\";\"\xD3\xEF\xF0\xE0\xE2\xEB\xE5\xED\xE8\xE5\";\"\xD4\xE0\xE7\xE0\";"
      "\"\xD1\xEE\xE1\xFB\xF2\xE8\xE5\"\r\n"
      "\"1\";\"0 \xE4\xED. 0 \xF7. 1 \xEC\xE8\xED. 1 \xF1\xE5\xEA.\";\"01.01.2003 00:00:01\";\"0x00\";\"\xCB\xD3\";\"2\";\" \"\r\n"
      "\"2\";\"0 \xE4\xED. 0 \xF7. 0 \xEC\xE8\xED. 0 \xF1\xE5\xEA.\";\"01.01.2003 00:00:00\";\"0xfb\";\" \";\" \";"
      "\"\xD1\xEC\xE5\xF9\xE5\xED\xE8\xE5 \xE8\xEB\xE8 \"\"\xF2\xFF\xED\xF3\xF7\xEA\xE8\"\" \xED\xE0 \xEB\xE8\xED\xE8\xE8 L1, L2\"\r\n";
  // The CSV has quoted ';'-separated fields and CR LF line ends, with a header row first. Empty
  // cells are written as one space, and quotes inside a cell are doubled.
  EXPECT_EQ(csv, expected);
}

}  // namespace
}  // namespace zrx
