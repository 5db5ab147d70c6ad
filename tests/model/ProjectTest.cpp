/*
 * Checks a TProject's defaults, that Clear restores them and empties the controller and trend
 * group lists, the cap on the project name, that two projects share no state, and the hooks called
 * when trend groups are added or deleted.
 */
#include <gtest/gtest.h>

#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

TEST(Project, DefaultsAndClear) {
  TProject p;
  EXPECT_EQ(p.ProjectName(), "Новый перекресток");
  EXPECT_EQ(p.ProjectOptions(), 0x0010);
  EXPECT_EQ(p.AllRedDuration(), 3);
  EXPECT_EQ(p.SystemID(), 1);
  EXPECT_FALSE(p.Modified());

  // test::PlainModel(6) supplies the controller model here, and AddController takes it as an
  // argument.
  TZRXModel model = test::PlainModel(6);
  p.AddController(model);
  p.AddTrendGroup(0);
  p.SetProjectName("Перекресток 5");
  p.SetOption(poQuickCall, true);
  p.SetOption(poSeasonTimeOff, false);
  p.SetAllRedDuration(5);
  p.SetSystemID(17);
  p.SetModified();
  EXPECT_EQ(p.ProjectOptions(), poQuickCall);
  p.Clear();
  EXPECT_EQ(p.ProjectName(), "Новый перекресток");
  EXPECT_EQ(p.ProjectOptions(), 0x0010);
  EXPECT_EQ(p.AllRedDuration(), 3);
  EXPECT_EQ(p.SystemID(), 1);
  EXPECT_FALSE(p.Modified());
  EXPECT_EQ(p.TrendGroups().Count(), 0);
  EXPECT_EQ(p.Controllers().Count(), 0);
}

TEST(Project, NameKeepsAtMost256Characters) {
  TProject p;
  std::string name;
  for (int i = 0; i < 300; ++i) name += "Я";
  p.SetProjectName(name);
  // Each "Я" is two bytes in UTF-8, so the 256-character cap leaves 512 bytes.
  EXPECT_EQ(p.ProjectName().size(), 256u * 2);
}

TEST(Project, ProjectsAreIndependent) {
  TZRXModel model = test::PlainModel(3);
  TProject a, b;
  a.AddController(model);
  b.AddController(model);
  a.AddTrendGroup(0);
  // The group added to a is linked only to a's controller output; b stays untouched and can still
  // add one.
  EXPECT_NE(a.Controllers()[0]->Output(0)->Group(), nullptr);
  EXPECT_EQ(b.Controllers()[0]->Output(0)->Group(), nullptr);
  EXPECT_TRUE(b.CanAddTrendGroup());
  EXPECT_FALSE(a.CanAddTrendGroup());
}

TEST(Project, DirectionHooks) {
  TProject p;
  std::vector<std::string> events;
  p.OnTrendGroupAdded = [&](TTrendGroup& g) { events.push_back("+" + p.GroupName(g)); };
  p.OnTrendGroupDeleting = [&](TTrendGroup& g) { events.push_back("-" + p.GroupName(g)); };
  p.AddTrendGroup(0);
  p.AddTrendGroup(1);
  p.DeleteTrendGroup(0);
  // The deleting hook fires while the group still exists, so its name can still be built for the
  // event.
  EXPECT_EQ(events, (std::vector<std::string>{"+1Т", "+2П", "-1Т"}));
}

}  // namespace
}  // namespace zrx
