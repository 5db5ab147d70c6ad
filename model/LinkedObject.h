#pragma once
// TLinkedObject / TLinkedObjItem: an owning list of small fixed-size data items (a time of
// day, a weekday, a date, ...), each of which may point at another linked object and keeps
// that object's use count. Day, week and year plans, work cycles and the sound device's
// plans are built on this pair.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <array>
#include <vector>

#include "model/Object.h"
#include "model/SafeObjList.h"

namespace zrx {

class TLinkedObject;

class TLinkedObjItem : public TObject {
 public:
  // Bytes of data an item of this class holds; descendants hide it with their own size.
  static constexpr size_t DataSize() { return 4; }

  // Copies DataSize() bytes from `data` (zeros when none) and takes a use of `link`.
  TLinkedObjItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}
  ~TLinkedObjItem() override;
  TLinkedObjItem(const TLinkedObjItem&) = delete;
  TLinkedObjItem& operator=(const TLinkedObjItem&) = delete;

  TLinkedObject* Link() const { return link_; }
  // Moves the use from the old link to the new one.
  void SetLink(TLinkedObject* link);

  // The largest data an item class may hold.
  static constexpr size_t MaxDataSize = 8;

  size_t Size() const { return size_; }
  const uint8_t* Data() const { return data_.data(); }
  void GetData(void* dest) const { std::memcpy(dest, data_.data(), size_); }
  void SetData(const void* source) { std::memcpy(data_.data(), source, size_); }

  // Typed access to the buffer; V must fit into it.
  template <class V>
  V Value() const {
    static_assert(std::is_trivially_copyable_v<V>);
    CheckFits(sizeof(V));
    V v{};
    std::memcpy(&v, data_.data(), sizeof(V));
    return v;
  }
  template <class V>
  void SetValue(const V& v) {
    static_assert(std::is_trivially_copyable_v<V>);
    CheckFits(sizeof(V));
    std::memcpy(data_.data(), &v, sizeof(V));
  }

  // Copies what an item holds besides data and link (descendants add their fields);
  // used when a linked object is assigned from another.
  virtual void CopyFrom(const TLinkedObjItem& source);

 protected:
  // For descendants: `dataSize` is the descendant's DataSize().
  TLinkedObjItem(size_t dataSize, const void* data, TLinkedObject* link);

 private:
  void CheckFits(size_t size) const;

  // Held inline: plans hold tens of thousands of items, and a heap block each made loading slow.
  std::array<uint8_t, MaxDataSize> data_{};
  uint8_t size_ = 0;
  TLinkedObject* link_ = nullptr;
};

// A class reference for items: its class test, data size and virtual constructor.
struct TLinkedItemClass {
  TClassRef Class;
  size_t DataSize = 0;
  std::unique_ptr<TLinkedObjItem> (*Create)(const void* data, TLinkedObject* link) = nullptr;

  template <class C>
  static TLinkedItemClass Of() {
    static_assert(std::is_base_of_v<TLinkedObjItem, C>);
    return {TClassRef::Of<C>(), C::DataSize(),
            [](const void* data, TLinkedObject* link) -> std::unique_ptr<TLinkedObjItem> {
              return std::make_unique<C>(data, link);
            }};
  }
};

class TLinkedObject : public TObject {
 public:
  // Without an item class the object has no item list: Count is 0 and item operations do nothing.
  explicit TLinkedObject(std::string name = {}, std::optional<TLinkedItemClass> itemClass = std::nullopt);
  ~TLinkedObject() override;
  TLinkedObject(const TLinkedObject&) = delete;
  TLinkedObject& operator=(const TLinkedObject&) = delete;

  // Number of items elsewhere that point at this object.
  int RefCount() const { return refCount_; }
  void IncRef() { ++refCount_; }
  void DecRef() {
    if (refCount_ > 0) --refCount_;
  }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const TLinkedItemClass* ItemClass() const { return itemClass_ ? &*itemClass_ : nullptr; }
  int Count() const { return items_ ? items_->Count() : 0; }
  TLinkedObjItem* Items(int index) const;
  template <class C>
  C* ItemAs(int index) const {
    return dynamic_cast<C*>(Items(index));
  }
  TLinkedObjItem* LastItem() const { return items_ ? items_->Last() : nullptr; }
  int IndexOfItem(const TLinkedObjItem* item) const { return items_ ? items_->IndexOf(item) : -1; }
  void DeleteItem(int index);
  void RemoveItem(TLinkedObjItem* item);
  auto begin() const { return items_ ? items_->begin() : Empty().begin(); }
  auto end() const { return items_ ? items_->end() : Empty().end(); }

  // Whether a new item may follow position `index` (-1: before the first).
  virtual bool CanInsertAfter(int index) const;
  // Copies name, item class and (as new items) the items of another linked object; the use
  // count stays, as it counts the items that point at this object.
  virtual void Assign(const TObject* source);
  // Creates an item through the item class and places it directly after position `index`
  // (at the front for -1, appended for the last position or beyond). None when there is
  // no item list or CanInsertAfter(index) refuses.
  virtual TLinkedObjItem* InsertItem(int index, const void* data, TLinkedObject* link);

 protected:
  TSafeObjList<TLinkedObjItem>* ItemList() const { return items_.get(); }

 private:
  static const std::vector<TLinkedObjItem*>& Empty();
  void MakeItemList();

  int refCount_ = 0;
  std::string name_;
  std::optional<TLinkedItemClass> itemClass_;
  std::unique_ptr<TSafeObjList<TLinkedObjItem>> items_;
};

}  // namespace zrx
