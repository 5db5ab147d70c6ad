#include "model/PointerIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace zrx {
namespace {

// Random puts and erases over a small key set keep probe runs long and wrapping round the
// table end; every key is checked against a plain map after each step.
TEST(PointerIndex, AgreesWithAMapUnderRandomPutsAndErases) {
  std::vector<int> objects(40);
  std::map<const int*, int> expected;
  TPointerIndex<int, int> index;
  std::mt19937 random(7);
  for (int step = 0; step < 5000; ++step) {
    const int* key = &objects[random() % objects.size()];
    if (random() % 3 == 0) {
      index.Erase(key);
      expected.erase(key);
    } else {
      const int value = static_cast<int>(random() % 1000) + 1;
      index.Put(key, value);
      expected[key] = value;
    }
    ASSERT_EQ(index.Size(), expected.size()) << "step " << step;
    for (const int& object : objects) {
      auto it = expected.find(&object);
      ASSERT_EQ(index.Find(&object), it == expected.end() ? 0 : it->second) << "step " << step;
    }
  }
}

TEST(PointerIndex, EmptyAndNullKeysFindNothing) {
  TPointerIndex<int, int*> index;
  int a = 0;
  EXPECT_EQ(index.Find(&a), nullptr);
  index.Erase(&a);
  index.Put(nullptr, &a);
  EXPECT_EQ(index.Size(), 0u);
  index.Put(&a, &a);
  index.Clear();
  EXPECT_EQ(index.Find(&a), nullptr);
}

}  // namespace
}  // namespace zrx
