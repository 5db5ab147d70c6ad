#pragma once
// Adaptive control: vehicle detectors, each feeding one of five algorithms and aimed at a
// phase (or, for the call algorithm, at a ТВП call), and one timing parameter per algorithm.
// Every operation here keeps the controller's limits (phases per algorithm, detectors per
// phase), so no editor can build a list the image would have to refuse.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

class TPhase;
class TProject;

inline constexpr int AdaptiveAlgorithmCount = 5;
inline constexpr int MaxDetectors = 128;
inline constexpr int MaxDetectorNumber = 128;
inline constexpr int MaxDetectorsPerPhase = 22;
inline constexpr uint8_t DefaultDetectorWeight = 100;
// The call algorithm ("Вызов ТВП или фазы"), the only one aimed at ТВП calls.
inline constexpr int CallAlgorithm = 2;
// "Пересчет времени фаз": weights share 100 % across a phase.
inline constexpr int RecalcAlgorithm = 3;

struct TAdaptiveAlgorithm {
  std::string_view Name;
  std::string_view ParameterLabel;  // empty: the algorithm has no parameter
  std::string_view ParameterHint;
  bool ParameterEnabled;
  int Min, Max, Default;
  // Distinct targets that may carry detectors of this algorithm.
  int PhaseLimit;
  // The label of the passport's parameter line.
  std::string_view ReportLabel;
};
const std::array<TAdaptiveAlgorithm, AdaptiveAlgorithmCount>& AdaptiveAlgorithms();

enum class TTargetKind : uint8_t { None, Phase, Call1, Call2 };

// What a detector is aimed at. A phase target holds the phase itself, so renumbering phases
// keeps the link; the phase store tells the list when a phase goes.
struct TDetectorTarget {
  TTargetKind Kind = TTargetKind::None;
  TPhase* Phase = nullptr;

  static TDetectorTarget None() { return {}; }
  static TDetectorTarget Call1() { return {TTargetKind::Call1, nullptr}; }
  static TDetectorTarget Call2() { return {TTargetKind::Call2, nullptr}; }
  static TDetectorTarget Of(TPhase* phase) { return phase ? TDetectorTarget{TTargetKind::Phase, phase} : None(); }
  bool IsNone() const { return Kind == TTargetKind::None; }
  // The number a target is sorted and stored by: -1 none, 0 ТВП1, 32 ТВП2, else the phase's.
  int Number() const;
  bool operator==(const TDetectorTarget&) const = default;
};

struct TDetector {
  uint8_t Algorithm = 0;
  int Number = 0;  // detector input 1..128; 0 when the file named none
  TDetectorTarget Target;
  uint8_t Weight = DefaultDetectorWeight;
  std::string Comment;
};

// Detectors of one algorithm on one target, as the tree and the image group them.
struct TDetectorGroup {
  TDetectorTarget Target;
  std::vector<TDetector*> Detectors;
};

// 100 divided by a count, rounded to the nearest integer with halves to even.
uint8_t SharedWeight(int count);

class TAdaptive {
 public:
  explicit TAdaptive(const TProject& project) : project_(project) {}
  TAdaptive(const TAdaptive&) = delete;
  TAdaptive& operator=(const TAdaptive&) = delete;

  // --- The list ---
  int Count() const { return static_cast<int>(detectors_.size()); }
  TDetector* Detector(int index) const { return detectors_.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const TDetector* detector) const;
  const std::vector<std::unique_ptr<TDetector>>& Detectors() const { return detectors_; }
  uint8_t Parameter(int algorithm) const { return parameters_.at(static_cast<size_t>(algorithm)); }
  // Kept as given (a file may hold any byte); editors clamp to the algorithm's range.
  void SetParameter(int algorithm, uint8_t value) { parameters_.at(static_cast<size_t>(algorithm)) = value; }
  // No detectors and every parameter at its default: the project file carries no block.
  bool IsDefault() const;
  // Every detector removed, parameters 4, 4, 0, 4 (and 0).
  void Clear();
  // Appends a detector as read from a file, unchecked; none at 128.
  TDetector* Append(TDetector detector);

  // --- Queries other parts use ---
  bool HasUsableDetectors() const;  // some detector has a target
  bool PhaseMayBeDeleted(const TPhase* phase) const;
  bool UsesCall1() const;
  bool UsesCall2() const;
  bool AlgorithmHasDetectors(int algorithm) const;
  // The smallest input number no detector uses; 0 when all 128 are taken.
  int SmallestFreeNumber() const;
  // Some other detector has the same number (shown in red).
  bool NumberRepeats(const TDetector* detector) const;
  // Groups of an algorithm by target, none first, then by target number.
  std::vector<TDetectorGroup> Groups(int algorithm) const;
  // The first algorithm whose detectors break a limit; none when all hold.
  std::optional<int> BrokenLimit() const;

  // --- Limits ---
  // `count` more detectors of the algorithm may go to the target (none always may).
  bool TargetMayTake(int algorithm, const TDetectorTarget& target, int count = 1) const;
  // Phases 1..31 a detector of the algorithm could move to (its own target left out).
  std::vector<TPhase*> PhaseChoices(int algorithm, const TDetectorTarget& current) const;

  // --- Editing (each returns false and changes nothing when refused) ---
  // A new detector with the smallest free number and weight 100, on the target when that may
  // take one more (otherwise without target); none at 128 detectors.
  TDetector* Add(int algorithm, const TDetectorTarget& target);
  void Delete(const TDetector* detector);
  void DeleteGroup(int algorithm, const TDetectorTarget& target);
  // The call algorithm moves all its detectors together; others move one.
  bool SetTarget(TDetector* detector, const TDetectorTarget& target);
  // Every detector of the group to another target (the group row's drop-down).
  bool MoveGroup(int algorithm, const TDetectorTarget& from, const TDetectorTarget& to);
  // A detector dropped onto a row of another target.
  bool Drop(TDetector* detector, const TDetectorTarget& target);
  // Clamped to 1..128; another detector's comment of that number fills an empty comment.
  void SetNumber(TDetector* detector, int number);
  // The weight rule of the detector's algorithm: 0..200 for phase recalculation, otherwise
  // 100 or (anything below) 0.
  static uint8_t WeightFor(int algorithm, int typed);
  void SetWeight(TDetector* detector, int typed) { detector->Weight = WeightFor(detector->Algorithm, typed); }
  // Ctrl+1 / Ctrl+2: every detector to algorithm 0 or 1, ТВП targets dropped, weights by the
  // new rule. Refused when the result would break a limit.
  bool MoveAllToAlgorithm(int algorithm);
  // Every ТВП1 target becomes none (the model has no ТВП call).
  void RetargetCall1();
  // A phase is going: detectors aimed at it lose their target.
  void PhaseDeleted(const TPhase* phase);

  // --- Texts ---
  // The export pre-check's question about gap-search detectors on a cycle's last phase;
  // empty when there are none.
  std::string CycleEndWarning() const;
  // ТВП2 requested without ТВП2 phases; empty otherwise.
  std::string Call2Warning() const;
  // The passport's lines, in order.
  std::vector<std::string> ReportLines() const;
  // "[Нет]", "ТВП1", "ТВП2" or the phase caption.
  std::string TargetCaption(const TDetectorTarget& target) const;

 private:
  int CountOn(int algorithm, const TDetectorTarget& target) const;
  int DistinctTargets(int algorithm) const;
  void ShareWeights(int algorithm, const TDetectorTarget& target);

  const TProject& project_;
  std::vector<std::unique_ptr<TDetector>> detectors_;
  std::array<uint8_t, AdaptiveAlgorithmCount> parameters_{4, 4, 0, 4, 0};
};

inline constexpr std::string_view AdaptiveCall2Text =
    "Для датчиков алгоритма вызова ТВП или фазы выбран вызов ТВП2. Однако, чтобы контроллер мог вызывать ТВП2, в "
    "конфигурации должна быть хотя бы одна фаза ТВП2.";

}  // namespace zrx
