/*
 * Exercises TIntList, an integer list with a [min, max] range, a duplicates mode and an optional
 * sorted mode. The tests cover the defaults, the index that Add returns, the exact error texts,
 * and the rule that a failed call leaves the list as it was. They also cover ignored duplicates,
 * editing an unsorted list, and Assign copying the settings together with the values.
 */
#include "model/IntList.h"

#include <gtest/gtest.h>

#include <functional>

namespace zrx {
namespace {

// The configuration phases use for their transition moments.
TIntList MomentList() {
  // The list allows values 1 to 255, ignores duplicates and keeps itself sorted.
  TIntList l;
  l.SetMin(1);
  l.SetMax(255);
  l.SetDuplicates(dupIgnore);
  l.SetSorted(true);
  return l;
}

TEST(IntList, Defaults) {
  TIntList l;
  EXPECT_EQ(l.Min(), -2147483647);
  EXPECT_EQ(l.Max(), 2147483647);
  EXPECT_EQ(l.Duplicates(), dupAccept);
  EXPECT_FALSE(l.Sorted());
  // The default minimum is one above INT32_MIN, so INT32_MIN itself is out of range.
  EXPECT_THROW(l.Add(INT32_MIN), EIntegerListError);
}

TEST(IntList, MomentListReturnsExistingIndexForARepeatedMoment) {
  TIntList l = MomentList();
  // Trace: 6 goes to index 0, then 3 goes before it at 0, then 8 goes to index 2. Adding 6 again
  // returns 1, where 6 already sits, and adds nothing.
  EXPECT_EQ(l.Add(6), 0);
  EXPECT_EQ(l.Add(3), 0);
  EXPECT_EQ(l.Add(8), 2);
  EXPECT_EQ(l.Add(6), 1);
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{3, 6, 8}));
}

TEST(IntList, SortedAddKeepsEqualValuesInInsertionOrderAfterThem) {
  TIntList l;
  l.SetSorted(true);
  EXPECT_EQ(l.Add(5), 0);
  EXPECT_EQ(l.Add(5), 1);
  // Equal values go after the existing ones: the second 5 lands at 1, then adding 1 shifts both 5s
  // to 1 and 2, and the third 5 goes to 3.
  EXPECT_EQ(l.Add(1), 0);
  EXPECT_EQ(l.Add(5), 3);
  EXPECT_EQ(l.Add(9), 4);
  int at = -1;
  // Find reports the last position holding the value, while IndexOf gives the first.
  ASSERT_TRUE(l.Find(5, at));
  EXPECT_EQ(at, 3);  // the last position holding it
  EXPECT_EQ(l.IndexOf(5), 1);
  EXPECT_FALSE(l.Find(4, at));
}

TEST(IntList, ErrorTexts) {
  struct Case {
    const char* what;
    std::function<void(TIntList&)> action;
    const char* text;
  };
  // Each action runs on a fresh list [10, 20] limited to 1..255. SetMin(11) fails because 10 lies
  // below it, and SetMax(19) fails because 20 lies above it.
  const Case cases[] = {
      {"add below min", [](TIntList& l) { l.Add(0); }, "Value out of range [min, max]"},
      {"add above max", [](TIntList& l) { l.Add(256); }, "Value out of range [min, max]"},
      {"put above max", [](TIntList& l) { l.Put(0, 300); }, "Value out of range [min, max]"},
      {"min above max", [](TIntList& l) { l.SetMin(256); }, "Set int list min value error"},
      {"min above a value", [](TIntList& l) { l.SetMin(11); }, "Set int list min value error"},
      {"max below min", [](TIntList& l) { l.SetMax(0); }, "Set int list max value error"},
      {"max below a value", [](TIntList& l) { l.SetMax(19); }, "Set int list max value error"},
      {"duplicate", [](TIntList& l) { l.SetDuplicates(dupError), l.Add(10); }, "Integer list duplicates error"},
      {"duplicate put", [](TIntList& l) { l.SetDuplicates(dupError), l.Put(1, 10); },
       "Integer list duplicates error"},
      {"insert sorted", [](TIntList& l) { l.SetSorted(true), l.Insert(0, 5); }, "Can't insert item in sorted list"},
      {"move sorted", [](TIntList& l) { l.SetSorted(true), l.Move(0, 1); }, "Can't move item in sorted list"},
      {"exchange sorted", [](TIntList& l) { l.SetSorted(true), l.Exchange(0, 1); },
       "Can't exchange items in sorted list"},
  };
  for (const auto& c : cases) {
    TIntList l;
    l.SetMin(1);
    l.SetMax(255);
    l.Add(10);
    l.Add(20);
    try {
      c.action(l);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EIntegerListError& e) {
      EXPECT_STREQ(e.what(), c.text) << c.what;
    }
    // Every failing call must leave the values exactly as they were.
    EXPECT_EQ(l.Values(), (std::vector<int32_t>{10, 20})) << c.what << " changed the list";
  }
}

TEST(IntList, IgnoredDuplicatesChangeNothing) {
  TIntList l;
  l.SetDuplicates(dupIgnore);
  l.Add(1);
  l.Add(2);
  // With dupIgnore, an Insert or Put of a value already elsewhere in the list is silently dropped.
  l.Insert(0, 2);
  l.Put(0, 2);
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{1, 2}));
  l.Put(0, 1);  // the value it already holds
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{1, 2}));
}

TEST(IntList, SortedListExchangeOfEqualValuesAndPutResorts) {
  TIntList l;
  l.Add(7);
  l.Add(3);
  l.Add(7);
  // Turning sorting on reorders [7, 3, 7] at once. Put then replaces the 3 at index 0 with 9 and
  // re-sorts, moving 9 to the end.
  l.SetSorted(true);
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{3, 7, 7}));
  l.Exchange(1, 2);  // equal values: allowed, nothing happens
  l.Put(0, 9);
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{7, 7, 9}));
}

TEST(IntList, UnsortedEditing) {
  TIntList l;
  for (int v : {1, 2, 3, 4}) l.Add(v);
  // Trace: Move(0,3) gives [2,3,4,1], Exchange(0,1) gives [3,2,4,1], Insert(4,9) appends at count
  // to give [3,2,4,1,9], and Delete(1) gives [3,4,1,9].
  l.Move(0, 3);
  l.Exchange(0, 1);
  l.Insert(4, 9);
  l.Delete(1);
  EXPECT_EQ(l.Values(), (std::vector<int32_t>{3, 4, 1, 9}));
  // Index 4 equals the count, so Get fails. Insert accepts an index up to the count, but 6 is
  // beyond it.
  EXPECT_THROW(l.Get(4), EListError);
  EXPECT_THROW(l.Insert(6, 0), EListError);
}

TEST(IntList, AssignCopiesLimitsModeAndValues) {
  TIntList source = MomentList();
  source.Add(8);
  source.Add(2);
  TIntList target;
  // The old value -100 is discarded, and the copy takes the source's settings and values.
  target.Add(-100);  // outside the source's range: must not block the copy
  target.Assign(source);
  EXPECT_EQ(target.Min(), 1);
  EXPECT_EQ(target.Max(), 255);
  EXPECT_EQ(target.Duplicates(), dupIgnore);
  EXPECT_TRUE(target.Sorted());
  EXPECT_EQ(target.Values(), (std::vector<int32_t>{2, 8}));
  // Adding the list to itself under dupIgnore adds nothing, so the count stays at 2.
  target.AddList(target);
  EXPECT_EQ(target.Count(), 2);
}

}  // namespace
}  // namespace zrx
