/*
 * Turns the raw crash area into display rows and text, and converts it to and from the ".e3n" file
 * and the bare ".e3m" dump. CrashRows walks the ring backwards from the slot before the write
 * pointer, so rows come newest first. WriteE3n and ReadCrashFile share the header layout, the
 * Kermit CRC and the XOR masking, and must change together.
 */
#include "portage/core/CrashList.h"

#include <algorithm>
#include <cctype>

#include "model/StrFormat.h"
#include "portage/core/EventTexts.h"

namespace zrx {

const char* const kCrashFileDamagedText = "Файл поврежден или имеет неправильный формат.";
const char* const kCrashFileNewerText = "Файл создан в более поздней версии программы.";

namespace {

constexpr size_t kRecordSize = 8;
// Offset of the final 8-byte slot; the backward walk wraps to it from the first record.
constexpr size_t kLastRecord = kCrashAreaSize - kRecordSize;
constexpr uint8_t kHeaderLength = 18;
constexpr uint8_t kFormatVersion = 1;
constexpr size_t kHeaderStart = 3;
// Data follows the 3 signature bytes and the 18-byte header, at offset 21.
constexpr size_t kDataOffset = kHeaderStart + kHeaderLength;

bool RecordSumValid(const uint8_t* r) {
  uint8_t sum = 0;
  // The eighth byte must equal the 8-bit wrapping sum of the first seven.
  for (size_t i = 0; i < 7; ++i) sum = static_cast<uint8_t>(sum + r[i]);
  return sum == r[7];
}

// An unused slot reads all 0xFF, the value TCrashList fills a fresh area with.
bool RecordEmpty(const uint8_t* r) {
  return std::all_of(r, r + kRecordSize, [](uint8_t b) { return b == 0xFF; });
}

std::string RecordText(const uint8_t* r, int style) {
  const std::string event = EventText(r[1], r[2], style);
  switch (r[0]) {
    case kCrashKindEvent: return event;
    case kCrashKindPointerFault: return "Сбой указателя - " + event;
    case kCrashKindPowerOn: return "Включение питания. " + event;
    case kCrashKindPowerFault: return "Отказ питания";
    default:
      // Unknown kinds show their first three bytes in hex, with the event text as a possible
      // reading when there is one.
      if (event.empty()) return StrFormat("Неизвестный тип записи (%.2x%.2x%.2x)", r[0], r[1], r[2]);
      return StrFormat("Неизвестный тип записи (%.2x%.2x%.2x) [возможно, %s]", r[0], r[1], r[2], event.c_str());
  }
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<TCrashRow> CrashRows(const TCrashList& list, const TCrashFilters& filters) {
  // The pointer is rounded down to a record boundary; e.g. 0x0213 becomes 0x0210.
  size_t pointer = Le16(list.area.data() + kCrashPointerOffset) & ~size_t{7};
  // A pointer outside the records is taken as the first record, so the walk then starts from the
  // last slot.
  if (pointer < kCrashRecordsStart || pointer >= kCrashAreaSize) pointer = kCrashRecordsStart;
  // The walk starts one record behind the pointer, the newest; behind the first record lies the
  // last slot.
  size_t at = pointer <= kCrashRecordsStart ? kLastRecord : pointer - kRecordSize;
  std::vector<TCrashRow> rows;
  for (int i = 0; i < kCrashRecordCount; ++i) {
    const uint8_t* r = list.area.data() + at;
    const bool sumValid = RecordSumValid(r);
    const bool hidden = RecordEmpty(r) ||
                        (sumValid && ((!filters.showProgrammer && r[1] == kProgrammerEventType) ||
                                      (!filters.showPowerOn && r[0] == kCrashKindPowerOn)));
    if (!hidden) {
      TCrashRow row;
      row.atPointer = at == pointer;
      row.sumBad = !sumValid;
      // Numbers count shown rows only, so hidden records leave no gaps.
      row.number = (row.atPointer ? "> " : "") + std::to_string(rows.size() + 1) + (row.sumBad ? "*" : "");
      row.dateTime = StrFormat("%.2x.%.2x  %.2x:%.2x", r[3], r[4], r[5], r[6]);
      row.text = RecordText(r, list.Style());
      rows.push_back(std::move(row));
    }
    at = at <= kCrashRecordsStart ? kLastRecord : at - kRecordSize;
  }
  return rows;
}

std::string CrashListText(const std::vector<TCrashRow>& rows) {
  std::string text = "Журнал аварий контроллера серии ZRX-3\n\n№\tДата/время\tЗапись\n";
  for (const auto& r : rows) text += r.number + "\t" + r.dateTime + "\t" + r.text + "\n";
  return text;
}

uint16_t Crc16Kermit(std::span<const uint8_t> bytes) {
  static const auto table = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
      unsigned c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x8408u : c >> 1;
      t[i] = static_cast<uint16_t>(c);
    }
    return t;
  }();
  // The table is built once, on the first call; the CRC starts at 0 with no final XOR.
  uint16_t crc = 0;
  for (uint8_t b : bytes) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
  return crc;
}

std::vector<uint8_t> WriteE3n(const TCrashList& list) {
  // The header is the length byte, the version, data offset, data length and the three extra
  // words: 1+1+2+2+12 = 18 bytes from offset 3.
  std::vector<uint8_t> out{'E', '3', 'N', kHeaderLength, kFormatVersion};
  Put16(out, static_cast<uint16_t>(kDataOffset));
  Put16(out, static_cast<uint16_t>(kCrashAreaSize));
  for (uint32_t w : list.extra) Put32(out, w);
  out.insert(out.end(), list.area.begin(), list.area.end());
  const uint16_t k = Crc16Kermit(out);
  // The CRC covers signature, header and area before masking; then everything after the signature
  // is XORed with the CRC's low byte.
  for (size_t i = kHeaderStart; i < out.size(); ++i) out[i] ^= static_cast<uint8_t>(k);
  // The trailing check word is the CRC XORed with the mask, from which the reader recovers the key
  // before unmasking.
  Put16(out, static_cast<uint16_t>(k ^ kE3nMask));
  return out;
}

TCrashOpenResult ReadCrashFile(std::span<const uint8_t> bytes, bool oldForm) {
  TCrashOpenResult result;
  if (oldForm) {
    // The old form is the bare area; a shorter file cannot be one.
    if (bytes.size() < kCrashAreaSize) {
      result.reason = kCrashFileDamagedText;
      return result;
    }
    TCrashList list;
    std::copy_n(bytes.begin(), kCrashAreaSize, list.area.begin());
    result.list = list;
    return result;
  }
  const size_t size = bytes.size();
  // Anything under 23 bytes, the signature, an 18-byte header and the check word, is rejected.
  if (size <= 22 || bytes[0] != 'E' || bytes[1] != '3' || bytes[2] != 'N') {
    result.reason = kCrashFileDamagedText;
    return result;
  }
  std::vector<uint8_t> plain(bytes.begin(), bytes.end());
  const uint16_t k = static_cast<uint16_t>(Le16(plain.data() + size - 2) ^ kE3nMask);
  // Unmasking mirrors WriteE3n: every byte between signature and check word, XORed with the key's
  // low byte.
  for (size_t i = kHeaderStart; i < size - 2; ++i) plain[i] ^= static_cast<uint8_t>(k);
  const uint8_t headerLength = plain[kHeaderStart];
  // The fields run to the end of the third extra word; a shorter header cannot hold them.
  if (Crc16Kermit(std::span(plain).first(size - 2)) != k || headerLength < kHeaderLength) {
    result.reason = kCrashFileDamagedText;
    return result;
  }
  const uint8_t* h = plain.data() + kHeaderStart;
  if (h[1] > kFormatVersion) {
    result.reason = kCrashFileNewerText;
    return result;
  }
  const size_t dataOffset = Le16(h + 2);
  const size_t dataLength = Le16(h + 4);
  // The data must fit in the area and lie wholly before the check word.
  if (dataLength > kCrashAreaSize || size < dataOffset + dataLength + 2) {
    result.reason = kCrashFileDamagedText;
    return result;
  }
  TCrashList list;  // a shorter area leaves the rest erased
  std::copy_n(plain.begin() + static_cast<long>(dataOffset), dataLength, list.area.begin());
  for (size_t i = 0; i < 3; ++i) list.extra[i] = Le32(h + 6 + 4 * i);
  result.list = list;
  return result;
}

bool IsOldCrashFileName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".e3m";
}

std::string CrashOpenErrorText(const std::string& path, const std::string& reason) {
  return "Не удалось открыть файл '" + path + "':\r\n" + reason;
}

}  // namespace zrx
