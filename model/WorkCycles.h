#pragma once
// Work cycles: the phase sequences a day plan selects, and the two pseudo-cycles ЖМ and ОС.
// In the ordinary form a cycle is only a name (the phases keep its durations); in the
// extended form it is a list of (phase, duration) items with a start offset, and the first
// cycle is the reserve cycle.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/LinkedObject.h"
#include "model/SafeObjList.h"

namespace zrx {

class TPhase;

inline constexpr std::string_view NewCycleName = "Новый цикл";
inline constexpr std::string_view ReserveCycleName = "Резервный цикл";
inline constexpr std::string_view MinimalCycleName = "Минимальный рабочий цикл";
inline constexpr std::string_view YellowBlinkCycleName = "ЖМ (желтое мигание)";
inline constexpr std::string_view OffCycleName = "ОС (отключенное состояние)";

// Editor limits of the extended form.
inline constexpr int MinCycleOffset = -255;
inline constexpr int MaxCycleOffset = 254;
inline constexpr int MaxProgramPhaseDuration = 254;
// A file and an image hold the item count in one byte.
inline constexpr int MaxProgramPhases = 255;
// Cycles allowed when there is no controller to ask.
inline constexpr int DefaultMaxWorkCycles = 240;

class TCycleBase : public TLinkedObject {
 public:
  using TLinkedObject::TLinkedObject;
};

// What a day-plan item points at: a work cycle or one of the two pseudo-cycles.
class TCycle : public TCycleBase {
 public:
  using TCycleBase::TCycleBase;
};

// One item of an extended-form cycle. Its 4 data bytes are never read.
class TProgramPhase : public TLinkedObjItem {
 public:
  TProgramPhase(const void* data, TLinkedObject* link) : TLinkedObjItem(data, link) {}

  TPhase* Phase() const { return phase_; }
  void SetPhase(TPhase* phase) { phase_ = phase; }
  // Seconds; 1 for a new item.
  uint16_t Duration() const { return duration_; }
  void SetDuration(uint16_t seconds) { duration_ = seconds; }

  void CopyFrom(const TLinkedObjItem& source) override;

 private:
  TPhase* phase_ = nullptr;
  uint16_t duration_ = 1;
};

class TProgram : public TCycle {
 public:
  explicit TProgram(std::string name = std::string(NewCycleName));

  TProgramPhase* Item(int index) const { return ItemAs<TProgramPhase>(index); }
  // Appends an item for the phase with the given duration.
  TProgramPhase* Append(TPhase* phase, uint16_t duration);
  void ClearItems();

  // Seconds, edited from -255 to 254.
  int16_t Offset() const { return offset_; }
  void SetOffset(int16_t seconds) { offset_ = seconds; }

  void Assign(const TObject* source) override;

 private:
  int16_t offset_ = 0;
};

// The project's work cycles and the two pseudo-cycles. Day-plan items point into this
// object, so it must outlive the plans (declare it before them).
class TWorkCycles {
 public:
  TWorkCycles();
  TWorkCycles(const TWorkCycles&) = delete;
  TWorkCycles& operator=(const TWorkCycles&) = delete;

  TCycle* YellowBlinkCycle() { return &yellowBlink_; }
  TCycle* OffCycle() { return &off_; }
  const TCycle* YellowBlinkCycle() const { return &yellowBlink_; }
  const TCycle* OffCycle() const { return &off_; }
  bool IsPseudo(const TCycle* cycle) const { return cycle == &yellowBlink_ || cycle == &off_; }

  TSafeObjList<TProgram>& List() { return list_; }
  const TSafeObjList<TProgram>& List() const { return list_; }
  int Count() const { return list_.Count(); }
  // None outside the list.
  TProgram* CycleByIndex(int index) const;
  // -1 for a pseudo-cycle or a cycle not in the list.
  int CycleIndex(const TCycle* cycle) const;
  auto begin() const { return list_.begin(); }
  auto end() const { return list_.end(); }

  // The number users see: 1-based, or 0-based in the extended form (the reserve cycle is #0).
  int CycleNumber(const TCycle* cycle, bool extended) const;
  // "Name (#n)" for a work cycle, the bare name for a pseudo-cycle.
  std::string CycleCaption(const TCycle* cycle, bool extended) const;

  // Some cycle without items is in use by a day plan.
  bool HasEmptyUsedCycle() const;

 private:
  TCycle yellowBlink_;
  TCycle off_;
  TSafeObjList<TProgram> list_;
};

}  // namespace zrx
