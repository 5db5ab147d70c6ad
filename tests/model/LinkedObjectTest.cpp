/*
 * Tests TLinkedObject, a named, reference-counted list of items. The item class fixes each item's
 * data size, and each item may link to another TLinkedObject and hold a reference on it. Two item
 * classes give entries of fixed width, and a subclass shows CanInsertAfter vetoing an insertion.
 * The tests cover where InsertItem places an item, data sizing and zero fill, behaviour without an
 * item class, reference counting through links, deep copying by Assign, and the conversion error
 * for a wrong source.
 */
#include "model/LinkedObject.h"

#include <gtest/gtest.h>

#include "model/Errors.h"

namespace zrx {
namespace {

// Items as the plans use them: a two-byte time of day and a one-byte weekday.
struct TTimeItem : TLinkedObjItem {
  static constexpr size_t DataSize() { return 2; }
  // Passes the class data size to the base class, so an item keeps only that many bytes of the
  // given data.
  TTimeItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}
  uint16_t Time() const { return Value<uint16_t>(); }
};
struct TDayItem : TLinkedObjItem {
  static constexpr size_t DataSize() { return 1; }
  TDayItem(const void* data, TLinkedObject* link) : TLinkedObjItem(DataSize(), data, link) {}
  bool Flag = false;
  // Copies the base data first, then the flag, which is taken only when the source really is a
  // TDayItem.
  void CopyFrom(const TLinkedObjItem& source) override {
    TLinkedObjItem::CopyFrom(source);
    if (auto* s = dynamic_cast<const TDayItem*>(&source)) Flag = s->Flag;
  }
};

// A plan that allows no insertion after its last item.
struct TClosedPlan : TLinkedObject {
  TClosedPlan() : TLinkedObject("closed", TLinkedItemClass::Of<TTimeItem>()) {}
  // Once the plan has items, inserting after the last index is refused, while an empty plan
  // accepts the first insertion.
  bool CanInsertAfter(int index) const override { return Count() == 0 || index < Count() - 1; }
};

std::vector<uint16_t> Times(const TLinkedObject& plan) {
  std::vector<uint16_t> out;
  // The static_cast relies on the plan having been built with the TTimeItem class.
  for (auto* item : plan) out.push_back(static_cast<TTimeItem*>(item)->Time());
  return out;
}

TEST(LinkedObject, InsertItemPlacesAfterIndex) {
  struct Case {
    int index;
    std::vector<uint16_t> expected;
  };
  // Any negative index puts the item first, and an index at or past the last puts it at the end.
  const Case cases[] = {
      {-1, {99, 10, 20, 30}},  // before the first
      {-5, {99, 10, 20, 30}},
      {0, {10, 99, 20, 30}},
      {1, {10, 20, 99, 30}},
      {2, {10, 20, 30, 99}},  // the last position appends
      {7, {10, 20, 30, 99}},  // so does any index beyond
  };
  for (const auto& c : cases) {
    TLinkedObject plan("plan", TLinkedItemClass::Of<TTimeItem>());
    // Inserting after Count()-1 appends each time, starting from -1 on the empty plan.
    for (uint16_t t : {10, 20, 30}) plan.InsertItem(plan.Count() - 1, &t, nullptr);
    const uint16_t t = 99;
    auto* item = plan.InsertItem(c.index, &t, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Times(plan), c.expected) << "index " << c.index;
    // The index the plan reports for the new item must match where 99 sits in the expected order.
    EXPECT_EQ(plan.IndexOfItem(item), static_cast<int>(std::find(c.expected.begin(), c.expected.end(), 99) -
                                                       c.expected.begin()));
  }
}

TEST(LinkedObject, ItemsHoldTheirClassDataSize) {
  TLinkedObject days("days", TLinkedItemClass::Of<TDayItem>());
  // A one-byte class keeps only the first byte; the test expects 1, which is the low byte on a
  // little-endian host.
  const uint32_t wide = 0x04030201;
  auto* day = days.InsertItem(-1, &wide, nullptr);
  ASSERT_NE(dynamic_cast<TDayItem*>(day), nullptr);
  EXPECT_EQ(day->Size(), 1u);
  EXPECT_EQ(day->Value<uint8_t>(), 1);
  // Reading a value wider than the item's size throws logic_error.
  EXPECT_THROW(day->Value<uint16_t>(), std::logic_error);

  TLinkedObject plain("plain", TLinkedItemClass::Of<TLinkedObjItem>());
  EXPECT_EQ(plain.InsertItem(0, &wide, nullptr)->Size(), 4u);
  // Null data leaves the item's bytes zero instead of failing.
  EXPECT_EQ(plain.InsertItem(0, nullptr, nullptr)->Value<uint32_t>(), 0u);  // no data: zeros
}

TEST(LinkedObject, WithoutItemClassItemOperationsDoNothing) {
  TLinkedObject bare("bare");
  const uint16_t t = 1;
  // With no item class, InsertItem returns null and the other item calls do nothing.
  EXPECT_EQ(bare.InsertItem(0, &t, nullptr), nullptr);
  EXPECT_EQ(bare.Count(), 0);
  EXPECT_EQ(bare.LastItem(), nullptr);
  bare.DeleteItem(0);
  EXPECT_EQ(bare.IndexOfItem(nullptr), -1);
}

TEST(LinkedObject, CanInsertAfterRefusesInsertion) {
  TClosedPlan plan;
  const uint16_t t = 5;
  ASSERT_NE(plan.InsertItem(-1, &t, nullptr), nullptr);
  EXPECT_EQ(plan.InsertItem(0, &t, nullptr), nullptr);
  EXPECT_EQ(plan.Count(), 1);
}

TEST(LinkedObject, RefCountFollowsLinks) {
  TLinkedObject cycleA("A"), cycleB("B");
  TLinkedObject plan("plan", TLinkedItemClass::Of<TTimeItem>());
  const uint16_t t = 0;
  // Each item linked to cycleA adds one reference to it.
  auto* first = plan.InsertItem(-1, &t, &cycleA);
  plan.InsertItem(0, &t, &cycleA);
  EXPECT_EQ(cycleA.RefCount(), 2);
  first->SetLink(&cycleB);
  // SetLink moves the reference from cycleA to cycleB, and setting the same link again counts
  // nothing more.
  first->SetLink(&cycleB);  // no change when equal
  EXPECT_EQ(cycleA.RefCount(), 1);
  EXPECT_EQ(cycleB.RefCount(), 1);
  // RemoveItem and DeleteItem both drop the reference held by the item's link.
  plan.RemoveItem(first);
  EXPECT_EQ(cycleB.RefCount(), 0);
  plan.DeleteItem(0);
  EXPECT_EQ(cycleA.RefCount(), 0);
}

TEST(LinkedObject, DecRefNeverGoesBelowZero) {
  TLinkedObject cycle("cycle");
  {
    TLinkedObject plan("plan", TLinkedItemClass::Of<TTimeItem>());
    const uint16_t t = 0;
    plan.InsertItem(-1, &t, &cycle);
    // An extra DecRef brings the count to 0 early, and the item's destruction must not then take
    // it below zero.
    cycle.DecRef();
    EXPECT_EQ(cycle.RefCount(), 0);
  }  // destroying the item decrements once more
  EXPECT_EQ(cycle.RefCount(), 0);
  cycle.DecRef();
  EXPECT_EQ(cycle.RefCount(), 0);
}

TEST(LinkedObject, AssignCopiesItemsAsNewLinks) {
  TLinkedObject cycle("cycle");
  TLinkedObject source("week", TLinkedItemClass::Of<TDayItem>());
  const uint8_t monday = 0, friday = 4;
  source.InsertItem(-1, &monday, &cycle);
  // Inserted after index 0, friday becomes item 1, which is the item that carries the flag.
  static_cast<TDayItem*>(source.InsertItem(0, &friday, &cycle))->Flag = true;
  // The source's own reference count must not carry over, since the copy starts at 0.
  source.IncRef();

  TLinkedObject copy("other");
  copy.Assign(&source);
  EXPECT_EQ(copy.Name(), "week");
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.Items(1), source.Items(1));
  EXPECT_EQ(copy.Items(1)->Value<uint8_t>(), 4);
  EXPECT_TRUE(copy.ItemAs<TDayItem>(1)->Flag);
  // The two source items and their two copies each hold a reference, making 4.
  EXPECT_EQ(cycle.RefCount(), 4);  // the copies point at the cycle too
  EXPECT_EQ(copy.RefCount(), 0);   // nothing points at the copy
}

TEST(LinkedObject, AssignFromAnotherKindRaisesConversionError) {
  struct TOther : TObject {};
  TLinkedObject plan("plan");
  TOther other;
  try {
    // Null and a foreign TObject both throw EConvertError; only the null case has a fixed text,
    // and the other case is checked by its prefix.
    plan.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Не могу значение nil присвоить TLinkedObject");
  }
  try {
    plan.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Не могу значение ", 0), 0u);
  }
}

}  // namespace
}  // namespace zrx
