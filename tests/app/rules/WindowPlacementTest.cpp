/*
 * Checks PlaceWindow, which fits a stored rectangle into the work area or uses the design
 * rectangle when nothing is stored, and ClampTimeLineHeight, which keeps the time line between 0
 * and two thirds of the height.
 */
#include "app/core/WindowPlacement.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

TEST(WindowPlacement, FitsTheWorkArea) {
  const QRect design(100, 80, 1000, 700);
  const QRect area(0, 0, 1280, 1024);
  struct Case {
    StoredPlacement stored;
    QRect expected;
  };
  // An 800×600 window stored at 900,700 is moved back inside to 1280−800=480 and 1024−600=424. A
  // missing size takes the design's 1000×700, so x becomes 1280−1000=280.
  const Case cases[] = {
      {{}, design},
      {{-50, 10, 800, 600}, {0, 10, 800, 600}},
      {{10, -3, 800, 600}, {10, 0, 800, 600}},
      {{0, 0, 5000, 3000}, {0, 0, 1280, 1024}},
      {{900, 700, 800, 600}, {480, 424, 800, 600}},  // moved back inside
      {{900, 100, std::nullopt, std::nullopt}, {280, 100, 1000, 700}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceWindow(c.stored, design, area), c.expected);
}

TEST(WindowPlacement, SecondScreenOrigin) {
  const QRect area(1280, 24, 1920, 1056);
  EXPECT_EQ(PlaceWindow({0, 0, 800, 600}, QRect(0, 0, 800, 600), area), QRect(1280, 24, 800, 600));
}

TEST(WindowPlacement, TimeLineTakesAtMostTwoThirds) {
  EXPECT_EQ(ClampTimeLineHeight(100, 900), 100);
  EXPECT_EQ(ClampTimeLineHeight(800, 900), 600);
  EXPECT_EQ(ClampTimeLineHeight(-4, 900), 0);
}

}  // namespace
}  // namespace zrx
