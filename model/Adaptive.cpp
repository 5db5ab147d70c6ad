/*
 * Implements the adaptive detector list: the fixed table of per-algorithm properties, target
 * numbering, weight sharing, queries, limit checks, edits and the texts built from the project.
 * Detectors are owned through unique_ptr, so a TDetector* handed out stays valid while other
 * detectors are added or erased, until that detector itself is removed. Edits check the limits
 * through CountOn, DistinctTargets and TargetMayTake before they change anything. After changing a
 * group they call ShareWeights, which acts only for the recalculation algorithm. The text methods
 * read phases, options and work cycles from the project held by reference.
 */
#include "model/Adaptive.h"

#include <algorithm>
#include <set>

#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/Project.h"
#include "model/ScriptLiteral.h"
#include "model/StrFormat.h"

namespace zrx {

const std::array<TAdaptiveAlgorithm, AdaptiveAlgorithmCount>& AdaptiveAlgorithms() {
  // A function-local static built once. Field order follows TAdaptiveAlgorithm: name, parameter
  // label, hint, enabled, min, max, default, phase limit, report label. The defaults 4, 4, 0, 4, 0
  // equal the initial parameters_, so a fresh list is IsDefault. The call algorithm's phase limit
  // is 2; the others allow 14.
  static const std::array<TAdaptiveAlgorithm, AdaptiveAlgorithmCount> table{{
      {AdaptiveAlgorithmNames[0], "T.экипажное", "", true, 1, 255, 4, 14, "T<sub>экипажное</sub>"},
      {AdaptiveAlgorithmNames[1], "T.экипажное", "", true, 1, 255, 4, 14, "T<sub>экипажное</sub>"},
      {AdaptiveAlgorithmNames[2], "Задержка вызова", "Задержка вызова для накопления очереди", true, 0, 255, 0, 2,
       "Задержка вызова"},
      {AdaptiveAlgorithmNames[3], "Т фазы", "", false, 0, 255, 4, 14, "T<sub>фазы</sub>"},
      {AdaptiveAlgorithmNames[4], "", "", false, 0, 0, 0, 14, "T<sub>экипажное</sub>"},
  }};
  return table;
}

int TDetectorTarget::Number() const {
  switch (Kind) {
    case TTargetKind::None: return -1;
    // ТВП1 sorts as 0, ahead of any phase numbered 1 or more, and ТВП2 as 32, after phases up to
    // 31, so Groups lists none, ТВП1, phases, ТВП2.
    case TTargetKind::Call1: return 0;
    case TTargetKind::Call2: return 32;
    case TTargetKind::Phase: return Phase ? Phase->Number() : -1;
  }
  return -1;
}

// Rounds half to even. Count 3: q=33, r=1, 2r<3, giving 33. Count 6: q=16, r=4, 8>6, giving 17.
// Count 8: q=12, r=4, 8==8 and q is even, giving 12. Counts of 0, 1 or negative give the default
// weight.
uint8_t SharedWeight(int count) {
  if (count <= 1) return DefaultDetectorWeight;
  const int q = 100 / count, r = 100 % count;
  const bool up = 2 * r > count || (2 * r == count && q % 2 == 1);
  return static_cast<uint8_t>(up ? q + 1 : q);
}

// --- The list ---

int TAdaptive::IndexOf(const TDetector* detector) const {
  for (size_t i = 0; i < detectors_.size(); ++i)
    if (detectors_[i].get() == detector) return static_cast<int>(i);
  return -1;
}

bool TAdaptive::IsDefault() const {
  if (!detectors_.empty()) return false;
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a)
    if (Parameter(a) != AdaptiveAlgorithms()[static_cast<size_t>(a)].Default) return false;
  return true;
}

void TAdaptive::Clear() {
  detectors_.clear();
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a)
    SetParameter(a, static_cast<uint8_t>(AdaptiveAlgorithms()[static_cast<size_t>(a)].Default));
}

TDetector* TAdaptive::Append(TDetector detector) {
  // Checks only the count, not the per-phase or per-algorithm limits, so a file can load a list
  // that BrokenLimit then reports.
  if (Count() >= MaxDetectors) return nullptr;
  detectors_.push_back(std::make_unique<TDetector>(std::move(detector)));
  return detectors_.back().get();
}

// --- Queries ---

bool TAdaptive::HasUsableDetectors() const {
  return std::any_of(detectors_.begin(), detectors_.end(), [](const auto& d) { return !d->Target.IsNone(); });
}

bool TAdaptive::PhaseMayBeDeleted(const TPhase* phase) const {
  return std::none_of(detectors_.begin(), detectors_.end(), [&](const auto& d) { return d->Target.Phase == phase; });
}

bool TAdaptive::UsesCall1() const {
  return std::any_of(detectors_.begin(), detectors_.end(), [](const auto& d) {
    return d->Algorithm == CallAlgorithm && d->Target.Kind == TTargetKind::Call1;
  });
}

bool TAdaptive::UsesCall2() const {
  return std::any_of(detectors_.begin(), detectors_.end(), [](const auto& d) {
    return d->Algorithm == CallAlgorithm && d->Target.Kind == TTargetKind::Call2;
  });
}

bool TAdaptive::AlgorithmHasDetectors(int algorithm) const {
  return std::any_of(detectors_.begin(), detectors_.end(), [&](const auto& d) { return d->Algorithm == algorithm; });
}

int TAdaptive::SmallestFreeNumber() const {
  // Sized so the index equals the input number; slot 0 stays unused, and numbers outside 1..128
  // (such as 0 from a file) are ignored.
  std::array<bool, MaxDetectorNumber + 1> used{};
  for (const auto& d : detectors_)
    if (d->Number >= 1 && d->Number <= MaxDetectorNumber) used[static_cast<size_t>(d->Number)] = true;
  for (int n = 1; n <= MaxDetectorNumber; ++n)
    if (!used[static_cast<size_t>(n)]) return n;
  return 0;
}

// The detector itself is skipped by pointer; two detectors both numbered 0 count as repeats.
bool TAdaptive::NumberRepeats(const TDetector* detector) const {
  return std::any_of(detectors_.begin(), detectors_.end(), [&](const auto& d) {
    return d.get() != detector && d->Number == detector->Number;
  });
}

// Groups appear in order of first appearance, and stable_sort keeps that order among equal target
// numbers. Detectors inside a group stay in list order.
std::vector<TDetectorGroup> TAdaptive::Groups(int algorithm) const {
  std::vector<TDetectorGroup> groups;
  for (const auto& d : detectors_) {
    if (d->Algorithm != algorithm) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.Target == d->Target; });
    if (it == groups.end()) {
      groups.push_back({d->Target, {}});
      it = groups.end() - 1;
    }
    it->Detectors.push_back(d.get());
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.Target.Number() < b.Target.Number(); });
  return groups;
}

int TAdaptive::CountOn(int algorithm, const TDetectorTarget& target) const {
  return static_cast<int>(std::count_if(detectors_.begin(), detectors_.end(), [&](const auto& d) {
    return d->Algorithm == algorithm && d->Target == target;
  }));
}

int TAdaptive::DistinctTargets(int algorithm) const {
  int n = 0;
  for (const auto& g : Groups(algorithm))
    if (!g.Target.IsNone()) ++n;
  return n;
}

// Checks each algorithm in order 0..4. It tests every non-none group against 22 detectors, then
// the count of distinct targets against the algorithm's phase limit. The none group has no size
// limit.
std::optional<int> TAdaptive::BrokenLimit() const {
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a) {
    const auto groups = Groups(a);
    int targets = 0;
    for (const auto& g : groups) {
      if (g.Target.IsNone()) continue;
      ++targets;
      if (static_cast<int>(g.Detectors.size()) > MaxDetectorsPerPhase) return a;
    }
    if (targets > AdaptiveAlgorithms()[static_cast<size_t>(a)].PhaseLimit) return a;
  }
  return std::nullopt;
}

// --- Limits ---

bool TAdaptive::TargetMayTake(int algorithm, const TDetectorTarget& target, int count) const {
  // A target not yet used needs a free place among the algorithm's targets. For the call
  // algorithm, with ТВП1 and phase 3 in use, phase 5 is refused, while ТВП1 still accepts
  // detectors up to 22.
  if (target.IsNone()) return true;
  const int on = CountOn(algorithm, target);
  if (on == 0 && DistinctTargets(algorithm) >= AdaptiveAlgorithms()[static_cast<size_t>(algorithm)].PhaseLimit)
    return false;
  return on + count <= MaxDetectorsPerPhase;
}

// The current target is added explicitly because a full group of 22 would fail its own
// TargetMayTake check, yet it must stay selectable.
std::vector<TPhase*> TAdaptive::PhaseChoices(int algorithm, const TDetectorTarget& current) const {
  std::vector<TPhase*> out;
  for (int n = 1; n <= TPhaseStg::MaxPhaseNumber; ++n) {
    TPhase* phase = project_.Phases().PhaseByNumber(n);
    if (!phase) continue;
    const auto target = TDetectorTarget::Of(phase);
    if (target == current || TargetMayTake(algorithm, target)) out.push_back(phase);
  }
  return out;
}

// --- Editing ---

void TAdaptive::ShareWeights(int algorithm, const TDetectorTarget& target) {
  // Every detector of the group gets the same weight, none group included. Three detectors get 33
  // each. When the group is empty, nothing is touched.
  if (algorithm != RecalcAlgorithm) return;
  const uint8_t weight = SharedWeight(CountOn(algorithm, target));
  for (auto& d : detectors_)
    if (d->Algorithm == algorithm && d->Target == target) d->Weight = weight;
}

// Below 128 detectors at most 127 numbers are taken, so SmallestFreeNumber always finds one in
// 1..128 here.
TDetector* TAdaptive::Add(int algorithm, const TDetectorTarget& target) {
  if (algorithm < 0 || algorithm >= AdaptiveAlgorithmCount || Count() >= MaxDetectors) return nullptr;
  TDetector d;
  d.Algorithm = static_cast<uint8_t>(algorithm);
  d.Number = SmallestFreeNumber();
  // A full group leaves the new detector without target rather than break a limit.
  d.Target = TargetMayTake(algorithm, target) ? target : TDetectorTarget::None();
  // Cannot be null: Append repeats the count check already passed above.
  TDetector* added = Append(std::move(d));
  ShareWeights(algorithm, added->Target);
  return added;
}

void TAdaptive::Delete(const TDetector* detector) {
  const int i = IndexOf(detector);
  if (i < 0) return;
  // Copied before the erase, because erasing destroys the detector that `detector` points to.
  const int algorithm = detector->Algorithm;
  const TDetectorTarget target = detector->Target;
  detectors_.erase(detectors_.begin() + i);
  ShareWeights(algorithm, target);
}

void TAdaptive::DeleteGroup(int algorithm, const TDetectorTarget& target) {
  std::erase_if(detectors_, [&](const auto& d) { return d->Algorithm == algorithm && d->Target == target; });
}

bool TAdaptive::SetTarget(TDetector* detector, const TDetectorTarget& target) {
  if (detector->Target == target) return true;
  // Because all call detectors share a single target, only the size of that one group is checked,
  // and the phase limit cannot be exceeded. The call algorithm is not the recalculation one, so no
  // weights are shared.
  if (detector->Algorithm == CallAlgorithm) {
    // All call detectors share one target; the group they leave no longer counts.
    const int n = static_cast<int>(std::count_if(detectors_.begin(), detectors_.end(),
                                                 [](const auto& d) { return d->Algorithm == CallAlgorithm; }));
    if (!target.IsNone() && n > MaxDetectorsPerPhase) return false;
    for (auto& d : detectors_)
      if (d->Algorithm == CallAlgorithm) d->Target = target;
    return true;
  }
  return Drop(detector, target);
}

// Both groups are re-shared. Four recalculation detectors at 25, with one dropped onto a group of
// one, leave 33 on the three that remain and 50 on each of the two.
bool TAdaptive::Drop(TDetector* detector, const TDetectorTarget& target) {
  if (detector->Target == target) return true;
  if (!TargetMayTake(detector->Algorithm, target)) return false;
  const TDetectorTarget from = detector->Target;
  detector->Target = target;
  ShareWeights(detector->Algorithm, from);
  ShareWeights(detector->Algorithm, target);
  return true;
}

bool TAdaptive::MoveGroup(int algorithm, const TDetectorTarget& from, const TDetectorTarget& to) {
  if (from == to) return true;
  const int n = CountOn(algorithm, from);
  // An empty source group is refused.
  if (n == 0) return false;
  if (!to.IsNone()) {
    const int on = CountOn(algorithm, to);
    // The group leaving `from` frees its place among the algorithm's targets.
    const int targets = DistinctTargets(algorithm) - (from.IsNone() ? 0 : 1);
    if (on == 0 && targets >= AdaptiveAlgorithms()[static_cast<size_t>(algorithm)].PhaseLimit) return false;
    if (on + n > MaxDetectorsPerPhase) return false;
  }
  for (auto& d : detectors_)
    if (d->Algorithm == algorithm && d->Target == from) d->Target = to;
  // Moving onto an existing group merges the two, so the merged group is re-shared; the source
  // group is now empty.
  ShareWeights(algorithm, to);
  return true;
}

// When the comment is empty, it takes the first comment found in list order on another detector
// with the same number.
void TAdaptive::SetNumber(TDetector* detector, int number) {
  detector->Number = std::clamp(number, 1, MaxDetectorNumber);
  if (!detector->Comment.empty()) return;
  for (const auto& d : detectors_)
    if (d.get() != detector && d->Number == detector->Number && !d->Comment.empty()) {
      detector->Comment = d->Comment;
      return;
    }
}

// For recalculation, 250 becomes 200 and -5 becomes 0. For other algorithms, 150 becomes 100 and
// 99 becomes 0.
uint8_t TAdaptive::WeightFor(int algorithm, int typed) {
  if (algorithm == RecalcAlgorithm) return static_cast<uint8_t>(std::clamp(typed, 0, 200));
  return typed >= 100 ? 100 : 0;
}

// Detectors of every algorithm merge into the chosen one, so the limits are checked on the targets
// they would have afterwards (ТВП targets become none) before anything changes. Weights follow the
// non-recalculation rule, so a recalculation weight of 50 becomes 0.
bool TAdaptive::MoveAllToAlgorithm(int algorithm) {
  if (algorithm != 0 && algorithm != 1) return false;
  const auto targetAfter = [](const TDetector& d) {
    return d.Target.Kind == TTargetKind::Phase ? d.Target : TDetectorTarget::None();
  };
  std::vector<std::pair<TDetectorTarget, int>> counts;
  for (const auto& d : detectors_) {
    const TDetectorTarget t = targetAfter(*d);
    if (t.IsNone()) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == t; });
    if (it == counts.end()) counts.push_back({t, 1});
    else ++it->second;
  }
  if (static_cast<int>(counts.size()) > AdaptiveAlgorithms()[static_cast<size_t>(algorithm)].PhaseLimit) return false;
  for (const auto& c : counts)
    if (c.second > MaxDetectorsPerPhase) return false;
  for (auto& d : detectors_) {
    d->Target = targetAfter(*d);
    d->Algorithm = static_cast<uint8_t>(algorithm);
    d->Weight = WeightFor(algorithm, d->Weight);
  }
  return true;
}

void TAdaptive::RetargetCall1() {
  for (auto& d : detectors_)
    if (d->Target.Kind == TTargetKind::Call1) d->Target = TDetectorTarget::None();
}

// Targets are matched by phase pointer, so renumbering never matters here.
void TAdaptive::PhaseDeleted(const TPhase* phase) {
  for (auto& d : detectors_)
    if (d->Target.Phase == phase) d->Target = TDetectorTarget::None();
}

// --- Texts ---

std::string TAdaptive::TargetCaption(const TDetectorTarget& target) const {
  switch (target.Kind) {
    case TTargetKind::None: return "[Нет]";
    case TTargetKind::Call1: return "ТВП1";
    case TTargetKind::Call2: return "ТВП2";
    case TTargetKind::Phase: break;
  }
  // A phase that belongs to a ТВП list is captioned as that call rather than by its number.
  const uint8_t list = target.Phase->Owner() ? target.Phase->Owner()->ListKind() : uint8_t{plMain};
  if (list == plCall1) return "ТВП1";
  if (list == plCall2) return "ТВП2";
  return StrFormat("Ф%d", target.Phase->Number());
}

std::string TAdaptive::CycleEndWarning() const {
  std::set<const TPhase*> lastPhases;
  const TPhaseList& main = project_.Phases().MainPhases();
  // With the extended year plan, each non-empty work cycle contributes its last phase; otherwise
  // only the last main phase counts.
  if (project_.HasOption(poExtendedYearPlan)) {
    for (const TProgram* program : project_.WorkCycles())
      if (program->Count() > 0) lastPhases.insert(program->Item(program->Count() - 1)->Phase());
  } else if (main.Count() > 0) {
    lastPhases.insert(main[main.Count() - 1]);
  }
  std::string text;
  std::set<int> listed;
  for (const auto& d : detectors_) {
    // Only algorithm 1 is examined. Each phase number is listed once, so the text reads like "3,
    // 7, " followed by the question.
    if (d->Algorithm != 1 || d->Target.Kind != TTargetKind::Phase || !lastPhases.count(d->Target.Phase)) continue;
    if (!listed.insert(d->Target.Phase->Number()).second) continue;
    text += StrFormat("%d, ", d->Target.Phase->Number());
  }
  if (text.empty()) return {};
  return "Датчики для фазы " + text +
         "указанные для поиска разрывов с сохранением цикла, работать не будут.\r\n"
         "Всё равно продолжить создание конфигурации?";
}

std::string TAdaptive::Call2Warning() const {
  const TPhaseList& call2 = project_.Phases().Call2Phases();
  bool call2Phases = false;
  // Only call-2 phases numbered 1..MaxPhaseNumber count as present.
  for (const TPhase* p : call2)
    if (p->Number() >= 1 && p->Number() <= TPhaseStg::MaxPhaseNumber) call2Phases = true;
  return !call2Phases && UsesCall2() ? std::string(AdaptiveCall2Text) : std::string();
}

std::vector<std::string> TAdaptive::ReportLines() const {
  std::vector<std::string> lines;
  if (project_.HasOption(poAdaptive)) lines.emplace_back("IsAdaptiveControl = true;");
  std::string algorithms;
  // Each algorithm emits its parameter line, one line per detector, then its algorithm line. Index
  // 0 yields Alg1param1 and Algorithm_0.
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a) {
    const auto& alg = AdaptiveAlgorithms()[static_cast<size_t>(a)];
    const std::string param = StrFormat("Alg%dparam1", a + 1);
    // The fifth algorithm always reports 0, whatever its stored parameter.
    const int value = a == 4 ? 0 : Parameter(a);
    lines.push_back(StrFormat("%s = new AlgParam('%s','%d с');", param.c_str(), std::string(alg.ReportLabel).c_str(),
                              value));
    std::string names;
    for (size_t i = 0; i < detectors_.size(); ++i) {
      const TDetector& d = *detectors_[i];
      if (d.Algorithm != a) continue;
      // The suffix is the position in the whole list, so names stay unique across algorithms.
      const std::string name = StrFormat("detector_%d", static_cast<int>(i));
      lines.push_back(StrFormat("%s = new Detector(%d,%d,%d,'%s');", name.c_str(), d.Number, d.Target.Number(),
                                d.Weight, ScriptLiteral(d.Comment).c_str()));
      names += (names.empty() ? "" : ",") + name;
    }
    const std::string algName = StrFormat("Algorithm_%d", a);
    lines.push_back(StrFormat("%s = new AdaptiveAlgorithm(%d,'%s',[%s],[%s]);", algName.c_str(), a,
                              std::string(alg.Name).c_str(), param.c_str(), names.c_str()));
    algorithms += (algorithms.empty() ? "" : ",") + algName;
  }
  lines.push_back(StrFormat("AdaptiveAlgs = new AdaptiveAlgorithms([%s]);", algorithms.c_str()));
  return lines;
}

}  // namespace zrx
