/*
 * Exercises TSafeObjList: filtering by item class, ownership and freeing, when nil and duplicates
 * are allowed, Assign, the order of Clear, and index errors. TAnimal counts its destructions
 * through a caller-supplied counter so each test can see exactly which objects the list freed.
 * Refusals are reported by return values, while wrong assignment sources and bad indexes raise
 * exceptions.
 */
#include "model/SafeObjList.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// The destructor bumps the shared counter when one was given, so a null pointer means the object
// is not counted.
struct TAnimal : TObject {
  explicit TAnimal(int* freed = nullptr) : freed(freed) {}
  ~TAnimal() override {
    if (freed) ++*freed;
  }
  int* freed;
};
struct TDog : TAnimal {
  using TAnimal::TAnimal;
};
struct TCat : TAnimal {
  using TAnimal::TAnimal;
};
// Not an animal at all, used to make Assign fail.
struct TStone : TObject {};

TEST(SafeObjList, RefusesObjectsOfAnotherClassWithoutException) {
  // A non-owning list restricted to TDog rejects a cat with -1 or false instead of throwing.
  TSafeObjList<TAnimal> dogs(false, TClassRef::Of<TDog>());
  TDog dog;
  TCat cat;
  EXPECT_EQ(dogs.Add(&dog), 0);
  EXPECT_EQ(dogs.Add(&cat), -1);
  EXPECT_FALSE(dogs.Insert(0, &cat));
  EXPECT_EQ(dogs.Count(), 1);
}

// Trace of freed: New<TCat> creates a cat and frees it at once (1), Delete(0) frees the first dog
// (2), and leaving the scope frees the caller's cat and the two remaining dogs (5).
TEST(SafeObjList, OwningListFreesAndRefusedObjectsStayWithCaller) {
  int freed = 0;
  {
    TSafeObjList<TAnimal> list(true, TClassRef::Of<TDog>());
    auto cat = std::make_unique<TCat>(&freed);
    EXPECT_EQ(list.Add(std::move(cat)), -1);
    ASSERT_TRUE(cat) << "a refused object must not be taken";
    EXPECT_NE(list.New<TDog>(&freed), nullptr);
    EXPECT_EQ(list.New<TCat>(&freed), nullptr);  // refused and freed at once
    EXPECT_EQ(freed, 1);
    list.Delete(0);
    EXPECT_EQ(freed, 2);
    list.New<TDog>(&freed);
    list.New<TDog>(&freed);
  }
  EXPECT_EQ(freed, 5);  // the cat kept by the caller and the two dogs freed with the list
}

// A default-constructed list owns its objects and refuses nil; a non-owning list accepts it.
TEST(SafeObjList, NilOnlyInListsThatDoNotOwn) {
  TSafeObjList<TAnimal> owning;
  TSafeObjList<TAnimal> refs(false);
  EXPECT_FALSE(owning.AllowNil());
  EXPECT_TRUE(refs.AllowNil());
  EXPECT_EQ(owning.Add(static_cast<TAnimal*>(nullptr)), -1);
  EXPECT_EQ(refs.Add(static_cast<TAnimal*>(nullptr)), 0);
}

// Turning duplicates off removes later copies: a, b, a, b, a becomes a, b.
TEST(SafeObjList, DuplicatesRefusedWhenNotAllowedAndNeverInOwningLists) {
  TDog a, b;
  TSafeObjList<TAnimal> refs(false);
  EXPECT_TRUE(refs.AllowDuplicates());
  EXPECT_EQ(refs.Add(&a), 0);
  EXPECT_EQ(refs.Add(&b), 1);
  EXPECT_EQ(refs.Add(&a), 2);
  EXPECT_EQ(refs.Add(&b), 3);
  EXPECT_EQ(refs.Add(&a), 4);
  // Switching duplicates off keeps the first occurrence of each object in its place.
  refs.SetAllowDuplicates(false);
  ASSERT_EQ(refs.Count(), 2);
  EXPECT_EQ(refs[0], &a);
  EXPECT_EQ(refs[1], &b);
  EXPECT_EQ(refs.Add(&a), -1);

  TSafeObjList<TAnimal> owning;
  TDog* dog = owning.New<TDog>();
  // An owning list refuses an object it already holds, since holding it twice would free it twice.
  EXPECT_EQ(owning.Add(dog), -1);  // would be freed twice
  EXPECT_EQ(owning.Count(), 1);
}

// Assign frees the copy's own cat (freed = 1), then takes the source's objects and item class but
// not ownership, so leaving the inner scope frees nothing more.
TEST(SafeObjList, AssignTakesFlagsAndObjectsAsReferences) {
  int freed = 0;
  TSafeObjList<TAnimal> source(true, TClassRef::Of<TDog>());
  source.New<TDog>(&freed);
  source.New<TDog>(&freed);
  {
    TSafeObjList<TAnimal> copy;
    copy.New<TCat>(&freed);
    copy.Assign(&source);
    EXPECT_EQ(freed, 1);  // its own cat went
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1], source[1]);
    EXPECT_TRUE(copy.ItemClass() == source.ItemClass());
    EXPECT_FALSE(copy.OwnsObjects());
    TCat cat;
    EXPECT_EQ(copy.Add(&cat), -1);  // the item class came along
  }
  EXPECT_EQ(freed, 1);  // the copy did not free the source's dogs
}

// The message names the class of the rejected source, or nil for a null pointer.
TEST(SafeObjList, AssignFromAnotherKindRaisesConversionError) {
  TSafeObjList<TAnimal> list;
  TStone stone;
  try {
    list.Assign(&stone);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TStone to a TSafeObjList");
  }
  try {
    list.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a nil to a TSafeObjList");
  }
}

// Clear takes objects off from the end and removes each before destroying it, so the three
// destructors see counts 2, 1, 0.
TEST(SafeObjList, ClearFreesFromTheEndWithDyingObjectsAlreadyOut) {
  // A destructor that looks at its list must not find itself there.
  struct TWatcher : TObject {
    TSafeObjList<TWatcher>* list = nullptr;
    std::vector<int>* seen = nullptr;
    ~TWatcher() override { seen->push_back(list->Count()); }
  };
  std::vector<int> seen;
  TSafeObjList<TWatcher> list;
  for (int i = 0; i < 3; ++i) {
    auto* w = list.New<TWatcher>();
    w->list = &list;
    w->seen = &seen;
  }
  list.Clear();
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
}

// Indexes outside the list, such as 1, -1 and 3 with one item, throw EListError rather than
// returning a failure value.
TEST(SafeObjList, IndexOutsideRaisesListError) {
  TSafeObjList<TAnimal> list;
  list.New<TDog>();
  EXPECT_THROW(list.Items(1), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.Insert(3, std::make_unique<TDog>()), EListError);
}

}  // namespace
}  // namespace zrx
