#pragma once
// TPhase: one stable signal picture of the intersection, with the state of every direction
// of movement, its minimal and per-cycle durations and the switching moments of the
// transitional interval to the next phase of its list.

#include <cstdint>

#include "model/IntList.h"
#include "model/Object.h"
#include "model/PointerIndex.h"
#include "model/SafeObjList.h"
#include "model/ZRXTypes.h"

namespace zrx {

class TPhaseList;
class TPhaseStg;
class TTrend;

class TPhaseTrendState : public TObject {
 public:
  TPhaseTrendState(TTrend* trend, uint8_t state) : Trend(trend), State(state) {}
  TTrend* Trend;
  uint8_t State;
};

enum TPhaseType : uint8_t {
  ptOrdinary = 0,
  ptYellowBlink = 1,  // ЖМ
  ptLampsOff = 2,     // ОС
  ptAllRedEntry = 3,  // entry of a call sequence with quick transition to ТВП
};

class TPhase : public TObject {
 public:
  static constexpr uint8_t DefaultTmin = 1;

  // Phases are made by their list (TPhaseList::AddPhase) or by the store.
  explicit TPhase(TPhaseList* owner);
  ~TPhase() override;
  TPhase(const TPhase&) = delete;
  TPhase& operator=(const TPhase&) = delete;

  TPhaseList* Owner() const { return owner_; }
  TPhaseStg* Store() const;

  uint8_t PhaseType() const { return phaseType_; }
  // Every state becomes red (types 0 and 3), yellow blinking (1) or off (2).
  void SetPhaseType(uint8_t type);

  uint8_t Number() const { return number_; }
  // Takes the number (the old one is freed).
  void SetNumber(uint8_t number);

  // The phase the controller goes to after a special phase.
  TPhase* NextPhase() const { return nextPhase_; }
  void SetNextPhase(TPhase* phase) {
    nextPhase_ = phase;
    successorCode_ = 0;
  }
  // A special phase may also go on to "пр.", ЖМ or ОС (codes 13 to 15, no phase of their own):
  // the controller runs the all-red phase for them, the project file keeps the code.
  static constexpr bool IsSuccessorCode(int code) { return code >= 13 && code <= 15; }
  uint8_t SuccessorCode() const { return successorCode_; }
  void SetSuccessorCode(uint8_t code) { successorCode_ = IsSuccessorCode(code) ? code : 0; }

  // --- States ---
  const TSafeObjList<TPhaseTrendState>& States() const { return states_; }
  // Raises "Trend not found in states of phase." for a trend without entry.
  uint8_t GetState(const TTrend* trend) const;
  void SetState(const TTrend* trend, uint8_t state);
  // The direction's next state of the click cycle; true when it changed.
  bool ToggleState(const TTrend* trend);
  bool IsGreen(const TTrend* trend) const { return IsGreenState(GetState(trend)); }
  bool HasTrend(const TTrend* trend) const { return FindState(trend) != nullptr; }
  // A state for a trend that has none: yellow blinking, off or red after the phase type.
  void AddTrend(TTrend* trend);
  void RemoveTrend(const TTrend* trend);
  TPhaseTrendState* FindState(const TTrend* trend) const;

  // --- Durations ---
  uint8_t Tmin() const { return tmin_; }
  // Raises every duration below the new minimum to it.
  void SetTmin(uint8_t value);
  // Duration in work cycle `cycle` (Tmin when there is no such cycle).
  int Duration(int cycle) const;
  // Stores max(value, Tmin).
  void SetDuration(int cycle, int value);
  // Smallest duration over all cycles, 255 when there are none.
  int MinDuration() const;
  // One duration per work cycle: appends Tmin or cuts from the end.
  void SyncDurations(int cycleCount);
  // Drops one cycle's duration, so later cycles keep theirs.
  void DeleteDuration(int cycle);
  const TIntList& Durations() const { return durations_; }

  // --- The transition to the next phase ---
  // Distinct switching moments, in seconds before the end of the interval.
  const TIntList& Moments() const { return moments_; }
  TIntList& MomentsRef() { return moments_; }
  // Largest moment or 0.
  int TransitionLength() const;
  // Length of transitional step k (k = 0 is the first step).
  int StepLength(int k) const;
  // Transitional steps shown: none for an all-red entry phase and for a call list's exit
  // phase; else the number of moments, or at most one when collapsed.
  int StepCount(bool expanded) const;
  // Bit k (1 to 31) marks transitional step k as skipped in all but the special cycle.
  uint32_t StepFlags() const { return stepFlags_; }
  void SetStepFlags(uint32_t flags) { stepFlags_ = flags; }

  // --- Place in its list ---
  bool IsCallPhase() const;
  // First or last phase of a call list.
  bool IsBoundary() const;
  bool IsCallEntry() const;
  bool IsCallExit() const;
  // The next phase, or the previous one for the last phase; none when alone.
  TPhase* Neighbour() const;
  // The previous phase, or the next one for the first phase.
  TPhase* PrecedingNeighbour() const;
  // The phase that follows in the list (the first after the last).
  TPhase* Following() const;

  // Takes every property of another phase but its number and list; states follow the
  // other phase's trends.
  void AssignFrom(const TPhase& source);

 private:
  friend class TPhaseList;
  friend class TPhaseStg;

  void Notify();
  void RebuildIndex() const;

  TPhaseList* owner_;
  uint8_t phaseType_ = ptOrdinary;
  uint8_t tmin_ = DefaultTmin;
  uint8_t number_ = 0;
  TPhase* nextPhase_ = nullptr;
  uint8_t successorCode_ = 0;
  uint32_t stepFlags_ = 0;
  TSafeObjList<TPhaseTrendState> states_;
  TIntList durations_;
  TIntList moments_;
  // Trend -> state entry; rebuilt lazily after the state list changes.
  mutable TPointerIndex<TTrend, TPhaseTrendState*> index_;
  mutable bool indexValid_ = false;
};

}  // namespace zrx
