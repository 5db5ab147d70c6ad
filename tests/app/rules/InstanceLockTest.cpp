/*
 * An InstanceLock holds a lock file for as long as the object lives, and several holders of the
 * same path may coexist. anyInstanceRunning reports whether any holder exists, and a path that
 * cannot be created leaves held() false with an error text.
 */
#include "app/core/InstanceLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(InstanceLock, HeldForTheLifeOfTheObjectAndShared) {
  QTemporaryDir dir;
  const QString path = dir.filePath("VormitekZRX_1.lock");
  EXPECT_FALSE(InstanceLock::anyInstanceRunning(path));
  {
    InstanceLock first(path);
    ASSERT_TRUE(first.held()) << first.error().toStdString();
    InstanceLock second(path);  // a second copy of the program may run
    EXPECT_TRUE(second.held());
    EXPECT_TRUE(InstanceLock::anyInstanceRunning(path));
  }
  // Once both locks leave scope, no holder is reported, so destruction releases the lock.
  EXPECT_FALSE(InstanceLock::anyInstanceRunning(path));
}

TEST(InstanceLock, UnwritablePlaceIsReported) {
  InstanceLock lock("/nonexistent-folder/VormitekZRX_1.lock");
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(lock.error().isEmpty());
}

}  // namespace
}  // namespace zrx
