/*
 * Checks the direction factory and the project's trend bookkeeping. CreateDirectionForTrendKind
 * builds one direction group per trend kind, and each case compares the group's class name,
 * display name, tag, the kinds of the trends it holds and how many of them count as listed.
 * Further tests cover the NextState click cycle of each kind, the defaults and limits of a new
 * trend, and the tram's refusal of the base CalcTProm rule. The last tests check how TProject
 * numbers, names, finds and deletes trends across several groups.
 */
#include <gtest/gtest.h>

#include "model/Directions.h"
#include "model/Project.h"

namespace zrx {
namespace {

// Collects the Kind of every trend the group holds, whether or not it is listed, so a tram group
// yields four kinds though only three are listed.
std::vector<int> Kinds(const TTrendGroup& g) {
  std::vector<int> out;
  for (const TTrend* t : g.Trends()) out.push_back(t->Kind());
  return out;
}

TEST(Directions, EveryTrendKindCreatesItsClass) {
  struct Case {
    int kind;
    const char* className;
    const char* name;
    int tag;
    std::vector<int> trendKinds;
    int listed;
  };
  // Kinds 4 and 7 build the same TTram, holding trend kinds 4 to 7, of which three are listed;
  // kind 14 is past the table and must throw.
  const Case cases[] = {
      {0, "TTransport", "Транспортное", 0, {0}, 1},
      {1, "TWalkman", "Пешеходное", 10, {1}, 1},
      {2, "TWalkmanGB", "Пешеходное ЗМ", 20, {2}, 1},
      {3, "TArrow", "Стрелка", 30, {3}, 1},
      {4, "TTram", "Трамвай", 40, {4, 5, 6, 7}, 3},
      {7, "TTram", "Трамвай", 40, {4, 5, 6, 7}, 3},
      {8, "TCall", "ТВП", 50, {8}, 1},
      {9, "TArrowGB", "Стрелка ЗМ", 35, {9}, 1},
      {10, "TReverse2", "Реверсивное", 60, {10}, 1},
      {11, "TReverse3", "Реверсивное с желтым", 65, {11}, 1},
      {12, "TLedLight", "Светильник", 70, {12}, 1},
      {13, "TISS", "Информационная секция", 75, {13}, 1},
  };
  for (const auto& c : cases) {
    auto g = CreateDirectionForTrendKind(c.kind);
    EXPECT_EQ(g->ClassName(), c.className) << c.kind;
    EXPECT_EQ(g->GetName(), c.name) << c.kind;
    EXPECT_EQ(g->GetTag(), c.tag) << c.kind;
    EXPECT_EQ(Kinds(*g), c.trendKinds) << c.kind;
    EXPECT_EQ(g->TrendCount(), c.listed) << c.kind;
    // The TrendKinds table entry for the kind must name the same direction kind the created group
    // reports, so the table and the factory stay in step.
    EXPECT_EQ(TrendKinds[static_cast<size_t>(c.kind)].DirectionKind, g->GetKindIndex());
  }
  EXPECT_THROW(CreateDirectionForTrendKind(14), EModelError);
}

TEST(Directions, TagsLeadToTheFirstTrendKind) {
  EXPECT_EQ(TrendKindForTag(40), 4);
  EXPECT_EQ(TrendKindForTag(35), 9);
  EXPECT_EQ(TrendKindForTag(75), 13);
  // A tag that matches no class, here 99, falls back to kind 0; tag 40 leads to 4, the first of
  // the tram's kinds.
  EXPECT_EQ(TrendKindForTag(99), 0);
}

TEST(Directions, NextStateFollowsTheClickCycleOfEachClass) {
  struct Case {
    int kind;
    std::vector<int> cycle;  // from state 0 (or the first listed state) round to itself
    std::vector<int> unchanged;
  };
  // Each cycle lists the states that clicks visit in turn: for kind 0, state 0 goes to 1, then 4,
  // then 2, then back to 0, while states 3 and 5 stay put. Kinds 2 and 9 start at state 1 because
  // their state 0 does not move.
  const Case cases[] = {
      {0, {0, 1, 4, 2, 0}, {3, 5}},     {1, {0, 1, 2, 0}, {3, 4, 5}},     {2, {1, 2, 1}, {0, 3, 4, 5}},
      {3, {0, 1, 5, 2, 0}, {3, 4}},     {9, {1, 5, 2, 1}, {0, 3, 4}},     {4, {0, 2, 0}, {1, 3, 4, 5}},
      {8, {0, 2, 0}, {1, 3, 4, 5}},     {10, {0, 2, 0}, {1, 3, 4, 5}},    {11, {0, 3, 2, 0}, {1, 4, 5}},
      {12, {0, 2, 0}, {1, 3, 4, 5}},    {13, {0, 1, 5, 2, 0}, {3, 4}},
  };
  for (const auto& c : cases) {
    auto g = CreateDirectionForTrendKind(c.kind);
    // Compares each consecutive pair, so a cycle of n entries gives n-1 checks, and the last of
    // them closes the loop.
    for (size_t i = 0; i + 1 < c.cycle.size(); ++i)
      EXPECT_EQ(g->NextState(c.cycle[i]), c.cycle[i + 1]) << g->ClassName() << " from " << c.cycle[i];
    for (int s : c.unchanged) EXPECT_EQ(g->NextState(s), s) << g->ClassName() << " from " << s;
  }
}

TEST(Directions, NewTrendDefaults) {
  auto transport = CreateDirectionForTrendKind(0);
  const TTrend* t = transport->Trend(0);
  // Monitoring starts as the kind says; binding outputs then decides.
  EXPECT_TRUE(t->RedControl());
  EXPECT_TRUE(t->GreenControl());
  EXPECT_EQ(t->GetTProm(tpYellow), 0);
  EXPECT_EQ(t->Name(), "");
  EXPECT_FALSE(t->SmartEnabled());
  auto walkman = CreateDirectionForTrendKind(1);
  // Unlike the transport trend, a walking trend starts without red control but with green control.
  EXPECT_FALSE(walkman->Trend(0)->RedControl());
  EXPECT_TRUE(walkman->Trend(0)->GreenControl());
}

TEST(Directions, TramRefusesTheBaseRuleForItsCombinedTrend) {
  auto tram = CreateDirectionForTrendKind(4);
  try {
    // Trend(3) is the tram's combined trend, and the base rule throws with this exact text for it;
    // the ordinary Trend(0) still goes through the base rule and yields tpGreenExt for these
    // arguments.
    tram->CalcTProm(*tram->Trend(3), 1, psGreen, psRed);
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "TTram.CalcTProm is deprecated. Call special function.");
  }
  EXPECT_EQ(tram->CalcTProm(*tram->Trend(0), -1, psGreen, psGreen), tpGreenExt);
}

TEST(Directions, SmartSlotsAndNames) {
  auto g = CreateDirectionForTrendKind(0);
  TTrend* t = g->Trend(0);
  t->SetSmart(2, true);
  t->SetSmart(6, true);
  // Slot 6 is the highest that is accepted here, so the count stays at 2 after the call for slot
  // 7.
  t->SetSmart(7, true);  // beyond the slots: ignored
  EXPECT_TRUE(t->GetSmart(6));
  EXPECT_FALSE(t->GetSmart(7));
  EXPECT_EQ(t->SmartCount(), 2);
  // 45 Cyrillic letters: 41 characters are kept, never half a letter.
  std::string name;
  for (int i = 0; i < 45; ++i) name += "Ж";
  t->SetName(name);
  // Each Ж is two bytes in UTF-8, so 45 letters are 90 bytes, and the kept 41 letters are 82
  // bytes.
  EXPECT_EQ(t->Name().size(), 41u * 2);
}

TEST(Directions, TrendNameAndGroupName) {
  TProject p;
  // Groups of kinds 0, 1 and 4 give listed trends 0, 1 and 2 to 4, with the tram contributing
  // three.
  p.AddTrendGroup(0);
  p.AddTrendGroup(1);
  p.AddTrendGroup(4);
  struct Case {
    int trend;
    const char* name;
    const char* expected;
  };
  // An empty name shows the group number plus a suffix set by the trend's kind. A name made only
  // of blanks counts as empty, and other names are trimmed of surrounding spaces and tabs.
  const Case cases[] = {
      {0, "", "1Т"},
      {1, "   ", "2П"},  // blanks only: the numbered form
      {1, " Школа\t", "Школа"},
      {2, "", "3Tл"},
      {3, "", "3Тв"},
      {4, "", "3Тп"},
  };
  for (const auto& c : cases) {
    TTrend* t = p.TrendByIndex(c.trend);
    ASSERT_NE(t, nullptr);
    t->SetName(c.name);
    EXPECT_EQ(p.TrendName(*t), c.expected) << c.trend;
  }
  // The tram group takes the same name as its first listed trend.
  EXPECT_EQ(p.GroupName(*p.TrendGroups()[2]), "3Tл");
  EXPECT_EQ(p.TrendCount(), 5);
  // Indexes 5 and -1 fall outside the five listed trends, so both give null.
  EXPECT_EQ(p.TrendByIndex(5), nullptr);
  EXPECT_EQ(p.TrendByIndex(-1), nullptr);
  EXPECT_EQ(p.TrendIndex(p.TrendByIndex(4)), 4);
  EXPECT_EQ(p.TrendIndex(p.TrendGroups()[2]->Trend(3)), -1);  // the combined tram trend is not listed
}

TEST(Directions, AddTrendGroupReturnsTheFirstListedTrend) {
  TProject p;
  // The returned index is the first listed trend of the new group: the tram takes 0 to 2, so the
  // transport group gets 3 and the next tram gets 4.
  EXPECT_EQ(p.AddTrendGroup(4), 0);
  EXPECT_EQ(p.AddTrendGroup(0), 3);
  EXPECT_EQ(p.AddTrendGroup(7), 4);
  // DeleteTrendGroup takes a listed trend index: trend 3 belongs to the transport group, so the
  // two trams remain and trend 3 becomes the second tram's first trend, of kind 4 though it was
  // created from kind 7.
  p.DeleteTrendGroup(3);
  ASSERT_EQ(p.TrendGroups().Count(), 2);
  EXPECT_EQ(p.TrendByIndex(3)->Kind(), 4);
  p.DeleteTrendGroup(99);  // nothing there
  EXPECT_EQ(p.TrendGroups().Count(), 2);
}

}  // namespace
}  // namespace zrx
