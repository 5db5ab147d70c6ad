/*
 * Audits a controller image and reports without stopping at the first fault: Lines describe each
 * part found, Problems list each inconsistency. The header check comes first, and it fixes the
 * image length, the header layout and the record size. The adaptive section, the record chain, the
 * phase directory, the plan tables, optional tables and the tail after the image follow. Each step
 * after the header runs under a guard turning an EReadError into one Problem, so a truncated part
 * does not stop later parts. Chain must precede Directory and Plans, which rely on its record map
 * and end position.
 */
#include "files/ImageAudit.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "files/ImageFormat.h"
#include "model/Bcd.h"
#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// kNoOffset is shown as a dash so empty transitions stand out in record lines.
std::string OffsetText(uint16_t offset) { return offset == kNoOffset ? std::string("-") : StrFormat("%u", offset); }

// A checked sub-range: out-of-range requests throw like every other read.
std::span<const uint8_t> Slice(std::span<const uint8_t> data, size_t at, size_t count) {
  // Written as count > size - at, so a huge at + count cannot wrap past the check.
  if (at > data.size() || count > data.size() - at) throw EReadError("Offset out of data");
  return data.subspan(at, count);
}

// Pads to a width in characters (the texts are UTF-8).
std::string PadRight(const std::string& text, size_t width) {
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx). "шаг" is 6 bytes but 3
  // characters, so padding to 14 adds 11 spaces.
  size_t shown = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++shown;
  return shown >= width ? text : text + std::string(width - shown, ' ');
}

// Both nibbles must be 0..9: 0x59 passes, 0x5A does not.
bool IsBcd(uint8_t b) { return (b & 0x0F) <= 9 && (b >> 4) <= 9; }

// Holds the shared state of one audit. Header sets img_, n_, layout_ and stepSize_, and Chain
// fills records_ and chainEnd_; the later steps read both.
class TImageAuditor {
 public:
  TImageAuditor(std::span<const uint8_t> bytes, TImageAudit& out) : all_(bytes), out_(out) {}

  void Run();

 private:
  // A text without arguments is taken as it is, never as a format.
  template <typename... A>
  static std::string Text(const char* format, A... args) {
    // With no arguments the text is returned unchanged, so a '%' in it is never read as a
    // conversion.
    if constexpr (sizeof...(A) == 0)
      return format;
    else
      return StrFormat(format, args...);
  }
  template <typename... A>
  void Line(const char* format, A... args) {
    out_.Lines.push_back(Text(format, args...));
  }
  template <typename... A>
  void Problem(const char* format, A... args) {
    out_.Problems.push_back(Text(format, args...));
  }

  bool Header();
  void Adaptive();
  void Chain();
  const TAuditedRecord* ParseRecord(size_t offset, size_t from);
  void CheckSuccessor(const TAuditedRecord& r, const char* field, uint16_t to);
  size_t Directory(size_t at);
  void Plans(size_t start);
  void Universal(size_t at);
  void Smart(size_t atA, size_t atB);
  void Dmq(size_t at);
  void LedLight(size_t at);
  void Tail();
  void ScheduleBlock(size_t at);
  bool SumOk(size_t at, size_t count, const char* what);
  uint16_t Field16(TImageHeaderField field) const;

  std::span<const uint8_t> all_;
  std::span<const uint8_t> img_;
  TImageAudit& out_;
  TImageHeaderLayout layout_;
  // Size of start and step records, which also serves as the fixed part of every phase record;
  // Header chooses it from the signature.
  uint8_t stepSize_ = kStepRecordSize;
  size_t n_ = 0;
  // Number of extra bytes per phase record, -1 until the first phase record sets it; every later
  // phase record must match it.
  int cycles_ = -1;
  // Parsed records keyed by offset; being ordered, the map lets Chain check gaps and overlaps in
  // address order.
  std::map<size_t, TAuditedRecord> records_;
  // Offsets already reported as bad, so each is reported once however many records jump to it.
  std::set<size_t> badOffsets_;
  std::set<size_t> directoryEntries_;
  // Byte just past the furthest record reached; expected start of the phase directory and default
  // start of the plan tables.
  size_t chainEnd_ = 0;
};

// Returns 0 when the layout lacks the field, the same as an unused offset, so Run skips that part
// either way.
uint16_t TImageAuditor::Field16(TImageHeaderField field) const {
  const auto* info = layout_.Find(field);
  if (!info) return 0;
  return ByteReader(img_).U16At(info->Offset);
}

// The stored 16-bit sum follows the counted bytes. For a record at 100 with 18 counted bytes,
// bytes 100..117 are summed and compared with the value at 118.
bool TImageAuditor::SumOk(size_t at, size_t count, const char* what) {
  ByteReader r(img_);
  const uint16_t stored = r.U16At(at + count);
  const uint16_t sum = ByteSum16(Slice(img_, at, count));
  if (stored != sum) {
    Problem("%s @%zu: контрольная сумма %04X, ожидалась %04X", what, at, stored, sum);
    return false;
  }
  return true;
}

bool TImageAuditor::Header() {
  if (all_.size() < hdr::BaseSize) {
    Problem("Данных (%zu байт) меньше, чем занимает заголовок образа", all_.size());
    return false;
  }
  // The header's own size byte selects its layout; unknown sizes end the audit.
  const uint8_t h = all_[hdr::Size];
  const auto layout = ImageHeaderLayoutOfSize(h);
  if (!layout) {
    Problem("Неизвестный размер заголовка: %u", h);
    return false;
  }
  layout_ = *layout;
  out_.HeaderSize = h;
  if (all_.size() < h) {
    Problem("Заголовок (%u байт) длиннее данных", h);
    return false;
  }
  // Byte 0 is the size, then "ZR" and 'X' or 'x'; lower-case 'x' selects the Call2 form, with
  // larger step records and an extra transition.
  if (all_[1] != 'Z' || all_[2] != 'R' || (all_[3] != 'X' && all_[3] != 'x')) {
    Problem("Неверная сигнатура заголовка");
    return false;
  }
  out_.Call2 = all_[3] == 'x';
  stepSize_ = out_.Call2 ? kStepRecordSizeCall2 : kStepRecordSize;
  ByteReader r(all_);
  n_ = r.U16At(hdr::ImageSize);
  out_.ImageSize = n_;
  // The image must hold at least the header and its trailing 2-byte sum, and must fit the data;
  // bytes past it are left to Tail.
  if (n_ < h + 2u || n_ > all_.size()) {
    Problem("Размер образа %zu вне данных (%zu байт)", n_, all_.size());
    return false;
  }
  img_ = all_.first(n_);
  Line("Заголовок: %u байт, сигнатура %c%c%c, ревизия модели 0x%02X, размер образа %zu", h, all_[1], all_[2], all_[3],
       all_[hdr::Revision], n_);
  Line("  годовой план @%u, первая основная фаза @%u, первый шаг запуска @%u, стартовая запись @%u",
       r.U16At(hdr::YearPlan), r.U16At(hdr::FirstMainPhase), r.U16At(hdr::FirstStartupStep), r.U16At(hdr::StartRecord));
  Line("  число фаз %u, контроллер %u из %u", all_[hdr::PhaseCount], all_[hdr::ControllerIndex] + 1u,
       static_cast<unsigned>(all_[hdr::ControllerCount]));
  Line("  контроль зеленых 0x%08X, контроль красных 0x%08X, входы ТВП %02X %02X %02X %02X", r.U32At(hdr::GreenMonitorMask),
       r.U32At(hdr::RedMonitorMask), all_[hdr::CallInputs], all_[hdr::CallInputs + 1], all_[hdr::CallInputs + 2],
       all_[hdr::CallInputs + 3]);
  const uint8_t flags = all_[hdr::Flags];
  std::string flagText;
  auto flag = [&](uint8_t bit, const char* name) {
    if (flags & bit) flagText += std::string(flagText.empty() ? "" : ", ") + name;
  };
  flag(hfNotAllLamps, "не только лампы");
  flag(hfSmartLights, "\"умные\" светофоры");
  flag(hfSeasonTimeOff, "без сезонного перевода");
  flag(hfFilterOff, "фильтр выключен");
  flag(hfKeepDispatchBit, "запоминать бит ДУ");
  Line("  флаги 0x%02X (%s)", flags, flagText.empty() ? "нет" : flagText.c_str());
  for (const auto& info : ImageHeaderFields()) {
    if (!layout_.Has(info.Field)) continue;
    // Fields are one or two bytes wide; all except the DMQ time zone and summer-time type are
    // image offsets, where 0 means absent.
    const unsigned value = info.Size == 1 ? all_[info.Offset] : r.U16At(info.Offset);
    const bool offset = info.Field != TImageHeaderField::DmqTimeZone && info.Field != TImageHeaderField::DmqSummerTime;
    if (info.Field == TImageHeaderField::DmqTimeZone)
      Line("  %s: %d мин", std::string(info.Name).c_str(), static_cast<int16_t>(value));
    else if (offset && value == 0)
      Line("  %s: нет", std::string(info.Name).c_str());
    else
      Line(offset ? "  %s: @%u" : "  %s: %u", std::string(info.Name).c_str(), value);
  }
  if (all_[hdr::One] != 1) Problem("Байт 16 заголовка равен %u, а не 1", all_[hdr::One]);
  if (r.U32At(hdr::Reserved) != 0) Problem("Байты 27..30 заголовка не равны нулю");
  SumOk(0, h - 2u, "Заголовок");
  // The image sum covers everything except its own last two bytes.
  if (r.U16At(n_ - 2) != ByteSum16(img_.first(n_ - 2)))
    Problem("Контрольная сумма образа %04X, ожидалась %04X", r.U16At(n_ - 2), ByteSum16(img_.first(n_ - 2)));
  // Checksum mismatches are only reported, so the remaining parts are still audited.
  return true;
}

// The adaptive-control section, when present, lies between the header and the start record.
void TImageAuditor::Adaptive() {
  ByteReader r(img_);
  const size_t start = r.U16At(hdr::StartRecord);
  const size_t h = out_.HeaderSize;
  // A start record right after the header means there is no adaptive section.
  if (start <= h) return;
  if (start > n_ - 2 || start - h < 13 || r.U8At(h) != 13 || r.U32At(h + 1) != 0x32444352u /* "RCD2" */) {
    Problem("Байты %zu..%zu между заголовком и стартовой записью не являются разделом адаптивного управления", h,
            start - 1);
    return;
  }
  // Head bytes used: length 13 at h, tag at h + 1, table count at h + 8, first table offset at h +
  // 9, sum over the first 11 bytes.
  const unsigned tables = r.U8At(h + 8);
  const unsigned first = r.U16At(h + 9);
  Line("Адаптивное управление @%zu: %zu байт, алгоритмов %u, первая таблица @%u", h, start - h, tables, first);
  SumOk(h, 11, "Раздел адаптивного управления");
  if (first != h + 13) Problem("Раздел адаптивного управления: первая таблица @%u, ожидалась @%zu", first, h + 13);
  size_t at = h + 13;
  // The section's own size: head, tables, and a list of 1 + 2·n bytes per target.
  size_t expected = 13;
  unsigned lastAlgorithm = 0;
  for (unsigned t = 0; t < tables; ++t) {
    const size_t length = at < start ? r.U8At(at) : 0;
    // A table is a length byte, algorithm, one more byte, a parameter, then 3 bytes per target:
    // length 10 gives 2 targets, length 8 is refused.
    if (length < 4 || (length - 4) % 3 != 0 || at + length > start) {
      Problem("Адаптивное управление: таблица @%zu повреждена", at);
      return;
    }
    const size_t targets = (length - 4) / 3;
    const unsigned algorithm = r.U8At(at + 1);
    Line("  алгоритм %u: целей %zu, параметр %u", algorithm, targets, r.U8At(at + 3));
    // Algorithms must rise strictly within 1..5 from table to table.
    if (algorithm < 1 || algorithm > 5 || algorithm <= lastAlgorithm)
      Problem("Адаптивное управление: таблица @%zu: алгоритм %u не по порядку 1..5", at, algorithm);
    lastAlgorithm = algorithm;
    expected += length;
    for (size_t k = 0; k < targets; ++k) {
      const unsigned code = r.U8At(at + 4 + 3 * k);
      if (!((code >= 1 && code <= 31) || code == 252 || code == 253))
        Problem("Адаптивное управление: таблица @%zu: код цели %u вне 1..31, 252, 253", at, code);
      const size_t list = r.U16At(at + 4 + 3 * k + 1);
      if (list < h + 13 || list >= start) {
        Problem("Адаптивное управление: список датчиков @%zu вне раздела", list);
        continue;
      }
      const unsigned count = r.U8At(list);
      // The list's size is added to the expected total even if the list overruns, so the size
      // check at the end reflects what the tables claim.
      expected += 1 + 2u * count;
      if (list + 1 + 2u * count > start) {
        Problem("Адаптивное управление: список датчиков @%zu выходит за раздел", list);
        continue;
      }
      int previous = -1;
      for (unsigned i = 0; i < count; ++i) {
        const int number = r.U8At(list + 1 + 2 * i);
        if (number > 127 || number <= previous)
          Problem("Адаптивное управление: список @%zu: номер датчика %d вне 0..127 или не по возрастанию", list, number);
        previous = number;
      }
      Line("    цель %u: датчиков %u (@%zu)", code, count, list);
    }
    at += length;
  }
  if (expected != start - h)
    Problem("Адаптивное управление: раздел %zu байт, по таблицам ожидалось %zu", start - h, expected);
}

// Memoised on offset: a parsed record comes from the map, a known bad one yields nullptr without a
// second Problem. from is used only in messages.
const TAuditedRecord* TImageAuditor::ParseRecord(size_t offset, size_t from) {
  if (auto it = records_.find(offset); it != records_.end()) return &it->second;
  if (badOffsets_.count(offset)) return nullptr;
  auto bad = [&](const std::string& why) -> const TAuditedRecord* {
    badOffsets_.insert(offset);
    Problem("Запись @%zu (переход из @%zu): %s", offset, from, why.c_str());
    return nullptr;
  };
  // There must be room for at least a step record before the image's trailing sum.
  if (offset < out_.HeaderSize || offset + stepSize_ > n_ - 2) return bad("вне области записей");
  ByteReader r(img_);
  TAuditedRecord rec;
  rec.Offset = offset;
  rec.Size = r.U8At(offset + rec::Size);
  rec.Kind = r.U8At(offset + rec::Kind);
  if (rec.Kind == kRecordStart || rec.Kind == kRecordStep || rec.Kind == kRecordSkippedStep) {
    if (rec.Size != stepSize_) return bad(StrFormat("размер %u вместо %u", rec.Size, stepSize_));
  } else {
    rec.IsPhase = true;
    // In Call2 images the kCallPhaseMark bit marks a call phase; the remaining kind must be a
    // phase number 1..32.
    rec.CallPhase = out_.Call2 && (rec.Kind & kCallPhaseMark);
    rec.Number = rec.CallPhase ? rec.Kind & ~kCallPhaseMark : rec.Kind;
    if (rec.Number == 0 || rec.Number > 32) return bad(StrFormat("неизвестный вид записи %u", rec.Kind));
    if (rec.Size < stepSize_) return bad(StrFormat("размер записи фазы %u меньше %u", rec.Size, stepSize_));
    // Extra bytes are the phase record's size beyond a step record; e.g. with a step size of 20, a
    // 24-byte phase record has 4, and every phase record must agree.
    const int cycles = rec.Size - stepSize_;
    if (cycles_ < 0) cycles_ = cycles;
    if (cycles != cycles_) return bad(StrFormat("записи фаз разной длины (%d и %d циклов)", cycles_, cycles));
  }
  if (offset + rec.Size > n_ - 2) return bad("выходит за конец образа");
  rec.OnMask = r.U32At(offset + rec::OnMask);
  rec.SteadyMask = r.U32At(offset + rec::SteadyMask);
  rec.Next = r.U16At(offset + rec::Next);
  rec.AltNext = r.U16At(offset + rec::AltNext);
  rec.Call1Next = r.U16At(offset + rec::Call1Next);
  rec.Duration = r.U8At(offset + rec::Duration);
  if (rec.IsPhase) {
    const auto extras = Slice(img_, offset + rec::Extras, rec.Size - stepSize_);
    rec.Extras.assign(extras.begin(), extras.end());
  }
  // In Call2 images the fourth transition sits just before the record's 2-byte sum.
  if (out_.Call2) rec.Call2Next = r.U16At(offset + rec.Size - 4);
  SumOk(offset, rec.Size - 2u, "Запись");
  // Every steady channel must also be an on channel.
  if (rec.SteadyMask & ~rec.OnMask) Problem("Запись @%zu: постоянно горящие каналы не входят в горящие", offset);
  // std::map nodes do not move on insertion, so the returned pointer stays valid as more records
  // are added.
  return &records_.emplace(offset, std::move(rec)).first->second;
}

void TImageAuditor::CheckSuccessor(const TAuditedRecord& r, const char* field, uint16_t to) {
  if (to == kNoOffset) return;
  // Targets inside the image are passed to ParseRecord, which does its own range and shape checks
  // and reports under this record's offset.
  if (to >= n_) {
    Problem("Запись @%zu: %s = %u вне образа", r.Offset, field, to);
    return;
  }
  ParseRecord(to, r.Offset);
}

// Walks breadth-first from the start record, enqueueing each parsed successor once, so loops in
// the chain end.
void TImageAuditor::Chain() {
  ByteReader r(img_);
  const size_t start = r.U16At(hdr::StartRecord);
  std::deque<size_t> queue;
  if (const auto* s = ParseRecord(start, 0)) {
    if (s->Kind != kRecordStart) Problem("Стартовая запись @%zu имеет вид %u", start, s->Kind);
    queue.push_back(start);
  }
  std::set<size_t> done;
  while (!queue.empty()) {
    const size_t at = queue.front();
    queue.pop_front();
    if (!done.insert(at).second) continue;
    const TAuditedRecord rec = records_.at(at);
    const std::pair<const char*, uint16_t> successors[] = {
        {"Next", rec.Next}, {"AltNext", rec.AltNext}, {"Call1Next", rec.Call1Next}, {"Call2Next", rec.Call2Next}};
    for (const auto& [field, to] : successors) {
      if (!out_.Call2 && std::string(field) == "Call2Next") continue;
      CheckSuccessor(rec, field, to);
      // Only targets that parsed are enqueued; bad ones were already reported by ParseRecord.
      if (to != kNoOffset && records_.count(to) && !done.count(to)) queue.push_back(to);
    }
  }
  Line("Записи (%zu):", records_.size());
  size_t end = 0;
  int phases = 0;
  // The start record leads to the all-red record.
  const size_t allRed = records_.count(start) ? records_.at(start).Next : kNoOffset;
  // Iterating in offset order and tracking the furthest end finds overlaps (next record below end)
  // and unreached gaps (above end).
  for (const auto& [at, rec] : records_) {
    if (end && at < end) Problem("Записи @%zu и предыдущая перекрываются", at);
    if (end && at > end) Problem("Байты %zu..%zu не достижимы из стартовой записи", end, at - 1);
    end = std::max(end, at + rec.Size);
    std::string what;
    if (rec.IsPhase) {
      ++phases;
      what = StrFormat("%s %u", rec.CallPhase ? "фаза ТВП" : "фаза", rec.Number);
    } else {
      what = rec.Kind == kRecordStart         ? "старт"
             : at == allRed                   ? "все красные"
             : rec.Kind == kRecordSkippedStep ? "шаг (пропуск)"
                                              : "шаг";
    }
    std::string extras;
    for (uint8_t e : rec.Extras) extras += StrFormat(" %u", e);
    std::string line = StrFormat("  @%-5zu %s вкл %08X пост %08X  %s %3u", at, PadRight(what, 14).c_str(), rec.OnMask,
                                 rec.SteadyMask, rec.IsPhase ? "Tmin" : "длит", rec.Duration);
    if (rec.IsPhase) line += StrFormat(" +[%s ]", extras.c_str());
    line += StrFormat("  -> %s %s %s", OffsetText(rec.Next).c_str(), OffsetText(rec.AltNext).c_str(),
                      OffsetText(rec.Call1Next).c_str());
    if (out_.Call2) line += " " + OffsetText(rec.Call2Next);
    out_.Lines.push_back(line);
    out_.Records.push_back(rec);
  }
  chainEnd_ = end;
  if (!records_.empty() && records_.begin()->first != start)
    Problem("Запись @%zu лежит перед стартовой записью", records_.begin()->first);

  const size_t firstMain = r.U16At(hdr::FirstMainPhase);
  auto it = records_.find(firstMain);
  if (it == records_.end() || !it->second.IsPhase)
    Problem("Первая основная фаза @%zu не является записью фазы в цепочке", firstMain);
  if (!records_.count(r.U16At(hdr::FirstStartupStep)))
    Problem("Первый шаг запуска @%u не является записью цепочки", r.U16At(hdr::FirstStartupStep));
  const unsigned stored = img_[hdr::PhaseCount];
  // The header's count is compared after adding 3 when more than 12 phases are reached: 13 phases
  // must be stored as 16, 12 as 12.
  const unsigned counted = phases > 12 ? phases + 3 : phases;
  if (stored != counted) Problem("Число фаз в заголовке %u, а цепочка достигает %d записей фаз", stored, phases);
}

// Returns where the directory ends.
size_t TImageAuditor::Directory(size_t at) {
  ByteReader r(img_);
  const size_t count = r.U8At(at);
  const size_t entry = out_.Call2 ? kDirectoryEntrySizeCall2 : kDirectoryEntrySize;
  Line("Каталог фаз @%zu: %zu", at, count);
  // All entry positions are collected first, so a transition to a later directory entry is
  // accepted as valid.
  for (size_t i = 0; i < count; ++i) directoryEntries_.insert(at + 1 + i * entry);
  for (size_t i = 0; i < count; ++i) {
    const size_t e = at + 1 + i * entry;
    // Thrown as EReadError so the guard in Run reports the cut-short directory once.
    if (e + entry > n_ - 2) throw EReadError("directory");
    const uint8_t size = r.U8At(e);
    const uint8_t number = r.U8At(e + 1);
    if (size != entry) Problem("Каталог фаз @%zu: размер элемента %u вместо %zu", e, size, entry);
    const uint16_t next[4] = {r.U16At(e + 10), r.U16At(e + 12), r.U16At(e + 14),
                              out_.Call2 ? r.U16At(e + 18) : kNoOffset};
    for (uint16_t to : next)
      if (to != kNoOffset && !records_.count(to) && !directoryEntries_.count(to))
        Problem("Каталог фаз @%zu: переход на %u не ведёт ни к записи, ни к элементу каталога", e, to);
    // The number byte holds a special-phase mark, a call-phase mark and the phase number in the
    // low 6 bits.
    const bool special = number & kSpecialPhaseMark, call = number & kCallPhaseMark;
    const uint8_t plain = number & 0x3F;
    // Each ordinary phase listed must appear among the parsed phase records.
    if (!special) {
      const bool found = std::any_of(records_.begin(), records_.end(), [&](const auto& kv) {
        return kv.second.IsPhase && kv.second.Number == plain;
      });
      if (!found) Problem("Фаза %u из каталога не достигается цепочкой записей", plain);
    }
    Line("  @%-5zu %s %u: вкл %08X пост %08X Tmin %u -> %s %s %s%s", e,
         special ? "спецфаза" : call ? "фаза ТВП" : "фаза", plain, r.U32At(e + 2), r.U32At(e + 6), r.U8At(e + 16),
         OffsetText(next[0]).c_str(), OffsetText(next[1]).c_str(), OffsetText(next[2]).c_str(),
         out_.Call2 ? (" " + OffsetText(next[3])).c_str() : "");
    SumOk(e, entry - 2, "Каталог фаз");
  }
  // With 3 entries of size E this is at + 1 + 3E, where the plan tables are then expected.
  return at + 1 + count * entry;
}

void TImageAuditor::Plans(size_t start) {
  ByteReader r(img_);
  const size_t year = r.U16At(hdr::YearPlan);
  if (year < start || year >= n_ - 2) {
    Problem("Годовой план @%zu вне области таблиц планов (с @%zu)", year, start);
    return;
  }
  // Day and week records lie one after another up to the year plan.
  std::vector<size_t> starts;
  // Day and week records sit back to back from start up to the year plan. Each is a size byte,
  // 3-byte items and a 2-byte sum, so its size is 3 + 3k.
  for (size_t at = start; at < year;) {
    const size_t size = r.U8At(at);
    if (size < 3 || (size - 3) % 3 != 0 || at + size > year) {
      Problem("Таблица планов @%zu: размер записи %zu не согласуется с таблицами", at, size);
      return;
    }
    SumOk(at, size - 2, "Таблица планов");
    starts.push_back(at);
    at += size;
  }
  auto isRecord = [&](size_t at) { return std::find(starts.begin(), starts.end(), at) != starts.end(); };
  const size_t yearSize = r.U8At(year);
  // Year items are 4 bytes: month, day and the offset of a week record.
  if (yearSize < 3 || (yearSize - 3) % 4 != 0 || year + yearSize > n_ - 2) {
    Problem("Годовой план @%zu: неверный размер %zu", year, yearSize);
    return;
  }
  SumOk(year, yearSize - 2, "Годовой план");
  std::set<size_t> weeks, days;
  std::string items;
  for (size_t i = 0; i < (yearSize - 3) / 4; ++i) {
    const size_t at = year + 1 + 4 * i;
    const unsigned month = r.U8At(at), day = r.U8At(at + 1);
    const size_t week = r.U16At(at + 2);
    if (month < 1 || month > 12 || day < 1 || day > 31) Problem("Годовой план: неверная дата %u.%u", day, month);
    if (!isRecord(week)) Problem("Годовой план: ссылка @%zu не ведёт к записи недельного плана", week);
    weeks.insert(week);
    items += StrFormat(" %02u.%02u→@%zu", day, month, week);
  }
  Line("Годовой план @%zu:%s", year, items.c_str());
  for (size_t week : weeks) {
    if (!isRecord(week)) continue;
    const size_t size = r.U8At(week);
    items.clear();
    // Size is not rechecked here: isRecord admits only records already validated by the first
    // loop.
    for (size_t i = 0; i < (size - 3) / 3; ++i) {
      const size_t at = week + 1 + 3 * i;
      const unsigned weekday = r.U8At(at);
      const size_t day = r.U16At(at + 1);
      if (weekday > 6) Problem("Недельный план @%zu: день недели %u", week, weekday);
      // A week item must point at a plan record that is not itself used as a week.
      if (!isRecord(day) || weeks.count(day)) Problem("Недельный план @%zu: ссылка @%zu не ведёт к суточному плану", week, day);
      days.insert(day);
      items += StrFormat(" %u→@%zu", weekday, day);
    }
    Line("Недельный план @%zu:%s", week, items.c_str());
  }
  for (size_t day : days) {
    if (!isRecord(day) || weeks.count(day)) continue;
    const size_t size = r.U8At(day);
    items.clear();
    for (size_t i = 0; i < (size - 3) / 3; ++i) {
      const size_t at = day + 1 + 3 * i;
      const uint8_t hour = r.U8At(at), minute = r.U8At(at + 1), code = r.U8At(at + 2);
      // kHourlyItemHour in the hour byte marks an hourly item, where only the minute is checked;
      // otherwise hour and minute are BCD, e.g. 0x23:0x59.
      const bool hourly = hour == kHourlyItemHour;
      if ((!hourly && (!IsBcd(hour) || BcdToByte(hour) > 23)) || !IsBcd(minute) || BcdToByte(minute) > 59)
        Problem("Суточный план @%zu: неверное время %02X:%02X", day, hour, minute);
      const std::string cycle = code == kDayCodeYellowBlink ? "ЖМ"
                                : code == kDayCodeOff       ? "ОС"
                                                            : StrFormat("цикл %u", code);
      if (code == 0) Problem("Суточный план @%zu: код цикла 0", day);
      items += hourly ? StrFormat(" каждый час в :%02X %s", minute, cycle.c_str())
                      : StrFormat(" %02X:%02X %s", hour, minute, cycle.c_str());
    }
    Line("Суточный план @%zu:%s", day, items.c_str());
  }
  // Records that no year or week item refers to are listed as unused.
  for (size_t at : starts)
    if (!weeks.count(at) && !days.count(at)) Line("Запись планов @%zu не используется", at);
}

void TImageAuditor::Universal(size_t at) {
  ByteReader r(img_);
  // Thrown so the guard reports a table that runs past the image.
  if (at + kUniversalTableSize > n_ - 2) throw EReadError("universal");
  int filled = 0;
  for (size_t j = 0; j < kUniversalEntries; ++j) {
    const size_t e = at + j * kUniversalEntrySize;
    SumOk(e, 10, "Универсальные промтакты");
    const auto data = Slice(img_, e, 8);
    // An entry counts as filled when any of its first 8 bytes is nonzero or its offset at byte 8
    // is set.
    if (std::any_of(data.begin(), data.end(), [](uint8_t b) { return b != 0; }) || r.U16At(e + 8) != kNoOffset) ++filled;
  }
  Line("Универсальные промтакты @%zu: заполнено каналов %d из 32", at, filled);
}

void TImageAuditor::Smart(size_t atA, size_t atB) {
  ByteReader r(img_);
  // Table A is a size byte, 1, a count, 5 bytes per direction and a sum, so 4 directions give 25.
  // Table B has 1 byte per direction, so 4 directions give 9.
  const size_t sizeA = r.U8At(atA), nA = r.U8At(atA + 2);
  if (sizeA != 5 * nA + 5 || r.U8At(atA + 1) != 1 || atA + sizeA > n_ - 2)
    Problem("\"Умные\" светофоры, таблица A @%zu: неверный размер", atA);
  else
    SumOk(atA, sizeA - 2, "\"Умные\" светофоры, таблица A");
  const size_t sizeB = r.U8At(atB), nB = r.U8At(atB + 2);
  if (sizeB != nB + 5 || r.U8At(atB + 1) != 1 || atB + sizeB > n_ - 2)
    Problem("\"Умные\" светофоры, таблица B @%zu: неверный размер", atB);
  else
    SumOk(atB, sizeB - 2, "\"Умные\" светофоры, таблица B");
  if (nA != nB) Problem("\"Умные\" светофоры: в таблицах A и B разное число направлений (%zu и %zu)", nA, nB);
  Line("\"Умные\" светофоры: таблица A @%zu, таблица B @%zu, направлений %zu", atA, atB, nA);
}

// Reads the layout WriteDmqBlock produces. The head size is derived as size - 2n - 2, and a head
// of 8 bytes means the phase-count record offset sits at at + 6.
void TImageAuditor::Dmq(size_t at) {
  ByteReader r(img_);
  const size_t size = r.U8At(at), blocks = r.U8At(at + 1);
  if (size < 2 * blocks + 4 || at + size > n_ - 2) {
    Problem("Блок DMQ @%zu: неверный размер каталога %zu", at, size);
    return;
  }
  const size_t head = size - 2 * blocks - 2;
  SumOk(at, size - 2, "Блок DMQ");
  Line("Блок DMQ @%zu: заголовок %zu байт, блоков %zu", at, head, blocks);
  for (size_t b = 0; b < blocks; ++b) {
    const size_t block = r.U16At(at + head + 2 * b);
    if (block >= n_ - 2) {
      Problem("Блок DMQ: блок %zu @%zu вне образа", b + 1, block);
      continue;
    }
    const size_t length = r.U16At(block);
    if (length < 4 || block + length > n_ - 2) {
      Problem("Блок DMQ: блок %zu @%zu неверной длины %zu", b + 1, block, length);
      continue;
    }
    SumOk(block, length - 2, "Блок DMQ");
    Line("  блок %zu @%zu: %zu байт", b + 1, block, length);
  }
  if (head == 8) {
    const size_t phases = r.U16At(at + 6);
    if (phases >= n_ - 2 || r.U8At(phases) != 5)
      Problem("Блок DMQ: запись числа фаз @%zu повреждена", phases);
    else {
      SumOk(phases, 3, "Блок DMQ, число фаз");
      Line("  фаз %u, циклов %u", r.U8At(phases + 1), r.U8At(phases + 2));
    }
  }
}

void TImageAuditor::LedLight(size_t at) {
  ByteReader r(img_);
  const size_t count = r.U8At(at);
  // Entries are 7 bytes each after a count byte; the whole list must end before the image sum.
  if (at + 1 + 7 * count > n_ - 2) {
    Problem("Светильник @%zu: %zu элементов не помещаются в образ", at, count);
    return;
  }
  Line("Светильник @%zu: %zu", at, count);
  for (size_t i = 0; i < count; ++i) {
    const size_t e = at + 1 + 7 * i;
    if (r.U8At(e) != 7) Problem("Светильник @%zu: размер элемента %u вместо 7", e, r.U8At(e));
    Line("  переключатели 0x%04X, каналы %08X", r.U16At(e + 1), r.U32At(e + 3));
  }
}

// The block lies after the image, so it is read from all_. Offsets inside it are relative to the
// block, and its last byte is an 8-bit sum over the rest.
void TImageAuditor::ScheduleBlock(size_t at) {
  ByteReader r(all_);
  const size_t size = r.U16At(at);
  const auto block = Slice(all_, at, size);
  ByteReader b(block);
  const uint8_t stored = b.U8At(size - 1);
  const uint8_t sum = ByteSum8(block.first(size - 1));
  if (stored != sum) Problem("Блок расширенного годового плана: контрольная сумма %02X, ожидалась %02X", stored, sum);
  const size_t year = b.U16At(4), index = b.U16At(6);
  Line("Блок расширенного годового плана @%zu: %zu байт", at, size);
  const size_t items = b.U8At(year);
  std::string text;
  // Dates are stored from zero and shown one higher, so stored 0,0 reads 01.01.
  for (size_t i = 0; i < items; ++i)
    text += StrFormat(" %02u.%02u→%u", b.U8At(year + 1 + 4 * i) + 1u, b.U8At(year + 2 + 4 * i) + 1u,
                      b.U16At(year + 3 + 4 * i));
  Line("  год:%s", text.c_str());
  const size_t cycles = b.U8At(index);
  for (size_t c = 0; c < cycles; ++c) {
    const size_t rec = b.U16At(index + 1 + 2 * c);
    if (rec + 3 > size - 1) {
      Problem("Блок расширенного годового плана: цикл @%zu вне блока", rec);
      continue;
    }
    const unsigned length = b.U8At(rec + 1), count = b.U8At(rec + 2);
    text.clear();
    for (size_t k = 0; k < count; ++k) {
      const unsigned moment = b.U8At(rec + 3 + 2 * k), phase = b.U8At(rec + 4 + 2 * k);
      // The moment check is skipped for cycles of length 0 or 1.
      if (moment >= length && length > 1)
        Problem("Блок расширенного годового плана: момент %u не меньше длины цикла %u", moment, length);
      text += StrFormat(" %u:Ф%u", moment, phase);
    }
    if (rec + 3 + 2 * count > size - 1) Problem("Блок расширенного годового плана: цикл @%zu выходит за блок", rec);
    Line("  цикл %u: %u с,%s", b.U8At(rec), length, text.c_str());
  }
}

void TImageAuditor::Tail() {
  if (all_.size() <= n_) {
    Line("Выравнивание отсутствует");
    return;
  }
  // The extended block starts at the next multiple of 16: n_ = 1000 gives 8 padding bytes and a
  // block at 1008.
  const size_t pad = (16 - n_ % 16) % 16;
  const size_t block = n_ + pad;
  // At least 8 bytes past the padding are required before the bytes at block + 2..5 are tested.
  bool zeros = block + 8 <= all_.size();
  for (size_t i = n_; zeros && i < block; ++i) zeros = all_[i] == 0;
  if (zeros && all_[block + 2] == 1 && all_[block + 3] == 0 && all_[block + 4] == 8 && all_[block + 5] == 0) {
    out_.Extended = true;
    const size_t size = ByteReader(all_).U16At(block);
    if (size < 9 || block + size > all_.size()) {
      Problem("Блок расширенного годового плана @%zu: размер %zu вне данных", block, size);
      return;
    }
    Line("Выравнивание: %zu нулевых байт", pad);
    ScheduleBlock(block);
    return;
  }
  // Otherwise 0xFF padding is expected: 16 bytes when n_ is a multiple of 16, else 32 - n_ % 16,
  // e.g. 24 for n_ = 1000.
  const size_t expected = n_ % 16 == 0 ? 16 : 32 - n_ % 16;
  size_t ff = 0;
  while (n_ + ff < all_.size() && ff < expected && all_[n_ + ff] == 0xFF) ++ff;
  if (ff == expected)
    Line("Выравнивание: %zu байт 0xFF", ff);
  else
    Line("Выравнивание отсутствует (за образом %zu байт)", all_.size() - n_);
}

void TImageAuditor::Run() {
  try {
    // Every later step needs img_ and n_ from the header, so a failed header ends the audit.
    if (!Header()) return;
  } catch (const EReadError&) {
    Problem("Заголовок обрывается");
    return;
  }
  auto guarded = [&](const char* what, auto&& step) {
    try {
      step();
    } catch (const EReadError&) {
      Problem("%s: данные обрываются или ссылки выходят за образ", what);
    }
  };
  guarded("Адаптивное управление", [&] { Adaptive(); });
  guarded("Цепочка записей", [&] { Chain(); });
  // Plan tables start where the records end unless a phase directory is present, in which case
  // they start after it.
  size_t plans = chainEnd_;
  // A zero offset, or a field the layout lacks, means the part is absent and is not audited.
  if (const uint16_t dir = Field16(TImageHeaderField::PhaseDirectory)) {
    if (dir != chainEnd_) Problem("Каталог фаз @%u не следует за записями (они кончаются @%zu)", dir, chainEnd_);
    guarded("Каталог фаз", [&] { plans = Directory(dir); });
  }
  guarded("Таблицы планов", [&] { Plans(plans); });
  if (const uint16_t at = Field16(TImageHeaderField::UniversalTable)) guarded("Универсальные промтакты", [&] { Universal(at); });
  const uint16_t smartA = Field16(TImageHeaderField::SmartTableA), smartB = Field16(TImageHeaderField::SmartTableB);
  if (smartA || smartB) guarded("\"Умные\" светофоры", [&] { Smart(smartA, smartB); });
  if (const uint16_t at = Field16(TImageHeaderField::DmqBlock)) guarded("Блок DMQ", [&] { Dmq(at); });
  if (const uint16_t at = Field16(TImageHeaderField::LedLight)) guarded("Светильник", [&] { LedLight(at); });
  guarded("Хвост образа", [&] { Tail(); });
}

}  // namespace

// Runs one audit over the given bytes and returns its lines, problems and parsed records.
TImageAudit AuditImage(std::span<const uint8_t> image) {
  TImageAudit out;
  TImageAuditor(image, out).Run();
  return out;
}

}  // namespace zrx
