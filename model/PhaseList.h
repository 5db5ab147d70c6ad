#pragma once
// TPhaseList: one ordered list of phases of the phase store (main, special, ТВП1, ТВП2 or
// start-up). A call list (ТВП1, ТВП2) is active while it has its call direction.

#include <cstdint>
#include <functional>

#include "model/Object.h"
#include "model/Phase.h"
#include "model/SafeObjList.h"

namespace zrx {

class TPhaseStg;
class TTrendGroup;

enum TPhaseListKind : uint8_t {
  plMain = 1,
  plSpecial = 2,
  plCall1 = 3,
  plCall2 = 4,
  plStart = 5,
};

// Where a grid column of a phase list lies.
struct TColumnPlace {
  TPhase* Phase = nullptr;
  int Step = 0;     // 0: the phase itself; k: its k-th transitional step
  int Elapsed = 0;  // seconds of the cycle before the column
};

class TPhaseList : public TObject {
 public:
  TPhaseList(TPhaseStg* store, uint8_t kind) : store_(store), kind_(kind) {}
  ~TPhaseList() override;
  TPhaseList(const TPhaseList&) = delete;
  TPhaseList& operator=(const TPhaseList&) = delete;

  uint8_t ListKind() const { return kind_; }
  bool IsCallList() const { return kind_ == plCall1 || kind_ == plCall2; }
  TPhaseStg* Store() const { return store_; }

  int Count() const { return phases_.Count(); }
  TPhase* Phases(int index) const { return phases_.Items(index); }
  TPhase* operator[](int index) const { return phases_.Items(index); }
  TPhase* First() const { return phases_.First(); }
  TPhase* Last() const { return phases_.Last(); }
  int IndexOf(const TPhase* phase) const { return phases_.IndexOf(phase); }
  TPhase* FindByNumber(int number) const;
  auto begin() const { return phases_.begin(); }
  auto end() const { return phases_.end(); }

  // A new numbered phase at the position (clamped to the end), red for every trend, with
  // one duration per work cycle; then the transitions are recomputed.
  TPhase* AddPhase(int position);
  TPhase* AppendPhase() { return AddPhase(Count()); }
  // A copy right after the phase, with a number of its own.
  TPhase* DuplicatePhase(TPhase* phase);
  // The phase goes from every work cycle whatever the form, and from every NextPhase.
  void DeletePhase(int index);
  void RemovePhase(TPhase* phase);
  // Removes every phase and drops the call direction.
  void Clear();

  // The call direction of a call list; the list is active exactly when it has one.
  TTrendGroup* Call() const { return call_; }
  bool Active() const { return call_ != nullptr; }
  // On: a new call direction is added to the project; off: it is removed from it.
  void SetCallEnabled(bool on);
  void SetCall(TTrendGroup* direction) { call_ = direction; }

  // Grid columns: one per phase plus its transitional steps (one column when collapsed).
  int ColumnCount(bool expanded) const;
  int ColumnOf(const TPhase* phase, bool expanded) const;
  // Raises "Incorrect Step number %d" beyond the last column.
  TColumnPlace LocateColumn(int column, bool expanded, int cycle) const;

  // States and durations of every phase brought in step with directions and cycles, then
  // the transitions recomputed.
  void ResyncAll();
  // Recomputes the transition of every phase to its successor (the last one's is the first).
  virtual void Update();
  // Update, or within a batch of edits a note for the store's final recomputation.
  void UpdateUnlessBatched();

  // For views: a phase was added; the list changed.
  std::function<void(TPhaseList&, TPhase&)> OnPhaseAdded;
  std::function<void(TPhaseList&)> OnChanged;

 private:
  friend class TPhaseStg;

  // A phase placed without recomputation or notification (numbered or number 0).
  TPhase* InsertNew(int position, bool numbered);
  void Changed();
  // After a phase of the main list came or went.
  void MainPhasesEdited();

  TPhaseStg* store_;
  uint8_t kind_;
  TSafeObjList<TPhase> phases_;
  TTrendGroup* call_ = nullptr;
};

}  // namespace zrx
