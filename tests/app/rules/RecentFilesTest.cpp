/*
 * Checks RecentFiles as a newest-first list of at most five paths: a sixth add drops the oldest,
 * re-adding a path moves it to the top without a duplicate, and settings keep the list oldest
 * first.
 */
#include "app/core/RecentFiles.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(RecentFiles, SixthPathPushesTheOldestOff) {
  RecentFiles r;
  for (int i = 1; i <= 6; ++i) r.add(QStringLiteral("/p/%1.zrx").arg(i));
  EXPECT_EQ(r.paths(), (QStringList{"/p/6.zrx", "/p/5.zrx", "/p/4.zrx", "/p/3.zrx", "/p/2.zrx"}));
}

TEST(RecentFiles, ReopeningMovesToTopWithoutDuplicate) {
  RecentFiles r;
  r.add("/a");
  r.add("/b");
  r.add("/c");
  r.add("/a");
  EXPECT_EQ(r.paths(), (QStringList{"/a", "/c", "/b"}));
  r.remove("/c");
  EXPECT_EQ(r.paths(), (QStringList{"/a", "/b"}));
}

TEST(RecentFiles, SettingsOrderIsOldestFirst) {
  const RecentFiles r = RecentFiles::fromOldestFirst({"/old", "/mid", "/new"});
  EXPECT_EQ(r.paths().front(), "/new");
  EXPECT_EQ(r.oldestFirst(), (QStringList{"/old", "/mid", "/new"}));
}

}  // namespace
}  // namespace zrx
