/*
 * Implements linked items, each holding a small data buffer and a counted use of another
 * TLinkedObject, and the object that owns a list of such items. An item takes a use of its link
 * when built or relinked and gives it back when relinked or destroyed, so the link's count follows
 * the items pointing at it. The item list exists only when an item class is given. Without one,
 * Items throws, deletes and removals do nothing, and InsertItem returns none.
 */
#include "model/LinkedObject.h"

#include <algorithm>

#include "model/Errors.h"
#include "model/StrFormat.h"

namespace zrx {

TLinkedObjItem::TLinkedObjItem(size_t dataSize, const void* data, TLinkedObject* link)
    : size_(static_cast<uint8_t>(dataSize)), link_(link) {
  if (dataSize > MaxDataSize)
    throw std::logic_error(StrFormat("%s cannot hold %zu bytes", ClassName().c_str(), dataSize));
  if (data) std::memcpy(data_.data(), data, dataSize);
  if (link_) link_->IncRef();
}

TLinkedObjItem::~TLinkedObjItem() {
  if (link_) link_->DecRef();
}

void TLinkedObjItem::SetLink(TLinkedObject* link) {
  // Relinking to the same object returns early, so its use is not released and retaken.
  if (link == link_) return;
  if (link_) link_->DecRef();
  link_ = link;
  if (link_) link_->IncRef();
}

void TLinkedObjItem::CopyFrom(const TLinkedObjItem& source) {
  // Copies only as many bytes as the smaller item holds, so items of different sizes can be copied
  // into each other.
  std::memcpy(data_.data(), source.data_.data(), std::min(size_, source.size_));
}

void TLinkedObjItem::CheckFits(size_t size) const {
  if (size > size_)
    throw std::logic_error(StrFormat("%s holds %zu bytes, not %zu", ClassName().c_str(), size_t{size_}, size));
}

TLinkedObject::TLinkedObject(std::string name, std::optional<TLinkedItemClass> itemClass)
    : name_(std::move(name)), itemClass_(std::move(itemClass)) {
  MakeItemList();
}

TLinkedObject::~TLinkedObject() = default;

void TLinkedObject::MakeItemList() {
  // The list is built with the item class; no class means no list.
  if (itemClass_)
    items_ = std::make_unique<TSafeObjList<TLinkedObjItem>>(true, itemClass_->Class);
  else
    items_.reset();
}

const std::vector<TLinkedObjItem*>& TLinkedObject::Empty() {
  static const std::vector<TLinkedObjItem*> empty;
  return empty;
}

TLinkedObjItem* TLinkedObject::Items(int index) const {
  if (!items_) throw EListError(StrFormat("List index out of bounds (%d)", index));
  return items_->Items(index);
}

void TLinkedObject::DeleteItem(int index) {
  if (items_) items_->Delete(index);
}

void TLinkedObject::RemoveItem(TLinkedObjItem* item) {
  if (items_) items_->Remove(item);
}

bool TLinkedObject::CanInsertAfter(int) const { return true; }

TLinkedObjItem* TLinkedObject::InsertItem(int index, const void* data, TLinkedObject* link) {
  // Nothing is inserted without a list or when CanInsertAfter refuses, which the base never does.
  if (!items_ || !CanInsertAfter(index)) return nullptr;
  auto item = itemClass_->Create(data, link);
  TLinkedObjItem* raw = item.get();
  // The new item goes after index, clamped into the list: -1 puts it first, and an index of 2 in a
  // list of five puts it at 3.
  const int position = std::clamp(index + 1, 0, items_->Count());
  return items_->Insert(position, std::move(item)) ? raw : nullptr;
}

void TLinkedObject::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TLinkedObject*>(source);
  if (!other)
    throw EConvertError(StrFormat("Не могу значение %s присвоить %s", source ? source->ClassName().c_str() : "nil",
                                  ClassName().c_str()));
  if (other == this) return;
  // The use count says who points at this object, which an assignment does not change,
  // so it is kept rather than copied.
  name_ = other->name_;
  itemClass_ = other->itemClass_;
  // A fresh list of the source's item class replaces the old list and its items.
  MakeItemList();
  // The copies are new items, so each takes its own use of its link.
  for (const TLinkedObjItem* from : *other) {
    auto item = itemClass_->Create(from->Data(), from->Link());
    item->CopyFrom(*from);
    items_->Add(std::move(item));
  }
}

}  // namespace zrx
