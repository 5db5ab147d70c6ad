/*
 * Owns the scheme's objects in per-trend groups of unique_ptrs and keeps a second, non-owning list
 * of the same pointers as the drawing order. Add puts an object into both lists. Remove,
 * ClearObjects and FollowTrends take objects out of the drawing order before the owning vectors
 * drop them, so drawingOrder_ never points at a freed object. MoveTo changes only positions within
 * groups, while ToFront and ToBack change both lists. Lookups by pointer are linear scans over all
 * groups.
 */
#include "model/Scheme.h"

#include <algorithm>
#include <stdexcept>

namespace zrx {

// Linear scan that returns the first group with this trend, or -1 when no group has it.
int TScheme::GroupOfTrend(const TTrend* trend) const {
  for (size_t g = 0; g < groups_.size(); ++g)
    if (groups_[g].Trend == trend) return static_cast<int>(g);
  return -1;
}

// Both indexes go through at(), so a group or index out of range throws std::out_of_range.
// Negative indexes throw too, because Index turns them into huge sizes.
TqzSchemeObject* TScheme::Object(int group, int index) const {
  return groups_.at(Index(group)).Objects.at(Index(index)).get();
}

// Example: groups for trends A and B, new list B, C. B's group moves with its objects to position
// 0, C gets an empty group, and A's group stays behind in groups_. A trend listed twice gets its
// old group the first time and an empty one the second time, since the first match is erased from
// groups_.
void TScheme::FollowTrends(const std::vector<const TTrend*>& trends) {
  std::vector<TGroup> next;
  next.reserve(trends.size());
  for (const TTrend* trend : trends) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const TGroup& g) { return g.Trend == trend; });
    if (it != groups_.end()) {
      next.push_back(std::move(*it));
      groups_.erase(it);
    } else {
      next.push_back(TGroup{trend, {}});
    }
  }
  // What is left belongs to trends that are gone.
  for (const TGroup& gone : groups_)
    for (const auto& object : gone.Objects) EraseFromDrawing(object.get());
  // The assignment destroys the leftover groups and their objects, which is why their pointers
  // were taken out of drawingOrder_ just above.
  groups_ = std::move(next);
}

int TScheme::DrawingIndex(const TqzSchemeObject* object) const {
  auto it = std::find(drawingOrder_.begin(), drawingOrder_.end(), object);
  return it == drawingOrder_.end() ? -1 : static_cast<int>(it - drawingOrder_.begin());
}

// Scans the groups in order and the objects within each, and the first match wins. A null object
// is answered without scanning.
std::pair<int, int> TScheme::Find(const TqzSchemeObject* object) const {
  if (!object) return {-1, -1};
  for (size_t g = 0; g < groups_.size(); ++g) {
    const auto& objects = groups_[g].Objects;
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].get() == object) return {static_cast<int>(g), static_cast<int>(i)};
  }
  return {-1, -1};
}

int TScheme::GroupOf(const TqzSchemeObject* object) const { return Find(object).first; }

int TScheme::IndexInGroup(const TqzSchemeObject* object) const { return Find(object).second; }

TqzSchemeObject* TScheme::Add(int group, std::unique_ptr<TqzSchemeObject> object) {
  // groups_ is indexed with [] below, which does not check the range, so a bad group is rejected
  // here with std::out_of_range.
  if (group < 0 || group >= GroupCount()) throw std::out_of_range("scheme group");
  // The raw pointer is taken before the move empties `object`. The group owns the object and
  // drawingOrder_ only points at it, so the new object lands on top of the drawing.
  TqzSchemeObject* added = object.get();
  groups_[Index(group)].Objects.push_back(std::move(object));
  drawingOrder_.push_back(added);
  return added;
}

void TScheme::EraseFromDrawing(const TqzSchemeObject* object) {
  auto it = std::find(drawingOrder_.begin(), drawingOrder_.end(), object);
  if (it != drawingOrder_.end()) drawingOrder_.erase(it);
}

// A null object, or one not in this scheme, is ignored.
void TScheme::Remove(const TqzSchemeObject* object) {
  const auto [g, i] = Find(object);
  if (g < 0) return;
  // The object leaves the drawing order first, so that list never holds its pointer after erase
  // destroys it.
  EraseFromDrawing(object);
  auto& objects = groups_[Index(g)].Objects;
  objects.erase(objects.begin() + i);
}

void TScheme::MoveTo(const TqzSchemeObject* object, int group, int index) {
  const auto [g, i] = Find(object);
  // Does nothing for an unknown object or a target group out of range. The target index needs no
  // check, since it is clamped below.
  if (g < 0 || group < 0 || group >= GroupCount()) return;
  auto& from = groups_[Index(g)].Objects;
  std::unique_ptr<TqzSchemeObject> owned = std::move(from[Index(i)]);
  from.erase(from.begin() + i);
  auto& to = groups_[Index(group)].Objects;
  // The clamp is applied after removal. Moving the second of four objects in one group to index 3
  // finds three left and puts it last, and an index of -5 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(to.size()));
  to.insert(to.begin() + index, std::move(owned));
}

void TScheme::ToFront(const TqzSchemeObject* object) {
  const int g = GroupOf(object);
  if (g < 0) return;
  EraseFromDrawing(object);
  // The object is held by a non-const unique_ptr in a group, so casting away const here is well
  // defined.
  drawingOrder_.push_back(const_cast<TqzSchemeObject*>(object));
  // ObjectCount still counts the object itself, which is one past the last index once it is
  // removed, so MoveTo's clamp puts it at the end of its group.
  MoveTo(object, g, ObjectCount(g));
}

void TScheme::ToBack(const TqzSchemeObject* object) {
  const int g = GroupOf(object);
  if (g < 0) return;
  EraseFromDrawing(object);
  drawingOrder_.insert(drawingOrder_.begin(), const_cast<TqzSchemeObject*>(object));
  // Position 0 makes it the group's first object, just as index 0 of the drawing order is drawn
  // first.
  MoveTo(object, g, 0);
}

void TScheme::ClearObjects() {
  // Groups and their trends stay; only the objects go.
  drawingOrder_.clear();
  for (TGroup& g : groups_) g.Objects.clear();
}

void TScheme::Clear() {
  drawingOrder_.clear();
  groups_.clear();
  background_ = {};
}

// Counts are compared first, so the loops below can use the same indexes on the other scheme's
// groups, objects and drawing order.
bool TScheme::SameContent(const TScheme& other) const {
  if (background_ != other.background_ || GroupCount() != other.GroupCount() || TotalCount() != other.TotalCount())
    return false;
  for (int g = 0; g < GroupCount(); ++g) {
    if (ObjectCount(g) != other.ObjectCount(g)) return false;
    for (int i = 0; i < ObjectCount(g); ++i)
      if (!Object(g, i)->Equals(*other.Object(g, i))) return false;
  }
  // The two schemes hold different objects, so their drawing orders are compared by the group and
  // position of each entry rather than by pointer.
  for (size_t k = 0; k < drawingOrder_.size(); ++k) {
    const TqzSchemeObject* mine = drawingOrder_[k];
    const TqzSchemeObject* theirs = other.drawingOrder_[k];
    if (GroupOf(mine) != other.GroupOf(theirs) || IndexInGroup(mine) != other.IndexInGroup(theirs)) return false;
  }
  return true;
}

}  // namespace zrx
