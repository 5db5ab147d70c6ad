/*
 * Finds journal records in a buffer and makes their display texts and colours on demand.
 * DecodeJournal walks the buffer by each record's length field and keeps only the offset, number,
 * type, length, mark bit and checksum result. JournalCells then reads the record's bytes again
 * from the same buffer to build the seven column texts by record type. JournalCsv joins the title
 * row and every record's cells into the Windows-1251 CSV export. The record list and the buffer
 * must stay paired, because the cells are read from `data` at `rec.offset`.
 */
#include "portage/core/JournalDecoder.h"

#include <algorithm>

#include "model/Cp1251.h"
#include "model/StrFormat.h"
#include "portage/core/EventTexts.h"

namespace zrx {

namespace {

// Records of at least this length carry the extra fields: the masks, the voltages and the CPU
// details.
constexpr int kLongRecord = 24;
// Dates count seconds from 2003-01-01 00:00:00, with no time zone.
constexpr int64_t kEpochDays2003 = 12053;  // days from 1970-01-01

// The Le16, Le24 and Le32 helpers read little-endian values from raw record bytes, with no bounds
// checks.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}
uint32_t Le32(const uint8_t* p) { return Le24(p) | (static_cast<uint32_t>(p[3]) << 24); }

// For example, 90061 s gives 1 day, 1 h, 1 min and 1 s.
std::string RunTimeText(uint32_t s) {
  return StrFormat("%u дн. %u ч. %u мин. %u сек.", s / 86400, s / 3600 % 24, s / 60 % 60, s % 60);
}

// Adding 719468 counts days from 0000-03-01, so that leap days fall at the end of each computed
// year. As a check, 0 seconds traces to z = 731521, era 5, yoe 2, doy 306, mp 10, day 1, month 1
// and year 2003: 01.01.2003 00:00:00.
std::string DateTimeText(uint32_t seconds) {
  // Civil date from a day count (proleptic Gregorian).
  const int64_t z = kEpochDays2003 + seconds / 86400 + 719468;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const uint32_t t = seconds % 86400;
  return StrFormat("%.2d.%.2d.%.4d %.2u:%.2u:%.2u", static_cast<int>(day), static_cast<int>(month),
                   static_cast<int>(year), t / 3600, t / 60 % 60, t % 60);
}

// Only the low two bits are used, and 3 gives an empty name.
std::string SourceName(int s) {
  static const char* const kNames[] = {"АСС-УД", "RS-485 N1", "RS-485 N2", ""};
  return kNames[s & 3];
}

// The low nibble picks the control mode, and bits 4 and 5 pick the source or variant. Modes above
// 9 give an empty cell.
std::string ModeText(uint8_t type) {
  const int s = (type >> 4) & 3;
  switch (type & 0x0F) {
    case 0: return "ЛУ";
    case 1: return StrFormat("ТВП/микр: TВП%d", s + 1);
    case 2: return "Запросы: " + SourceName(s);
    case 3: {
      static const char* const kNames[] = {"АСС-УД", "RS-485 N1", "RS-485 N2", "Расш. год. план"};
      return std::string("КУ: ") + kNames[s];
    }
    case 4: return "КУ напр.: " + SourceName(s);
    case 5: return "Emergency: " + SourceName(s);
    case 6: return "ДУ: " + SourceName(s);
    case 7: return "ЗУ: " + SourceName(s);
    case 8: {
      static const char* const kNames[] = {"панель", "RS-485 фаза", "RS-485 программа", "тест. режим"};
      return std::string("РУ: ") + kNames[s];
    }
    case 9: {
      static const char* const kNames[] = {"Ошибка", "ДУ+ЗУ", "", ""};
      return std::string("Авария: ") + kNames[s];
    }
    default: return {};
  }
}

// Each group of three bits is one signal group's red, yellow and green, by their Russian letters.
// Mask 0x5 gives "1к,1з", and an empty mask gives "нет".
std::string MaskNames(uint32_t mask) {
  static const char* const kColours[] = {"к", "ж", "з"};
  std::string names;
  for (int i = 0; i < 24; ++i) {
    if (!(mask & (1u << i))) continue;
    if (!names.empty()) names += ",";
    names += std::to_string(i / 3 + 1) + kColours[i % 3];
  }
  return names.empty() ? "нет" : names;
}

// " Ведущий [..] Ведомый 1 [..] Ведомый 2 [..]" from the masks at 11, 15 and 19.
std::string MaskTexts(const uint8_t* r) {
  static const char* const kWho[] = {"Ведущий ", "Ведомый 1 ", "Ведомый 2 "};
  std::string text;
  for (int i = 0; i < 3; ++i) text += std::string(" ") + kWho[i] + "[" + MaskNames(Le24(r + 11 + 4 * i)) + "]";
  return text;
}

// The raw count is divided by `scale`, so 1234 with scale 100 gives "12.34V".
std::string Volts(unsigned v, const char* format, double scale) { return StrFormat(format, v / scale) + "V"; }

std::string PhaseText(uint8_t phase) {
  switch (phase) {
    case 0: return {};
    case 13: return ">>";
    case 14: return "ЖМ";
    case 15: return "ОС";
    default: return std::to_string(phase);
  }
}

// Printable 1251 characters; a control byte would break the grid and the CSV lines.
std::string DeviceChars(const uint8_t* p, size_t n) {
  std::string raw;
  for (size_t i = 0; i < n; ++i) raw += p[i] < 0x20 ? '?' : static_cast<char>(p[i]);
  return Cp1251ToUtf8(raw);
}

// 0x41 minus 0x37 is 10, so a first byte "B" reads as 11 followed by the next seven characters.
std::string SerialText(const uint8_t* p) {
  // The first character counts on past "9": "A" is 10.
  if (p[0] >= 0x41) return std::to_string(p[0] - 0x37) + DeviceChars(p + 1, 7);
  return DeviceChars(p, 8);
}

}  // namespace

// Bits 13 and 14 of the first 16-bit word give the length in units of 12: a word of 0x2000 gives
// 24, and 0xFFFF gives 48. An erased record is skipped but still advances by its length. The
// checksum is the 8-bit sum of every byte except the last, and it is compared with that last byte.
// The number is the low 13 bits.
std::vector<TJournalRecord> DecodeJournal(std::span<const uint8_t> data) {
  std::vector<TJournalRecord> records;
  records.reserve(data.size() / 12);
  size_t at = 0;
  while (at + 2 <= data.size()) {
    const uint8_t* r = data.data() + at;
    const uint16_t word = Le16(r);
    const size_t length = 12 * ((word >> 13) & 3) + 12;
    if (at + length > data.size()) break;  // its bytes were not read
    if (!std::all_of(r, r + length, [](uint8_t b) { return b == 0xFF; })) {
      uint8_t sum = 0;
      for (size_t i = 0; i + 1 < length; ++i) sum = static_cast<uint8_t>(sum + r[i]);
      TJournalRecord rec;
      rec.offset = static_cast<uint32_t>(at);
      rec.number = word & 0x1FFF;
      rec.type = r[2];
      rec.length = static_cast<uint8_t>(length);
      rec.marked = (word & 0x8000) != 0;
      rec.sumValid = sum == r[length - 1];
      records.push_back(rec);
    }
    at += length;
  }
  return records;
}

const char* JournalColumnTitle(int column) {
  static const char* const kTitles[] = {"№", "Мотосекунды", "Дата/Время", "Запись", "Управление", "Фаза", "Событие"};
  return column >= 0 && column < kJournalColumnCount ? kTitles[column] : "";
}

// The type picks the layout. Types up to 0x3F are mode records, 0x40 holds temperature and
// voltages, 0x41 the serial and CPU, and 0x42 the flash chip. 0x43 through 0x6F are dumped as hex,
// and higher types go through EventText. Long records add the fields after byte 10.
TJournalCells JournalCells(std::span<const uint8_t> data, const TJournalRecord& rec) {
  TJournalCells c;
  const uint8_t* r = data.data() + rec.offset;
  const bool isLong = rec.length >= kLongRecord;
  c[jcNumber] = std::to_string(rec.number);
  c[jcType] = StrFormat("0x%.2x", rec.type);
  if (rec.type <= 0x3F) {
    c[jcControl] = ModeText(rec.type);
    c[jcPhase] = PhaseText(r[3]);
    c[jcRunTime] = RunTimeText(Le24(r + 4));
    c[jcDateTime] = DateTimeText(Le32(r + 7));
    if (isLong) c[jcEvent] = MaskTexts(r);
  } else if (rec.type == 0x40) {
    std::string& e = c[jcEvent];
    // The temperature byte is sign and magnitude: bit 7 is the sign, and the low seven bits are
    // degrees.
    e = StrFormat("Temp: %s%d", (r[3] & 0x80) ? "-" : "+", r[3] & 0x7F);
    e += " CPU: " + Volts(Le16(r + 7), "%.2f", 100);
    e += " Avg: " + Volts(Le16(r + 9), "%.2f", 100);
    if (isLong) {
      e += " Max: " + Volts(Le16(r + 11), "%.2f", 100);
      e += " Min: " + Volts(Le16(r + 13), "%.2f", 100);
      e += " Cur: " + Volts(Le16(r + 15), "%.2f", 100);
      e += " Ref: " + Volts(Le16(r + 17), "%.4f", 10000);
      e += " ZeroBias: " + std::to_string(Le16(r + 19));
    }
    c[jcRunTime] = RunTimeText(Le24(r + 4));
  } else if (rec.type == 0x41) {
    std::string& e = c[jcEvent];
    e = "SerNo:  " + SerialText(r + 3);
    if (isLong) {
      // The revision is a letter counted from 'A'. A sum past one byte prints '?'.
      const unsigned letter = 'A' + r[11];
      e += " CPU Rev: " + (letter <= 0xFF ? Cp1251ToUtf8(std::string(1, static_cast<char>(letter))) : std::string("?"));
      e += " CPU No: " + DeviceChars(r + 12, 6) + " " + std::to_string(r[18]);
      e += StrFormat(" %.4x %.4x", Le16(r + 19), Le16(r + 21));
    }
  } else if (rec.type == 0x42) {
    const char* chip = r[3] == 0 ? "24C16" : r[3] == 1 ? "25C512" : "неизвестный тип";
    c[jcEvent] = StrFormat("FlashType:  %s CRC: %.4x", chip, Le16(r + 4));
    c[jcDateTime] = DateTimeText(Le32(r + 7));
  } else if (rec.type <= 0x6F) {
    std::string& e = c[jcEvent];
    e = "Неизвестная запись:  ";
    // Dumps bytes 3 up to, but not including, the checksum byte.
    for (size_t i = 3; i + 1 < rec.length; ++i) e += StrFormat("%.2x", r[i]);
  } else {
    c[jcEvent] = EventText(rec.type, r[3], kEventStyleRaw);
    if (isLong) c[jcEvent] += MaskTexts(r);
    c[jcRunTime] = RunTimeText(Le24(r + 4));
    c[jcDateTime] = DateTimeText(Le32(r + 7));
  }
  return c;
}

TJournalColour JournalColour(const TJournalRecord& rec) {
  // The mark bit takes precedence, and the checksum then picks which of the two marked colours.
  if (rec.marked) return rec.sumValid ? TJournalColour::Marked : TJournalColour::MarkedBadSum;
  return rec.sumValid ? TJournalColour::Window : TJournalColour::BadSum;
}

// Window maps to white.
uint32_t JournalColourRgb(TJournalColour colour) {
  switch (colour) {
    case TJournalColour::BadSum: return 0xFFFF33;
    case TJournalColour::Marked: return 0xFF6666;
    case TJournalColour::MarkedBadSum: return 0xFF7029;
    case TJournalColour::Window: break;
  }
  return 0xFFFFFF;
}

namespace {
// Converts to Windows-1251 first, so quote doubling works on the bytes that are written.
void AppendCsvValue(std::string& out, const std::string& utf8) {
  out += '"';
  if (utf8.empty()) {
    out += ' ';
  } else {
    for (char ch : Utf8ToCp1251(utf8).bytes) {
      if (ch == '"') out += '"';
      out += ch;
    }
  }
  out += '"';
}
}  // namespace

// Titles and cells go through the same quoting, and rows end in CRLF.
std::string JournalCsv(std::span<const uint8_t> data, const std::vector<TJournalRecord>& records) {
  std::string out;
  out.reserve(records.size() * 160);
  for (int col = 0; col < kJournalColumnCount; ++col) {
    if (col) out += ';';
    AppendCsvValue(out, JournalColumnTitle(col));
  }
  out += "\r\n";
  for (const auto& rec : records) {
    const TJournalCells cells = JournalCells(data, rec);
    for (int col = 0; col < kJournalColumnCount; ++col) {
      if (col) out += ';';
      AppendCsvValue(out, cells[col]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace zrx
