/*
 * Builds the binary controller configuration image from a TImageContent and, in the extended form,
 * the schedule block that follows it. TImageLayout works in two passes. Build validates the
 * content, PlaceChain gives every step and phase record its offset, and LinkChain fills in their
 * successor offsets. PlaceTables then positions the directory, plans, optional tables and final
 * checksum, and only after that does Write emit the bytes in the same order, checking that each
 * part starts where it was placed. The header, each record and each table written here carry their
 * own 16-bit byte sum, and the image ends with a sum over everything before it. CompileImage turns
 * any exception into an error string, appends padding or the schedule block, and refuses results
 * larger than MaxRAMSize.
 */
#include "files/ImageBuilder.h"

#include <algorithm>
#include <array>

#include "model/Bcd.h"
#include "model/Checksums.h"
#include "model/ProjectOptions.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// Index bytes and phase numbers for the yellow-blink and off records of the schedule block, which
// have no work cycle behind them.
constexpr uint8_t kScheduleYellowBlinkIndex = 254;
constexpr uint8_t kScheduleOffIndex = 255;
constexpr uint8_t kScheduleYellowBlinkPhase = 14;
constexpr uint8_t kScheduleOffPhase = 15;

// 16-bit byte sum of data[from, from + count).
uint16_t Sum16(const std::vector<uint8_t>& data, size_t from, size_t count) {
  return ByteSum16(std::span<const uint8_t>(data).subspan(from, count));
}

// Appends the 16-bit byte sum of everything written since `start`.
void AppendSum16(ByteWriter& out, size_t start) {
  // Size() - start counts the bytes written since start, so the sum is appended after the bytes it
  // covers and is not part of them.
  out.U16(Sum16(out.Data(), start, out.Size() - start));
}

// A count stored in one byte is refused above 255 rather than wrapped (256 would store 0);
// PlaceTables calls it only for this check.
uint8_t CountByte(size_t count, const char* what) {
  if (count > 255) throw EImageBuildError(StrFormat("%s: %zu элементов, в конфигурацию помещается не более 255.", what, count));
  return static_cast<uint8_t>(count);
}

// A size byte of a table record, refused when the table outgrows it.
uint8_t SizeByte(size_t size, const char* what, size_t items, size_t itemSize, size_t fixed) {
  // The message gives the item limit: a day plan with 3-byte items and 3 fixed bytes allows (255 -
  // 3) / 3 = 84 items, and 85 items give size 258.
  if (size > 255)
    throw EImageBuildError(StrFormat("%s: %zu элементов, в конфигурацию помещается не более %zu.", what, items,
                                     (255 - fixed) / itemSize));
  return static_cast<uint8_t>(size);
}

// One step or phase record of the chain.
struct TRecord {
  bool IsPhase = false;
  // For a step record this is its kind; for a phase record it is the phase number, plus
  // kCallPhaseMark for call phases in images with Call2 records.
  uint8_t Kind = 0;  // record kind or phase number with its mark
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
  uint8_t Duration = 0;
  // Points into the phase held by c_, so it is valid only while the content is; null for step
  // records, which have no per-cycle bytes.
  const std::vector<uint8_t>* Extras = nullptr;
  size_t Offset = 0;
  // stepSize_ for a step record, stepSize_ + CycleCount for a phase record.
  size_t Size = 0;
  // Successor offsets; a field with no target keeps kNoOffset.
  uint16_t Next = kNoOffset, AltNext = kNoOffset, Call1Next = kNoOffset, Call2Next = kNoOffset;
};

// Single-use layout of one image: Build fills records_, numberTable_ and the table offsets in a
// fixed order, and Write relies on all of them, so an instance is built once.
class TImageLayout {
 public:
  explicit TImageLayout(const TImageContent& c) : c_(c) {}

  TImageBuildResult Build();

 private:
  // Truncates to 16 bits; Build refuses images over 0xFFFF bytes before writing, so every offset
  // that is written fits.
  uint16_t Off(size_t offset) const { return static_cast<uint16_t>(offset); }
  size_t AddStep(const TImageStep& step, uint8_t kind);
  size_t AddPhase(const TImagePhase& phase, bool callPhase);
  // Records of one run: the first record of each phase and the first and last record.
  struct TRun {
    // records_ indexes [First, End) covering each phase record followed by its steps.
    size_t First = 0, End = 0;  // record indexes [First, End)
    // Index of each phase's own record, excluding its steps.
    std::vector<size_t> PhaseRecords;
  };
  TRun AddPhases(const std::vector<TImagePhase>& phases, bool callPhases);
  // Offset of the record placed after index; callers use it only where a later record exists, such
  // as the main run, which always follows the all-red steps.
  size_t Following(size_t index) const { return records_[index + 1].Offset; }

  void PlaceChain();
  void LinkChain();
  void LinkCallBlock(const TRun& run, size_t entryFirst, bool second);
  void PlaceTables();
  void Write(ByteWriter& out) const;
  void WriteHeader(ByteWriter& out) const;
  void WriteRecord(ByteWriter& out, const TRecord& r) const;
  void WriteDirectory(ByteWriter& out) const;
  void WritePlans(ByteWriter& out) const;
  void WriteUniversal(ByteWriter& out) const;
  void WriteSmart(ByteWriter& out) const;
  size_t PhaseRecordOf(uint8_t number) const;

  const TImageContent& c_;
  TImageHeaderLayout header_;
  uint8_t stepSize_ = kStepRecordSize;
  // quickCall_ is set only when the option is on and at least one call block exists.
  bool call1_ = false, call2_ = false, quickCall_ = false;

  std::vector<TRecord> records_;
  // Next free offset during placement; it starts at the header size.
  size_t pos_ = 0;
  size_t adaptive_ = 0;
  size_t start_ = 0, allRed_ = 0;
  // Index bounds of the start-up steps and all-red steps; with no start-up steps startupFirst_
  // equals allRed_.
  size_t startupFirst_ = 0, allRedStepsFirst_ = 0, allRedStepsEnd_ = 0;
  TRun main_, callRun1_, callRun2_;
  size_t call1Entry_ = 0, call2Entry_ = 0;  // first record index of each block
  // Indexed by phase number 1..32 (slot 0 unused); preset to the all-red offset so a number with
  // no phase record resolves there, and a later run with the same number overwrites an earlier
  // one.
  std::array<size_t, 33> numberTable_{};     // phase number -> record offset

  size_t directory_ = 0, directoryEntry_ = 0;
  std::vector<size_t> dayOffsets_, weekOffsets_;
  size_t yearOffset_ = 0;
  size_t universal_ = 0, smartA_ = 0, smartB_ = 0, dmq_ = 0, led_ = 0;
  // Offset of the closing 2-byte sum; size_ is the image size including it.
  size_t checksum_ = 0;
  size_t size_ = 0;
};

// Places a step at pos_ and returns its index; a skipped plain step gets kRecordSkippedStep only
// in certified content, while other kinds stay as given.
size_t TImageLayout::AddStep(const TImageStep& step, uint8_t kind) {
  TRecord r;
  r.Kind = (kind == kRecordStep && step.Skipped && c_.Certified) ? kRecordSkippedStep : kind;
  r.OnMask = step.OnMask;
  r.SteadyMask = step.SteadyMask;
  r.Duration = step.Duration;
  r.Offset = pos_;
  r.Size = stepSize_;
  pos_ += r.Size;
  records_.push_back(r);
  return records_.size() - 1;
}

// Refuses numbers outside 1..32 and any phase without exactly one extra byte per cycle, because
// the record size is derived from CycleCount.
size_t TImageLayout::AddPhase(const TImagePhase& phase, bool callPhase) {
  if (phase.Number == 0 || phase.Number > 32)
    throw EImageBuildError(StrFormat("Invalid phase number %d.", phase.Number));
  if (static_cast<int>(phase.Extras.size()) != c_.CycleCount)
    throw EImageBuildError(StrFormat("Phase %d: %zu cycle durations for %d cycles.", phase.Number,
                                     phase.Extras.size(), c_.CycleCount));
  TRecord r;
  r.IsPhase = true;
  // For example, phase 3 in a call block of an image with Call2 records stores 3 + kCallPhaseMark;
  // with only a first call block it stores 3.
  r.Kind = static_cast<uint8_t>(phase.Number + (callPhase && call2_ ? kCallPhaseMark : 0));
  r.OnMask = phase.OnMask;
  r.SteadyMask = phase.SteadyMask;
  r.Duration = phase.Tmin;
  r.Extras = &phase.Extras;
  r.Offset = pos_;
  r.Size = stepSize_ + static_cast<size_t>(c_.CycleCount);
  pos_ += r.Size;
  records_.push_back(r);
  return records_.size() - 1;
}

// Places each phase followed by its steps, so the run interleaves phase and step records in
// content order.
TImageLayout::TRun TImageLayout::AddPhases(const std::vector<TImagePhase>& phases, bool callPhases) {
  TRun run;
  run.First = records_.size();
  for (const auto& phase : phases) {
    const size_t index = AddPhase(phase, callPhases);
    run.PhaseRecords.push_back(index);
    if (phase.Number < numberTable_.size()) numberTable_[phase.Number] = records_[index].Offset;
    for (const auto& step : phase.Steps) AddStep(step, kRecordStep);
  }
  run.End = records_.size();
  return run;
}

// This placement order is also the byte order of records in the image: start record, start-up
// steps, all-red, all-red steps, main run, first call block, second call block.
void TImageLayout::PlaceChain() {
  start_ = AddStep(TImageStep{c_.StartYellowMask, 0, 1, false}, kRecordStart);
  startupFirst_ = records_.size();
  for (const auto& step : c_.StartupSteps) AddStep(step, kRecordStep);
  allRed_ = AddStep(c_.AllRed, kRecordStep);
  allRedStepsFirst_ = records_.size();
  if (!(c_.Options & poQuickStart))
    for (const auto& step : c_.AllRedSteps) AddStep(step, kRecordStep);
  allRedStepsEnd_ = records_.size();
  // Filled before any phase is placed, so numbers that no phase claims keep the all-red offset.
  numberTable_.fill(records_[allRed_].Offset);
  main_ = AddPhases(c_.MainPhases, false);
  if (call1_) {
    call1Entry_ = records_.size();
    for (const auto& step : c_.Call1->EntrySteps) AddStep(step, kRecordStep);
    callRun1_ = AddPhases(c_.Call1->Phases, true);
  }
  if (call2_) {
    call2Entry_ = records_.size();
    for (const auto& step : c_.Call2->EntrySteps) AddStep(step, kRecordStep);
    callRun2_ = AddPhases(c_.Call2->Phases, true);
  }
}

// Successors inside one call block; `second` marks the ТВП2 block, whose own call field is
// Call2Next.
void TImageLayout::LinkCallBlock(const TRun& run, size_t entryFirst, bool second) {
  // PhaseRecords.back() is valid because Build refuses a call block without phases.
  const uint16_t firstMain = Off(records_[main_.First].Offset);
  const uint16_t allRed = Off(records_[allRed_].Offset);
  const uint16_t call2Start = call2_ ? Off(records_[call2Entry_].Offset) : kNoOffset;
  const size_t lastPhase = run.PhaseRecords.back();
  // The loop starts at the entry steps, so they chain into the block's first phase like its other
  // records.
  for (size_t i = entryFirst; i < run.End; ++i) {
    TRecord& r = records_[i];
    // The last record of the block returns to the first main record.
    r.Next = (i + 1 == run.End) ? firstMain : Off(Following(i));
    r.AltNext = r.Next;
    // With quick call the block's last phase sends its own call field to all-red; every other
    // record follows Next.
    const uint16_t own = (quickCall_ && i == lastPhase) ? allRed : r.Next;
    if (second) {
      r.Call1Next = kNoOffset;
      r.Call2Next = own;
    } else {
      r.Call1Next = own;
      // The first block still links into the second block's start, so a second call can be taken
      // from inside the first.
      r.Call2Next = call2Start;
    }
  }
}

// Needs every offset placed by PlaceChain; tables placed later are not referenced here.
void TImageLayout::LinkChain() {
  const uint16_t start = Off(records_[start_].Offset);
  const uint16_t allRed = Off(records_[allRed_].Offset);
  const uint16_t firstMain = Off(records_[main_.First].Offset);
  const uint16_t startupFirst = Off(records_[startupFirst_].Offset);
  const uint16_t call1Start = call1_ ? Off(records_[call1Entry_].Offset) : kNoOffset;
  const uint16_t call2Start = call2_ ? Off(records_[call2Entry_].Offset) : kNoOffset;
  const uint16_t call1Phase = call1_ ? Off(records_[callRun1_.PhaseRecords.front()].Offset) : kNoOffset;
  const uint16_t call2Phase = call2_ ? Off(records_[callRun2_.PhaseRecords.front()].Offset) : kNoOffset;

  // Start record and all-red record: the quick transition enters a call sequence at once.
  TRecord& s = records_[start_];
  // AltNext points back to the start record itself.
  s.Next = allRed;
  s.AltNext = start;
  // Only with quick call can the start record enter a call block, and it goes straight to that
  // block's first phase, skipping its entry steps.
  s.Call1Next = quickCall_ ? call1Phase : kNoOffset;
  s.Call2Next = quickCall_ ? call2Phase : kNoOffset;
  for (size_t i = startupFirst_; i < allRed_; ++i) {
    TRecord& r = records_[i];
    // The last start-up step's successor is the all-red record, placed directly after it.
    r.Next = r.AltNext = Off(Following(i));
    r.Call1Next = r.Call2Next = quickCall_ ? r.Next : kNoOffset;
  }
  TRecord& k = records_[allRed_];
  // The successor is the first all-red step, or the first main phase when there are none.
  k.Next = Off(Following(allRed_));
  k.AltNext = start;
  k.Call1Next = s.Call1Next;
  k.Call2Next = s.Call2Next;
  for (size_t i = allRedStepsFirst_; i < allRedStepsEnd_; ++i) {
    TRecord& r = records_[i];
    r.Next = r.AltNext = Off(Following(i));
    r.Call1Next = call1_ ? r.Next : kNoOffset;
    r.Call2Next = call2_ ? r.Next : kNoOffset;
  }

  // Main phases and their steps: the last one closes the ring.
  const size_t lastMain = main_.PhaseRecords.back();
  for (size_t i = main_.First; i < main_.End; ++i) {
    TRecord& r = records_[i];
    r.Next = (i + 1 == main_.End) ? firstMain : Off(Following(i));
    if (r.IsPhase) {
      const bool last = i == lastMain;
      // The last main phase's alternate successor is the first start-up step, or all-red when
      // there are no start-up steps.
      r.AltNext = last ? startupFirst : r.Next;
      // Example: main phases 1, 2 and 3 with a first call block and no quick call: phases 1 and 2
      // take Call1Next = Next, and phase 3 takes the entry of the call block; with quick call
      // every main phase goes to all-red.
      auto callNext = [&](bool active, uint16_t blockStart) -> uint16_t {
        if (!active) return kNoOffset;
        if (quickCall_) return allRed;
        return last ? blockStart : r.Next;
      };
      r.Call1Next = callNext(call1_, call1Start);
      r.Call2Next = callNext(call2_, call2Start);
    } else {
      r.AltNext = r.Next;
      r.Call1Next = call1_ ? r.Next : kNoOffset;
      r.Call2Next = call2_ ? r.Next : kNoOffset;
    }
  }
  if (call1_) LinkCallBlock(callRun1_, call1Entry_, false);
  if (call2_) LinkCallBlock(callRun2_, call2Entry_, true);
}

// Places the tables after the chain in write order: directory, plans, universal, smart A and B,
// DMQ, LED, checksum.
void TImageLayout::PlaceTables() {
  if (c_.Options & poSpecialPhases) {
    directory_ = pos_;
    directoryEntry_ = call2_ ? kDirectoryEntrySizeCall2 : kDirectoryEntrySize;
    CountByte(c_.Directory.size(), "Каталог фаз");
    // One count byte followed by fixed-size entries.
    pos_ += 1 + c_.Directory.size() * directoryEntry_;
  }
  if (c_.ExtendedForm) {
    dayOffsets_ = {pos_};
    weekOffsets_ = {pos_ + 6};
    yearOffset_ = pos_ + 12;
    // Reserves the three stubs WritePlans writes: day 4 bytes + sum = 6, week 4 + 2 = 6, year 5 +
    // 2 = 7.
    pos_ += 6 + 6 + 7;
  } else {
    const auto& p = c_.Plans;
    if (p.DayPlans.empty() || p.WeekPlans.empty() || p.YearPlan.empty())
      throw EImageBuildError("Invalid plans: a day plan, a week plan and a year-plan item are needed.");
    for (const auto& day : p.DayPlans) {
      dayOffsets_.push_back(pos_);
      // Each table has a size byte, 3 bytes per item, and a 2-byte sum: 3n + 3.
      pos_ += SizeByte(3 * day.size() + 3, "Суточный план", day.size(), 3, 3);
    }
    for (const auto& week : p.WeekPlans) {
      weekOffsets_.push_back(pos_);
      pos_ += SizeByte(3 * week.size() + 3, "Недельный план", week.size(), 3, 3);
    }
    yearOffset_ = pos_;
    pos_ += SizeByte(4 * p.YearPlan.size() + 3, "Годовой план", p.YearPlan.size(), 4, 3);
  }
  if (c_.Options & poCalcTransitions) {
    universal_ = pos_;
    pos_ += kUniversalTableSize;
  }
  if (header_.Has(TImageHeaderField::SmartTableA)) {
    smartA_ = pos_;
    // SizeByte bounds smart A to 50 items (5 * 50 + 5 = 255), which keeps table B's n + 5 within a
    // byte as well.
    pos_ += SizeByte(5 * c_.Smart.size() + 5, "\"Умные\" светофоры", c_.Smart.size(), 5, 5);
    smartB_ = pos_;
    pos_ += c_.Smart.size() + 5;
  }
  if (c_.KvqFamily) {
    if (!c_.Dmq) throw EImageBuildError("DMQ settings are missing for a KVQ controller.");
    dmq_ = pos_;
    pos_ += c_.Dmq->Size();
  }
  if (c_.Options & poLedLight) {
    if (!c_.LedLight) throw EImageBuildError("The LED-light section is missing.");
    led_ = pos_;
    pos_ += c_.LedLight->Size();
  }
  checksum_ = pos_;
  pos_ += 2;
  size_ = pos_;
}

// Searches only main phases, whose Kind is the bare number; returns records_.size() when the
// number is not found.
size_t TImageLayout::PhaseRecordOf(uint8_t number) const {
  for (size_t index : main_.PhaseRecords)
    if (records_[index].Kind == number) return index;
  return records_.size();
}

void TImageLayout::WriteHeader(ByteWriter& out) const {
  out.U8(header_.Size);
  out.U8('Z');
  out.U8('R');
  // 'x' marks an image whose records carry Call2Next.
  out.U8(call2_ ? 'x' : 'X');
  out.U8(c_.Revision);
  out.U16(Off(size_));
  out.U16(Off(yearOffset_));
  out.U16(Off(records_[main_.First].Offset));
  out.U16(Off(records_[startupFirst_].Offset));
  out.U16(Off(records_[start_].Offset));
  size_t phases = c_.MainPhases.size();
  if (call1_) phases += c_.Call1->Phases.size();
  if (call2_) phases += c_.Call2->Phases.size();
  // Numbers 13 to 15 are never given to a phase, so the count skips them as well.
  if (phases > 12) phases += 3;
  out.U8(CountByte(phases, "Фазы"));
  out.U8(1);
  out.U8(c_.ControllerIndex);
  out.U8(c_.ControllerCount);
  out.U32(c_.GreenMonitorMask);
  out.U32(c_.RedMonitorMask);
  out.U32(0);
  for (uint8_t b : c_.CallInputs) out.U8(b);
  out.U8(c_.Flags);
  // Fills up to two bytes before the header end; the optional fields below are patched into that
  // filler at the offsets the header layout gives, and a field that is present but whose table is
  // absent gets 0.
  out.Fill(header_.Size - out.Size() - 2);
  auto put16 = [&](TImageHeaderField field, size_t value) {
    if (const auto* info = header_.Find(field)) out.PutU16At(info->Offset, static_cast<uint16_t>(value));
  };
  if (c_.Options & poCalcTransitions) put16(TImageHeaderField::UniversalTable, universal_);
  if (c_.Options & poSpecialPhases) put16(TImageHeaderField::PhaseDirectory, directory_);
  put16(TImageHeaderField::SmartTableB, smartB_);
  put16(TImageHeaderField::SmartTableA, smartA_);
  put16(TImageHeaderField::DmqTimeZone, static_cast<uint16_t>(c_.DmqTimeZone));
  if (const auto* info = header_.Find(TImageHeaderField::DmqSummerTime)) out.PutU8At(info->Offset, c_.DmqSummerTime);
  put16(TImageHeaderField::DmqBlock, dmq_);
  put16(TImageHeaderField::LedLight, led_);
  // The header sum covers every byte from offset 0, patched fields included.
  AppendSum16(out, 0);
}

void TImageLayout::WriteRecord(ByteWriter& out, const TRecord& r) const {
  const size_t at = out.Size();
  // Record layout: size, kind, two masks, Next, AltNext, Call1Next, duration, per-cycle bytes,
  // Call2Next only in Call2 images, then a sum over the whole record.
  out.U8(static_cast<uint8_t>(r.Size));
  out.U8(r.Kind);
  out.U32(r.OnMask);
  out.U32(r.SteadyMask);
  out.U16(r.Next);
  out.U16(r.AltNext);
  out.U16(r.Call1Next);
  out.U8(r.Duration);
  if (r.Extras) out.Bytes(*r.Extras);
  if (call2_) out.U16(r.Call2Next);
  AppendSum16(out, at);
}

// Main entries copy the successors of their main phase record, call entries keep all-red
// successors with the call mark, and special entries link to another entry or to a phase record.
void TImageLayout::WriteDirectory(ByteWriter& out) const {
  out.U8(static_cast<uint8_t>(c_.Directory.size()));
  const uint16_t allRed = Off(records_[allRed_].Offset);
  for (const auto& e : c_.Directory) {
    const size_t at = out.Size();
    uint16_t next = allRed, alt = allRed, call1 = allRed, call2 = allRed;
    uint8_t number = e.Number;
    if (e.Kind == TImageDirectoryEntry::Main) {
      const size_t index = PhaseRecordOf(e.Number);
      if (index == records_.size())
        throw EImageBuildError(StrFormat("Phase directory: main phase %d has no record.", e.Number));
      const TRecord& r = records_[index];
      next = r.Next, alt = r.AltNext, call1 = r.Call1Next, call2 = r.Call2Next;
    } else if (e.Kind == TImageDirectoryEntry::Call) {
      number |= kCallPhaseMark;
    } else {
      number |= kSpecialPhaseMark;
      if (e.NextSpecialEntry >= 0) {
        if (static_cast<size_t>(e.NextSpecialEntry) >= c_.Directory.size())
          throw EImageBuildError("Phase directory: next special phase outside the directory.");
        // Entry offset skips the count byte: entry 2 with entry size E lies at directory_ + 1 +
        // 2E.
        next = Off(directory_ + 1 + static_cast<size_t>(e.NextSpecialEntry) * directoryEntry_);
      } else {
        // An out-of-range number falls back to all-red; an in-range number with no phase record
        // also resolves there through numberTable_.
        next = e.NextPhaseNumber < numberTable_.size() ? Off(numberTable_[e.NextPhaseNumber]) : allRed;
      }
      alt = next;
      call1 = call1_ ? next : kNoOffset;
      call2 = call2_ ? next : kNoOffset;
    }
    out.U8(static_cast<uint8_t>(directoryEntry_));
    out.U8(number);
    out.U32(e.OnMask);
    out.U32(e.SteadyMask);
    out.U16(next);
    out.U16(alt);
    out.U16(call1);
    out.U8(e.Tmin);
    out.U8(0);
    if (call2_) out.U16(call2);
    AppendSum16(out, at);
  }
}

// Cycle n is stored as n + 1 (cycle 0 gives 1); values that would reach kDayCodeYellowBlink are
// refused, so they cannot collide with that code.
uint8_t DayCode(int cycle) {
  if (cycle == kCycleYellowBlink) return kDayCodeYellowBlink;
  if (cycle == kCycleOff) return kDayCodeOff;
  if (cycle < 0 || cycle + 1 >= kDayCodeYellowBlink) throw EImageBuildError(StrFormat("Invalid work cycle %d.", cycle));
  return static_cast<uint8_t>(cycle + 1);
}

void TImageLayout::WritePlans(ByteWriter& out) const {
  if (c_.ExtendedForm) {
    // Fixed stubs: the controller takes its schedule from the appended block.
    size_t at = out.Size();
    // Sizes match the stubs PlaceTables reserved; the week stub points to the day stub and the
    // year stub to the week stub.
    out.U8(6), out.U8(0), out.U8(0), out.U8(1);
    AppendSum16(out, at);
    at = out.Size();
    out.U8(6), out.U8(0), out.U16(Off(dayOffsets_[0]));
    AppendSum16(out, at);
    at = out.Size();
    out.U8(7), out.U8(1), out.U8(1), out.U16(Off(weekOffsets_[0]));
    AppendSum16(out, at);
    return;
  }
  const auto& p = c_.Plans;
  for (const auto& day : p.DayPlans) {
    const size_t at = out.Size();
    // PlaceTables already bounded this size with SizeByte, so the cast does not truncate.
    out.U8(static_cast<uint8_t>(3 * day.size() + 3));
    for (const auto& item : day) {
      if (item.Hour > 23 || item.Minute > 59)
        throw EImageBuildError(StrFormat("Invalid time value %d:%d.", item.Hour, item.Minute));
      // Hour and minute are stored as BCD; an hourly item stores kHourlyItemHour in place of the
      // hour, but its minute is still checked.
      out.U8(item.Hourly ? kHourlyItemHour : ByteToBcd(item.Hour));
      out.U8(ByteToBcd(item.Minute));
      out.U8(DayCode(item.Cycle));
    }
    AppendSum16(out, at);
  }
  for (const auto& week : p.WeekPlans) {
    const size_t at = out.Size();
    out.U8(static_cast<uint8_t>(3 * week.size() + 3));
    for (const auto& item : week) {
      if (item.DayPlan < 0 || static_cast<size_t>(item.DayPlan) >= dayOffsets_.size())
        throw EImageBuildError(StrFormat("Invalid day plan %d.", item.DayPlan));
      out.U8(item.Weekday);
      // Week items refer to day plans by the offsets PlaceTables recorded.
      out.U16(Off(dayOffsets_[static_cast<size_t>(item.DayPlan)]));
    }
    AppendSum16(out, at);
  }
  const size_t at = out.Size();
  out.U8(static_cast<uint8_t>(4 * p.YearPlan.size() + 3));
  for (const auto& item : p.YearPlan) {
    if (item.WeekPlan < 0 || static_cast<size_t>(item.WeekPlan) >= weekOffsets_.size())
      throw EImageBuildError(StrFormat("Invalid week plan %d.", item.WeekPlan));
    out.U8(item.Month);
    out.U8(item.Day);
    out.U16(Off(weekOffsets_[static_cast<size_t>(item.WeekPlan)]));
  }
  AppendSum16(out, at);
}

// Each entry gets its own sum; a total that differs from kUniversalTableSize fails the next size
// check in Write.
void TImageLayout::WriteUniversal(ByteWriter& out) const {
  for (const auto& entry : c_.Universal) {
    const size_t at = out.Size();
    out.Bytes(entry);
    AppendSum16(out, at);
  }
}

void TImageLayout::WriteSmart(ByteWriter& out) const {
  const auto n = static_cast<uint8_t>(c_.Smart.size());
  size_t at = out.Size();
  out.U8(static_cast<uint8_t>(5 * n + 5));
  out.U8(1);
  out.U8(n);
  for (const auto& t : c_.Smart) {
    out.U8(t.Direction);
    out.U8(static_cast<uint8_t>(t.Kind + 1));
    for (uint8_t o : t.Outputs) out.U8(o);
  }
  AppendSum16(out, at);
  at = out.Size();
  out.U8(static_cast<uint8_t>(n + 5));
  out.U8(1);
  out.U8(n);
  // Bit 0 holds Enabled and bits 1..7 the low 7 bits of Slots: enabled with Slots 3 gives 0x07.
  for (const auto& t : c_.Smart) out.U8(static_cast<uint8_t>((t.Enabled ? 1 : 0) | ((t.Slots & 0x7F) << 1)));
  AppendSum16(out, at);
}

// Writes in layout order; a part that does not start where the layout put it is a size fault.
void TImageLayout::Write(ByteWriter& out) const {
  auto expect = [&](size_t planned) {
    // Each expect compares the bytes written so far with the planned offset, so a size
    // disagreement in any part, including the adaptive and DMQ sections written elsewhere, stops
    // the build.
    if (out.Size() != planned) throw EImageBuildError(kSizeMismatchMessage);
  };
  WriteHeader(out);
  if (c_.Adaptive) c_.Adaptive->Write(out);
  // Also checks that the adaptive section, written just before, had its planned size.
  expect(records_.front().Offset);
  for (const auto& r : records_) {
    expect(r.Offset);
    WriteRecord(out, r);
  }
  if (c_.Options & poSpecialPhases) {
    expect(directory_);
    WriteDirectory(out);
  }
  // The first day offset is also where the extended stubs begin.
  expect(dayOffsets_.front());
  WritePlans(out);
  // Offset 0 means absent; the header occupies offset 0, so no table can start there.
  if (universal_) {
    expect(universal_);
    WriteUniversal(out);
  }
  if (smartA_) {
    expect(smartA_);
    WriteSmart(out);
  }
  if (dmq_) {
    expect(dmq_);
    c_.Dmq->Write(out);
  }
  if (led_) {
    expect(led_);
    c_.LedLight->Write(out);
  }
  expect(checksum_);
  // The final sum covers every earlier byte, including all the per-part sums.
  out.U16(Sum16(out.Data(), 0, out.Size()));
  expect(size_);
}

TImageBuildResult TImageLayout::Build() {
  TImageBuildResult result;
  // Header size and optional field positions depend on the controller family and options.
  const auto layout = ImageHeaderLayoutFor(c_.KvqFamily, c_.Options);
  if (!layout) throw EImageBuildError(std::string(ImageHeaderLayoutProblem(c_.KvqFamily, c_.Options)));
  header_ = *layout;
  if (c_.MainPhases.empty()) throw EImageBuildError("No main phase.");
  if ((c_.Call1 && c_.Call1->Phases.empty()) || (c_.Call2 && c_.Call2->Phases.empty()))
    throw EImageBuildError("A call sequence without phases.");
  call1_ = c_.Call1.has_value();
  call2_ = c_.Call2.has_value();
  // The flags must be set before placement, because record sizes and marks depend on them.
  quickCall_ = (c_.Options & poQuickCall) && (call1_ || call2_);
  stepSize_ = call2_ ? kStepRecordSizeCall2 : kStepRecordSize;

  pos_ = header_.Size;
  if ((c_.Options & poAdaptive) && !c_.Adaptive) throw EImageBuildError("The adaptive-control section is missing.");
  if (c_.Options & poAdaptive) {
    adaptive_ = pos_;
    pos_ += c_.Adaptive->Size();
  }
  PlaceChain();
  LinkChain();
  PlaceTables();
  // Checked before writing, so no offset passed to Off is ever truncated.
  if (size_ > 0xFFFF) throw EImageBuildError(kSizeMismatchMessage);

  ByteWriter out;
  Write(out);
  result.Image = out.Take();
  result.Size = size_;
  return result;
}

std::string TooLargeMessage(size_t excess, const std::string& model) {
  return StrFormat(
      "Размер полученной конфигурации на %zu байт превышает максимально допустимый для контроллера %s!\r\n"
      "Попробуйте сократить объём данных.",
      excess, model.c_str());
}

}  // namespace

// Length sums every transition and duration. Start k = Offset - T0 + the sum of (T + D) over
// earlier items, reduced into [0, Length). Example: Offset 10 with items {T 3, D 20} and {T 4, D
// 30} gives Length 57 and starts 7 and 30; with Offset 0 and T0 3 the start -3 becomes 54.
TScheduleMoments ScheduleMoments(const TImageScheduleCycle& cycle) {
  TScheduleMoments m;
  for (const auto& item : cycle.Items) m.Length += item.TransitionBefore + item.Duration;
  int start = cycle.Offset - (cycle.Items.empty() ? 0 : cycle.Items.front().TransitionBefore);
  for (size_t k = 0; k < cycle.Items.size(); ++k) {
    if (k > 0) start += cycle.Items[k - 1].TransitionBefore + cycle.Items[k - 1].Duration;
    int reduced = start;
    // A zero-length cycle keeps its raw starts.
    if (m.Length > 0) {
      reduced %= m.Length;
      if (reduced < 0) reduced += m.Length;
    }
    m.Starts.push_back(reduced);
  }
  return m;
}

std::vector<uint8_t> ExtendedScheduleBlock(const TImagePlans& plans, const std::vector<TImageScheduleCycle>& cycles) {
  // Which cycle records exist: the reserve cycle only when a day plan runs it.
  bool reserveUsed = false, yellowUsed = false, offUsed = false;
  for (const auto& day : plans.DayPlans)
    for (const auto& item : day) {
      if (item.Cycle == 0) reserveUsed = true;
      if (item.Cycle == kCycleYellowBlink) yellowUsed = true;
      if (item.Cycle == kCycleOff) offUsed = true;
      // Any value below kCycleOff or at or beyond cycles.size() is refused.
      if (item.Cycle >= static_cast<int>(cycles.size()) || item.Cycle < kCycleOff)
        throw EImageBuildError(StrFormat("Invalid work cycle %d.", item.Cycle));
    }
  struct TCycleRecord {
    uint8_t Index;
    const TImageScheduleCycle* Cycle;  // none for ЖМ and ОС
    uint8_t Phase;                     // ЖМ and ОС
    size_t Size;
  };
  std::vector<TCycleRecord> records;
  std::vector<int> recordOfCycle(cycles.size(), -1);
  // Cycle 0 gets a record only when a day plan uses it; every other cycle always gets one.
  for (size_t i = reserveUsed ? 0 : 1; i < cycles.size(); ++i) {
    const auto& cycle = cycles[i];
    const TScheduleMoments m = ScheduleMoments(cycle);
    if (m.Length > 255)
      throw EImageBuildError(StrFormat(
          "Рабочий цикл «%s» длится %d с, а в расширенном годовом плане длительность цикла не может превышать 255 с. "
          "Сократите длительности его фаз.",
          cycle.Name.c_str(), m.Length));
    CountByte(cycle.Items.size(), "Рабочий цикл");
    recordOfCycle[i] = static_cast<int>(records.size());
    // Cycle record size: index, length and count, plus a start and a phase byte per item.
    records.push_back({static_cast<uint8_t>(i), &cycle, 0, 3 + 2 * cycle.Items.size()});
  }
  const int yellowRecord = yellowUsed ? static_cast<int>(records.size()) : -1;
  // Fixed 5-byte record: index, then four bytes ending with the phase.
  if (yellowUsed) records.push_back({kScheduleYellowBlinkIndex, nullptr, kScheduleYellowBlinkPhase, 5});
  const int offRecord = offUsed ? static_cast<int>(records.size()) : -1;
  if (offUsed) records.push_back({kScheduleOffIndex, nullptr, kScheduleOffPhase, 5});

  // Layout.
  size_t pos = 8;
  const size_t year = pos;
  pos += 1 + 4 * plans.YearPlan.size();
  std::vector<size_t> weekAt, dayAt, cycleAt;
  for (const auto& week : plans.WeekPlans) weekAt.push_back(pos), pos += 1 + 3 * week.size();
  // Day items take 4 bytes: hour, minute and a 16-bit cycle record offset.
  for (const auto& day : plans.DayPlans) dayAt.push_back(pos), pos += 1 + 4 * day.size();
  const size_t index = pos;
  pos += 1 + 2 * records.size();
  for (const auto& r : records) cycleAt.push_back(pos), pos += r.Size;
  // One byte more for the closing 8-bit sum.
  const size_t size = pos + 1;
  if (size > 0xFFFF) throw EImageBuildError(kSizeMismatchMessage);

  ByteWriter out;
  out.U16(static_cast<uint16_t>(size));
  out.U8(1);
  out.U8(0);
  out.U16(static_cast<uint16_t>(year));
  out.U16(static_cast<uint16_t>(index));
  out.U8(CountByte(plans.YearPlan.size(), "Годовой план"));
  for (const auto& item : plans.YearPlan) {
    if (item.WeekPlan < 0 || static_cast<size_t>(item.WeekPlan) >= weekAt.size())
      throw EImageBuildError(StrFormat("Invalid week plan %d.", item.WeekPlan));
    // Day and month are stored zero-based.
    out.U8(static_cast<uint8_t>(item.Day - 1));
    out.U8(static_cast<uint8_t>(item.Month - 1));
    out.U16(static_cast<uint16_t>(weekAt[static_cast<size_t>(item.WeekPlan)]));
  }
  for (const auto& week : plans.WeekPlans) {
    out.U8(CountByte(week.size(), "Недельный план"));
    for (const auto& item : week) {
      if (item.DayPlan < 0 || static_cast<size_t>(item.DayPlan) >= dayAt.size())
        throw EImageBuildError(StrFormat("Invalid day plan %d.", item.DayPlan));
      out.U8(item.Weekday);
      out.U16(static_cast<uint16_t>(dayAt[static_cast<size_t>(item.DayPlan)]));
    }
  }
  for (const auto& day : plans.DayPlans) {
    out.U8(CountByte(day.size(), "Суточный план"));
    for (const auto& item : day) {
      const int record = item.Cycle == kCycleYellowBlink ? yellowRecord
                         : item.Cycle == kCycleOff       ? offRecord
                                                         : recordOfCycle[static_cast<size_t>(item.Cycle)];
      // Hour and minute are stored raw here, unlike the BCD of the regular plans.
      out.U8(item.Hour);
      out.U8(item.Minute);
      out.U16(static_cast<uint16_t>(cycleAt[static_cast<size_t>(record)]));
    }
  }
  out.U8(static_cast<uint8_t>(records.size()));
  for (size_t at : cycleAt) out.U16(static_cast<uint16_t>(at));
  for (const auto& r : records) {
    out.U8(r.Index);
    if (!r.Cycle) {
      out.U8(1), out.U8(1), out.U8(0), out.U8(r.Phase);
      continue;
    }
    const TScheduleMoments m = ScheduleMoments(*r.Cycle);
    // Length and every reduced start are below 256, checked when the records were chosen.
    out.U8(static_cast<uint8_t>(m.Length));
    out.U8(static_cast<uint8_t>(r.Cycle->Items.size()));
    // Written from the earliest start on, cyclically.
    size_t first = 0;
    // Starts are written beginning with the smallest: starts 30 and 7 are written as 7, then 30.
    for (size_t k = 1; k < m.Starts.size(); ++k)
      if (m.Starts[k] < m.Starts[first]) first = k;
    for (size_t j = 0; j < m.Starts.size(); ++j) {
      const size_t k = (first + j) % m.Starts.size();
      out.U8(static_cast<uint8_t>(m.Starts[k]));
      out.U8(r.Cycle->Items[k].PhaseNumber);
    }
  }
  // Every byte except the sum must be written by now.
  if (out.Size() != size - 1) throw EImageBuildError(kSizeMismatchMessage);
  out.U8(ByteSum8(out.Data()));
  return out.Take();
}

TImageBuildResult CompileImage(const TImageContent& content) {
  TImageBuildResult result;
  try {
    result = TImageLayout(content).Build();
    const size_t n = result.Size;
    // MaxRAMSize 0 means no limit.
    if (content.MaxRAMSize && n > content.MaxRAMSize) {
      result.Image.clear();
      result.Error = TooLargeMessage(n - content.MaxRAMSize, content.ModelDescription);
      return result;
    }
    if (content.ExtendedForm) {
      const std::vector<uint8_t> block = ExtendedScheduleBlock(content.Plans, content.ScheduleCycles);
      // Zero padding up to a 16-byte boundary: n = 100 gives pad 12 and the block at 112, while n
      // = 96 gives none.
      const size_t pad = (16 - n % 16) % 16;
      const size_t total = n + pad + block.size();
      if (content.MaxRAMSize && total > content.MaxRAMSize) {
        result.Image.clear();
        result.Error = TooLargeMessage(total - content.MaxRAMSize, content.ModelDescription);
        return result;
      }
      result.Image.insert(result.Image.end(), pad, 0);
      result.Image.insert(result.Image.end(), block.begin(), block.end());
    } else {
      // 0xFF padding of 16 to 31 bytes ending on a 16-byte boundary: n = 96 gives 16, and n = 100
      // gives 28, ending at 128.
      const size_t pad = n % 16 == 0 ? 16 : 32 - n % 16;
      // Padding that would exceed MaxRAMSize is omitted, not reported as an error.
      if (!content.MaxRAMSize || n + pad <= content.MaxRAMSize) result.Image.insert(result.Image.end(), pad, 0xFF);
    }
  } catch (const std::exception& e) {
    // Any failure leaves an empty image and only the message.
    result.Image.clear();
    result.Error = e.what();
  }
  return result;
}

}  // namespace zrx
