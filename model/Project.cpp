/*
 * Builds, resets and tears down a project, and keeps its parts in step when options, directions or
 * controllers change. The constructor wires the phase storage to the work cycles and the adaptive
 * settings, then starts from Clear(). Adding or deleting a direction notifies, in turn, the
 * phases, the LED-light switches, the scheme and the outside views. Trend indices count only
 * listed trends, direction by direction in list order, and TrendByIndex and TrendIndex use the
 * same counting.
 */
#include "model/Project.h"

#include "model/Cp1251.h"
#include "model/StrFormat.h"
#include "model/Text.h"
#include "model/WorkCycleOps.h"

namespace zrx {

TProject::TProject() {
  // The link gives the phase storage the number of work cycles, a way to take a phase out of every
  // cycle, and a hook run after the main phases change.
  phaseStg_.SetWorkCycleLink({[this] { return workCycles_.Count(); },
                              [this](TPhase& phase) { RemovePhaseFromCycles(workCycles_, phase); },
                              // The reserve cycle runs exactly the main phases in order.
                              [this] {
                                if (HasOption(poExtendedYearPlan)) SyncReserve(*this);
                              }});
  // Detectors point at phases, so the adaptive settings drop a phase as it is destroyed.
  phaseStg_.OnPhaseDestroyed = [this](const TPhase* phase) { adaptive_.PhaseDeleted(phase); };
  Clear();
}

TProject::~TProject() {
  // Phases refer to trends and outputs look for directions: phases, directions, controllers.
  phaseStg_.OnPhaseDestroyed = nullptr;
  // The callback is cleared first, so clearing the phases here does not report to the adaptive
  // settings.
  phaseStg_.Clear();
  trendGroups_.Clear();
  controllers_.Clear();
}

void TProject::Clear() {
  // Adaptive settings are cleared before the phases their detectors point at.
  adaptive_.Clear();
  phaseStg_.Clear();
  dmqSettings_.ClearBlocks();
  dmqSettings_.SetBlockSize(DefaultDmqBlockSize);
  dmqSettings_.ResetValues();
  scheme_.Clear();
  ledLight_.Clear();
  plans_.Reset();
  workCycles_.List().Clear();
  trendGroups_.Clear();
  controllers_.Clear();
  projectName_ = std::string(DefaultProjectName);
  options_ = DefaultProjectOptions;
  allRedDuration_ = DefaultAllRedDuration;
  systemID_ = DefaultSystemID;
  modified_ = false;
  // The phases are reset last, once directions and controllers are empty.
  phaseStg_.Reset();
}

void TProject::SetProjectOptions(uint16_t options) {
  // Only a change of the quick-call bit rebuilds the phases: 0x0010 to 0x0014 XORs to 0x0004,
  // which is poQuickCall; toggling any other bit does not rebuild them.
  const bool quickCallChanged = ((options ^ options_) & poQuickCall) != 0;
  options_ = options;
  if (quickCallChanged) phaseStg_.Changed();
}

void TProject::SetAllRedDuration(uint8_t seconds) {
  // An unchanged value returns early and leaves the phases as they are.
  if (seconds == allRedDuration_) return;
  allRedDuration_ = seconds;
  phaseStg_.Changed();
}

void TProject::SetProjectName(const std::string& name) { projectName_ = Utf8Left(name, MaxProjectNameLength); }

void TProject::SetOption(TProjectOption option, bool on) {
  // Goes through SetProjectOptions, so toggling quick call still rebuilds the phases.
  SetProjectOptions(on ? static_cast<uint16_t>(options_ | option) : static_cast<uint16_t>(options_ & ~option));
}

// --- Directions ---

int TProject::AddTrendGroup(int kind, bool bindOutputs) {
  auto created = CreateDirectionForTrendKind(kind);
  TTrendGroup* group = created.get();
  // Counted before the add: with directions of 2 and 3 listed trends, the new direction's first
  // trend gets index 5.
  const int firstTrend = TrendCount();
  group->project_ = this;
  trendGroups_.Add(std::move(created));
  if (bindOutputs) AutoBindOutputs(*group);
  TrendGroupAdded(*group);
  return firstTrend;
}

void TProject::DeleteTrendGroup(int trendIndex) {
  if (TTrend* trend = TrendByIndex(trendIndex)) DeleteTrendGroup(trend->Group());
}

void TProject::DeleteTrendGroup(TTrendGroup* group) {
  if (!group || !trendGroups_.Contains(group)) return;
  // The phases are recomputed once the direction is gone, not while it still exists.
  phaseStg_.BeginUpdate();
  TrendGroupDeleting(*group);
  // Every slot's output is unbound before the direction is removed and freed.
  for (int slot = 0; slot < SlotCount; ++slot) group->Unbind(group->Output(slot));
  trendGroups_.Remove(group);
  // Labels take the names the remaining directions have now.
  FollowTrendsInScheme();
  phaseStg_.EndUpdate();
}

void TProject::TrendGroupAdded(TTrendGroup& group) {
  phaseStg_.TrendGroupChanged(group, true);
  ledLight_.AddMissing(trendGroups_);
  FollowTrendsInScheme();
  if (OnTrendGroupAdded) OnTrendGroupAdded(group);
}

void TProject::TrendGroupDeleting(TTrendGroup& group) {
  if (OnTrendGroupDeleting) OnTrendGroupDeleting(group);
  ledLight_.Remove(&group);
  phaseStg_.TrendGroupChanged(group, false);
}

void TProject::FollowTrendsInScheme() {
  std::vector<const TTrend*> trends;
  for (const TTrendGroup* g : trendGroups_)
    for (int t = 0; t < g->TrendCount(); ++t) trends.push_back(g->ListedTrend(t));
  scheme_.FollowTrends(trends);
  for (int g = 0; g < scheme_.GroupCount(); ++g) {
    std::string name;
    for (int i = 0; i < scheme_.ObjectCount(g); ++i) {
      auto* label = dynamic_cast<TqzTrendLabel*>(scheme_.Object(g, i));
      if (!label) continue;
      // The text is made once per scheme group, converted to CP1251 and cut to MaxTextBytes bytes;
      // every label in that group gets the same text.
      if (name.empty())
        name = Utf8ToCp1251(TrendName(*scheme_.GroupTrend(g))).bytes.substr(0, TqzTrendLabel::MaxTextBytes);
      label->Text = name;
    }
  }
  if (OnSchemeGroupsChanged) OnSchemeGroupsChanged();
}

void TProject::TransitionsChanged() { phaseStg_.Changed(); }

int TProject::TrendCount() const {
  int n = 0;
  for (const TTrendGroup* g : trendGroups_) n += g->TrendCount();
  return n;
}

TTrend* TProject::TrendByIndex(int index) const {
  if (index < 0) return nullptr;
  for (const TTrendGroup* g : trendGroups_) {
    const int n = g->TrendCount();
    if (index < n) return g->ListedTrend(index);
    // Index 3 over directions of 2 and 3 trends skips the first (3 − 2 = 1) and returns the second
    // one's trend 1.
    index -= n;
  }
  return nullptr;
}

int TProject::TrendIndex(const TTrend* trend) const {
  int index = 0;
  for (const TTrendGroup* g : trendGroups_)
    for (const TTrend* t : g->Trends()) {
      // Unlisted trends are skipped, matching TrendByIndex, which reads only listed trends.
      if (!t->Listed()) continue;
      if (t == trend) return index;
      ++index;
    }
  return -1;
}

std::string TProject::TrendName(const TTrend& trend) const {
  std::string name = Trim(trend.Name());
  if (!name.empty()) return name;
  // An unnamed trend of the first direction gets "1" followed by its kind suffix.
  return StrFormat("%d%s", GroupIndex(trend.Group()) + 1, std::string(trend.KindInfo().Suffix).c_str());
}

std::string TProject::GroupName(const TTrendGroup& group) const {
  const TTrend* first = group.FirstTrend();
  const std::string suffix = first ? std::string(first->KindInfo().Suffix) : std::string();
  return StrFormat("%d%s", GroupIndex(&group) + 1, suffix.c_str());
}

bool TProject::CanAddTrendGroup() const {
  if (controllers_.Empty()) return true;
  if (trendGroups_.Count() >= MaxTrendGroups) return false;
  for (const TController* c : controllers_)
    for (const TControllerOutput* out : c->Outputs())
      if (!out->Group()) return true;
  return false;
}

// --- Controllers ---

bool TProject::CanAddController(const TZRXModel& model) const {
  const TController* first = FirstController();
  if (!first) return true;
  // Both models must share a family and carry mfCascade, and there must be fewer than three
  // controllers.
  return model.Family == first->Model().Family && model.HasFlag(mfCascade) && first->Model().HasFlag(mfCascade) &&
         controllers_.Count() < MaxControllers;
}

TController* TProject::AddController(const TZRXModel& model) {
  TController* controller = controllers_.New<TController>(model);
  controller->project_ = this;
  return controller;
}

void TProject::DeleteController(int index) {
  if (index < 0 || index >= controllers_.Count()) return;
  if (controllers_[index]->CascadeMode()) {
    // A cascade only shrinks from its end.
    UndoCascade();
    index = controllers_.Count() - 1;
  }
  // The DMQ settings forget the controller before it is freed.
  dmqSettings_.ForgetController(*controllers_[index]);
  controllers_.Delete(index);
}

}  // namespace zrx
