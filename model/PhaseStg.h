#pragma once
// TPhaseStg: the phase store of a project, with its five phase lists, the phase numbers and
// the bookkeeping that keeps phases in step with directions and work cycles. Every change
// of a transitional moment, a phase state or a minimal time recomputes all transitions
// through Changed before the change returns.

#include <bitset>
#include <functional>
#include <string>
#include <string_view>

#include "model/Phase.h"
#include "model/PhaseList.h"

namespace zrx {

class TProject;
class TTrendGroup;

// Shown after a loaded project's phase numbers had to be normalised.
inline constexpr std::string_view PhaseNumbersNormalizedText = "Внимание! Номера фаз были автоматически нормализованы.";

class TPhaseStg {
 public:
  // Numbers 1 to 31 go to phases; 13 to 15 never do; 32 when all are taken.
  static constexpr int MaxPhaseNumber = 31;
  static constexpr int OverflowNumber = 32;

  explicit TPhaseStg(TProject& project);
  ~TPhaseStg();
  TPhaseStg(const TPhaseStg&) = delete;
  TPhaseStg& operator=(const TPhaseStg&) = delete;

  TProject& Project() const { return project_; }

  TPhaseList& MainPhases() { return main_; }
  TPhaseList& SpecialPhases() { return special_; }
  TPhaseList& Call1Phases() { return call1_; }
  TPhaseList& Call2Phases() { return call2_; }
  TPhaseList& StartPhases() { return start_; }
  const TPhaseList& MainPhases() const { return main_; }
  const TPhaseList& SpecialPhases() const { return special_; }
  const TPhaseList& Call1Phases() const { return call1_; }
  const TPhaseList& Call2Phases() const { return call2_; }
  const TPhaseList& StartPhases() const { return start_; }
  // The list of a kind (1 main ... 5 start-up); none for other values.
  TPhaseList* List(int kind);

  // One main phase numbered 1, call lists and start-up sequence rebuilt.
  void Reset();
  // Every list emptied (no phase at all); for a project being cleared.
  void Clear();

  // Searched in main, special, ТВП1, ТВП2 in that order; none for 0.
  TPhase* PhaseByNumber(int number) const;
  // The target of a stored NextPhase number: 0 is the all-red start-up phase.
  TPhase* NextPhaseByNumber(int number) const;
  // Main + inner call phases (of lists with 3 or more) + special.
  int PhaseCount() const;
  bool CanDelete(const TPhase* phase) const;
  // Recomputes every transition and rebuilds the boundary phases (start-up sequence and
  // call entry/exit), unless updates are held back by BeginUpdate.
  void Changed();
  // Adds or removes the states of a direction's trends in every phase. For a removal the
  // caller holds updates back (BeginUpdate) until the direction has left the project.
  void TrendGroupChanged(TTrendGroup& direction, bool added);
  // Column captions: ">>" for transitions, "Ф%d", "КК" for 0; in call editors also
  // "[Нет]" for an unused number and "ТВП1"/"ТВП2" for phases of call lists.
  std::string PhaseLabel(int number, bool transitional, bool callEditor = false) const;

  // --- Call lists and start-up sequence ---
  // Refills call lists with fewer than two phases and rebuilds their entry and exit phases.
  void UpdateCallLists();
  // Gives call directions no list holds yet to the call lists that have phases of their
  // own: to ТВП1 while it has 3 or more phases and no call, else to ТВП2 likewise.
  void AttachCallDirections();
  // The all-red phase "КК" of the start-up sequence (new phases point at it).
  TPhase* AllRedStartPhase() const;

  // --- Phase numbers ---
  int NewNumber();
  void MarkNumber(int number);
  void FreeNumber(int number);
  bool NumberUsed(int number) const;
  void RecalcUsedNumbers();
  // Main phases 1, 2, ..., then the inner ТВП1 and ТВП2 phases, then the special ones,
  // 12 followed by 16.
  bool NumbersAreNormal() const;
  void NormalizeNumbers();

  // --- Work cycles (held elsewhere in the project) ---
  struct TWorkCycleLink {
    std::function<int()> Count;                // number of work cycles
    std::function<void(TPhase&)> RemovePhase;  // drop every cycle item running the phase
    std::function<void()> MainPhasesEdited = {};  // a main phase was added or deleted
  };
  void SetWorkCycleLink(TWorkCycleLink link) { cycles_ = std::move(link); }
  int WorkCycleCount() const { return cycles_.Count ? cycles_.Count() : 0; }
  // A cycle was added or the cycles were rebuilt: durations follow.
  void WorkCyclesChanged();
  // A cycle was deleted (and Count already tells the new number): its duration goes from
  // every phase, later cycles keep theirs.
  void WorkCycleDeleted(int index);

  // --- Batches (loading a project) ---
  // Changed is held back until the matching EndUpdate, which runs it once if needed.
  void BeginUpdate() {
    ++updateLock_;
    ++batches_;
  }
  void EndUpdate();
  // Inside BeginUpdate/EndUpdate: lists leave their transitions to the final recomputation.
  bool InBatch() const { return batches_ > 0; }

  // For views: after every recomputation.
  std::function<void()> OnChanged;
  // A phase is being destroyed (also while the store is cleared): whoever points at it lets go.
  std::function<void(const TPhase*)> OnPhaseDestroyed;

 private:
  friend class TPhase;
  friend class TPhaseList;

  // A phase got a fresh state list: one red (or type) state per trend of every direction.
  void FillStates(TPhase& phase) const;
  void PhaseDestroyed(TPhase* phase);
  void RebuildBoundaries();
  void RebuildStartSequence();
  void RebuildCallList(TPhaseList& list);
  void MakeAllRed(TPhase& phase) const;
  std::vector<TPhase*> NormalOrder() const;
  void MainPhasesEdited();

  TProject& project_;
  TWorkCycleLink cycles_;
  std::bitset<40> used_;
  int updateLock_ = 0;
  int batches_ = 0;
  bool pending_ = false;
  bool dying_ = false;
  TPhaseList main_{this, plMain};
  TPhaseList special_{this, plSpecial};
  TPhaseList call1_{this, plCall1};
  TPhaseList call2_{this, plCall2};
  TPhaseList start_{this, plStart};
};

}  // namespace zrx
