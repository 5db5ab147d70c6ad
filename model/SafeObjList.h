#pragma once
// TSafeObjList: the typed object list of the model. It accepts only instances of its item
// class (or descendants), optionally refuses an object it already holds, and normally owns
// its objects.

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/Errors.h"
#include "model/Object.h"
#include "model/StrFormat.h"

namespace zrx {

// The part of every TSafeObjList that does not depend on the element type, so that lists
// can be assigned from one another and named in error texts.
class TSafeObjListBase : public TObject {
 public:
  std::string ClassName() const override { return "TSafeObjList"; }

  // True exactly when the list does not own its objects (only then may it hold none).
  bool AllowNil() const { return !owns_; }
  bool OwnsObjects() const { return owns_; }
  bool AllowDuplicates() const { return allowDuplicates_; }
  const TClassRef& ItemClass() const { return itemClass_; }

  virtual int Count() const = 0;
  virtual TObject* ObjectAt(int index) const = 0;

 protected:
  TSafeObjListBase(bool owns, TClassRef itemClass) : owns_(owns), itemClass_(std::move(itemClass)) {}
  [[noreturn]] static void IndexError(int index) {
    throw EListError(StrFormat("List index out of bounds (%d)", index));
  }

  bool owns_;
  bool allowDuplicates_ = true;
  TClassRef itemClass_;
};

template <class T>
class TSafeObjList : public TSafeObjListBase {
  static_assert(std::is_base_of_v<TObject, T>, "list items derive from TObject");

 public:
  explicit TSafeObjList(bool ownsObjects = true, TClassRef itemClass = TClassRef::Of<T>())
      : TSafeObjListBase(ownsObjects, std::move(itemClass)) {}
  ~TSafeObjList() override { Clear(); }
  TSafeObjList(const TSafeObjList&) = delete;
  TSafeObjList& operator=(const TSafeObjList&) = delete;

  int Count() const override { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  TObject* ObjectAt(int index) const override { return Items(index); }
  T* Items(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return items_[static_cast<size_t>(index)];
  }
  T* operator[](int index) const { return Items(index); }
  T* First() const { return items_.empty() ? nullptr : items_.front(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back(); }
  int IndexOf(const T* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  bool Contains(const T* object) const { return IndexOf(object) >= 0; }
  void Reserve(int count) { items_.reserve(static_cast<size_t>(std::max(count, 0))); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Whether Add/Insert would take the object. An owning list never holds an object twice,
  // whatever AllowDuplicates says, since it would be freed twice.
  bool Accepts(const T* object) const {
    if (!AcceptsClass(object)) return false;
    if (object && (!allowDuplicates_ || owns_) && Contains(object)) return false;
    return true;
  }

  // Index of the stored object, or -1 when it is refused; a refused object stays the
  // caller's (no exception, as editors simply ignore such a request).
  int Add(T* object) {
    if (!Accepts(object)) return -1;
    items_.push_back(object);
    return Count() - 1;
  }
  // Ownership passes only when the object is accepted; a refused one stays in `object`.
  // A list that does not own its objects refuses owned ones (they would dangle).
  // An object the caller owns cannot be in this owning list already, so only its class is
  // checked (searching for it made filling long lists quadratic).
  template <class U>
  int Add(std::unique_ptr<U>&& object) {
    if (!owns_ || !AcceptsClass(object.get())) return -1;
    items_.push_back(object.release());
    return Count() - 1;
  }
  // Creates an object, adds it and returns it (none when the list refuses its class).
  template <class U, class... Args>
  U* New(Args&&... args) {
    auto object = std::make_unique<U>(std::forward<Args>(args)...);
    U* raw = object.get();
    return Add(std::move(object)) >= 0 ? raw : nullptr;
  }

  bool Insert(int index, T* object) {
    if (index < 0 || index > Count()) IndexError(index);
    if (!Accepts(object)) return false;
    items_.insert(items_.begin() + index, object);
    return true;
  }
  template <class U>
  bool Insert(int index, std::unique_ptr<U>&& object) {
    if (index < 0 || index > Count()) IndexError(index);
    if (!owns_ || !AcceptsClass(object.get())) return false;
    items_.insert(items_.begin() + index, object.release());
    return true;
  }

  // Removes the object at `index` (and frees it when owning).
  void Delete(int index) {
    T* object = Items(index);
    items_.erase(items_.begin() + index);
    Free(object);
  }
  // Removes the first occurrence; returns its former index or -1.
  int Remove(T* object) {
    const int index = IndexOf(object);
    if (index >= 0) Delete(index);
    return index;
  }
  // Removes the object without freeing it; an owning list hands its ownership over.
  std::unique_ptr<T> Extract(T* object) {
    const int index = IndexOf(object);
    if (index < 0) return nullptr;
    items_.erase(items_.begin() + index);
    return owns_ ? std::unique_ptr<T>(object) : nullptr;
  }
  // Frees from the last object to the first; each leaves the list before its destructor
  // runs, so destructors that look at the list never see a dying object.
  void Clear() {
    while (!items_.empty()) {
      T* object = items_.back();
      items_.pop_back();
      Free(object);
    }
  }

  void Move(int from, int to) {
    if (from == to) return;
    T* object = Items(from);
    if (to < 0 || to >= Count()) IndexError(to);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, object);
  }
  void Exchange(int i, int j) {
    Items(i);
    Items(j);
    std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
  }

  // Switching duplicates off drops every later repetition of an object already held
  // (never freeing it: the first occurrence stays).
  void SetAllowDuplicates(bool allow) {
    allowDuplicates_ = allow;
    if (allow) return;
    std::vector<T*> kept;
    for (T* object : items_)
      if (std::find(kept.begin(), kept.end(), object) == kept.end()) kept.push_back(object);
    items_ = std::move(kept);
  }

  // Takes over the flags and item class of another TSafeObjList and refers to its objects.
  // Both lists owning the same objects would free them twice, so after Assign this list
  // never owns what it holds.
  void Assign(const TObject* source) {
    const auto* list = dynamic_cast<const TSafeObjListBase*>(source);
    if (!list)
      throw EConvertError(StrFormat("Cannot assign a %s to a %s", source ? source->ClassName().c_str() : "nil",
                                    ClassName().c_str()));
    if (list == this) return;
    Clear();
    owns_ = false;
    allowDuplicates_ = list->AllowDuplicates();
    itemClass_ = list->ItemClass();
    for (int i = 0; i < list->Count(); ++i) {
      TObject* object = list->ObjectAt(i);
      T* typed = dynamic_cast<T*>(object);
      if (typed || !object) Add(typed);
    }
  }

 private:
  bool AcceptsClass(const T* object) const {
    if (!object) return AllowNil();
    return itemClass_.IsInstance && itemClass_.IsInstance(object);
  }
  void Free(T* object) {
    if (owns_) delete object;
  }

  std::vector<T*> items_;
};

}  // namespace zrx
