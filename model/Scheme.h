#pragma once
// The scheme of the intersection as the project holds it: the plan picture in its own bytes
// and the objects drawn over it, grouped by listed trend in the order of the trend list, with
// a drawing order of their own (index 0 is drawn first, at the back).
//
// The project keeps the groups in step with its directions: a new direction gets empty
// groups at its place, a deleted one takes its objects with it.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/SchemeObjects.h"

namespace zrx {

class TTrend;

// How the plan picture's bytes were recognised. Unknown bytes are kept and written back.
enum class TSchemeBackgroundKind { None, Emf, Wmf, Gif, Bmp, Jpeg, Png, Unknown };

struct TSchemeBackground {
  std::vector<uint8_t> Bytes;
  TSchemeBackgroundKind Kind = TSchemeBackgroundKind::None;

  bool Empty() const { return Bytes.empty(); }
  bool operator==(const TSchemeBackground&) const = default;
};

class TScheme {
 public:
  TScheme() = default;
  TScheme(const TScheme&) = delete;
  TScheme& operator=(const TScheme&) = delete;

  // --- The plan picture ---
  const TSchemeBackground& Background() const { return background_; }
  void SetBackground(TSchemeBackground background) { background_ = std::move(background); }
  void ClearBackground() { background_ = {}; }

  // --- Groups: one per listed trend, in trend order ---
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  const TTrend* GroupTrend(int group) const { return groups_.at(Index(group)).Trend; }
  int GroupOfTrend(const TTrend* trend) const;
  int ObjectCount(int group) const { return static_cast<int>(groups_.at(Index(group)).Objects.size()); }
  TqzSchemeObject* Object(int group, int index) const;
  // Follows the project's trend list: groups of trends no longer listed go with their
  // objects, new trends get empty groups, and the groups take the list's order.
  void FollowTrends(const std::vector<const TTrend*>& trends);

  // --- Objects ---
  int TotalCount() const { return static_cast<int>(drawingOrder_.size()); }
  bool HasObjects() const { return !drawingOrder_.empty(); }
  // Index 0 is drawn first (at the back).
  const std::vector<TqzSchemeObject*>& DrawingOrder() const { return drawingOrder_; }
  int DrawingIndex(const TqzSchemeObject* object) const;
  // -1 when the object is not in the scheme.
  int GroupOf(const TqzSchemeObject* object) const;
  int IndexInGroup(const TqzSchemeObject* object) const;

  // Appends the object as the group's last one and on top of the drawing.
  TqzSchemeObject* Add(int group, std::unique_ptr<TqzSchemeObject> object);
  template <typename T>
  T* Add(int group) {
    return static_cast<T*>(Add(group, std::make_unique<T>()));
  }
  void Remove(const TqzSchemeObject* object);
  // Moves an object within or across groups (the tree's drag and drop); the drawing order
  // stays. `index` is clamped to the group's size after the object left its old place.
  void MoveTo(const TqzSchemeObject* object, int group, int index);
  // The drawing order's top or back; the object also becomes the last or first of its group.
  void ToFront(const TqzSchemeObject* object);
  void ToBack(const TqzSchemeObject* object);
  void ClearObjects();

  // Objects, background and groups.
  void Clear();

  // Same groups, objects (in group and drawing order) and background.
  bool SameContent(const TScheme& other) const;

 private:
  struct TGroup {
    const TTrend* Trend = nullptr;
    std::vector<std::unique_ptr<TqzSchemeObject>> Objects;
  };
  static size_t Index(int i) { return static_cast<size_t>(i); }
  // Group and position of an object, {-1, -1} when not here.
  std::pair<int, int> Find(const TqzSchemeObject* object) const;
  void EraseFromDrawing(const TqzSchemeObject* object);

  TSchemeBackground background_;
  std::vector<TGroup> groups_;
  std::vector<TqzSchemeObject*> drawingOrder_;
};

}  // namespace zrx
