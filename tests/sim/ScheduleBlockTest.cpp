// The schedule block of the extended year plan read back from an image, and what the record
// chain tells about its cycles: phase durations where the chain carries every transition, the
// missing pairs where it does not.

#include <gtest/gtest.h>

#include <functional>

#include "model/ByteStream.h"
#include "sim/ScheduleTransitions.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

// The crossing with a third main phase (vehicles again) and two cycles besides the reserve one:
// A runs the main phases in order, B jumps from phase 1 to phase 3.
struct TScheduledCrossing : test::TSimCrossing {
  TPhase* p3 = nullptr;
  TProgram* a = nullptr;
  TProgram* b = nullptr;

  TScheduledCrossing() {
    p3 = project.Phases().MainPhases().AppendPhase();
    p3->SetState(vehicles, psGreen);
    p3->SetTmin(5);
    ToExtendedForm(project);
    a = project.WorkCycles().CycleByIndex(1);
    a->ClearItems();
    a->SetOffset(5);
    a->Append(p1, 30);
    a->Append(p2, 20);
    a->Append(p3, 10);
    b = NewCycle(project);
    b->ClearItems();
    b->Append(p1, 40);
    b->Append(p3, 20);
    TDayPlan* day = project.Plans().DayPlans().First();
    day->Item(0)->SetCycle(project.WorkCycles().CycleByIndex(0));
    day->Append(6 * 60, a, true);
    day->Append(18 * 60, b, true);
  }
};

const sim::TScheduleCycle* CycleWithIndex(const sim::TScheduleBlock& s, int index) {
  for (const auto& c : s.Cycles())
    if (c.Index == index) return &c;
  return nullptr;
}

TEST(SimScheduleBlock, ReadsCyclesAndChoosesThemByTheClock) {
  TScheduledCrossing x;
  const std::vector<uint8_t> image = x.Image();
  const sim::TImageRunner runner(image);
  ASSERT_EQ(runner.Error(), "");
  const sim::TScheduleBlock& s = runner.Schedule();
  ASSERT_TRUE(s.Present());
  ASSERT_EQ(s.Error(), "");

  // Cycle A by hand: 1→2 closes the vehicles (green blinking 5 s), 2→3 closes the pedestrians
  // (4 s), 3→1 changes nothing. Length 30 + 5 + 20 + 4 + 10 = 69; the transition into phase 1
  // begins at the offset 5, into phase 2 at 5 + 30, into phase 3 at 35 + 5 + 20.
  const sim::TScheduleCycle* a = CycleWithIndex(s, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Length, 69);
  ASSERT_EQ(a->Items.size(), 3u);
  EXPECT_EQ(a->Items[0].Start, 5);
  EXPECT_EQ(a->Items[0].Phase, 1);
  EXPECT_EQ(a->Items[1].Start, 35);
  EXPECT_EQ(a->Items[1].Phase, 2);
  EXPECT_EQ(a->Items[2].Start, 60);
  EXPECT_EQ(a->Items[2].Phase, 3);

  const struct {
    const char* At;
    int Index;
  } clock[] = {{"2027-03-01 05:59:59", 0}, {"2027-03-01 06:00", 1}, {"2027-03-01 17:59", 1}, {"2027-03-01 18:00", 2}};
  for (const auto& c : clock) {
    const int record = s.CycleAt(test::At(c.At));
    ASSERT_GE(record, 0) << c.At;
    EXPECT_EQ(s.Cycles()[static_cast<size_t>(record)].Index, c.Index) << c.At;
  }
}

TEST(SimScheduleBlock, ChainGivesDurationsOrNamesTheMissingTransitions) {
  TScheduledCrossing x;
  const sim::TImageRunner runner(x.Image());
  ASSERT_EQ(runner.Error(), "");
  EXPECT_EQ(runner.ChainTransition(1, 2), 5);
  EXPECT_EQ(runner.ChainTransition(2, 3), 4);
  EXPECT_EQ(runner.ChainTransition(3, 1), 0);
  EXPECT_EQ(runner.ChainTransition(2, 2), 0);
  EXPECT_FALSE(runner.ChainTransition(1, 3).has_value());
  EXPECT_FALSE(runner.ChainTransition(9, 1).has_value());

  const sim::TScheduleCyclePlan a = sim::PlanScheduleCycle(runner, *CycleWithIndex(runner.Schedule(), 1));
  EXPECT_TRUE(a.MissingTransitions.empty());
  EXPECT_TRUE(a.Consistent);
  EXPECT_EQ(a.Durations, (std::vector<int>{30, 20, 10}));

  const sim::TScheduleCyclePlan b = sim::PlanScheduleCycle(runner, *CycleWithIndex(runner.Schedule(), 2));
  EXPECT_EQ(b.MissingTransitions, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_TRUE(b.Durations.empty());

  const std::vector<std::string> lines = sim::DescribeSchedule(runner);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "цикл #1 (69 с): фаза 1 30 с, фаза 2 20 с, фаза 3 10 с");
  EXPECT_EQ(lines[2], "цикл #2 (60 с): переходы 1→3 не заданы цепочкой записей");
}

TEST(SimScheduleBlock, OrdinaryImageHasNone) {
  test::TSimCrossing x;
  const sim::TImageRunner runner(x.Image());
  EXPECT_FALSE(runner.Schedule().Present());
  EXPECT_EQ(runner.Schedule().Error(), "");
}

TEST(SimScheduleBlock, DamagedBlockIsRefusedWithAMessage) {
  TScheduledCrossing x;
  const std::vector<uint8_t> good = x.Image();
  const size_t n = ByteReader(good).U16At(hdr::ImageSize);
  const size_t block = n + (16 - n % 16) % 16;
  // Patches that keep the block's checksum right, so the reader meets the damage itself.
  const auto resum = [block](std::vector<uint8_t>& i) {
    const size_t size = ByteReader(i).U16At(block);
    uint8_t sum = 0;
    for (size_t k = block; k + 1 < block + size; ++k) sum = static_cast<uint8_t>(sum + i[k]);
    i[block + size - 1] = sum;
  };
  const struct {
    const char* What;
    std::function<void(std::vector<uint8_t>&)> Damage;
    const char* Message;
  } cases[] = {
      {"обрезан", [&](auto& i) { i.resize(block + 12); }, "размер"},
      {"контрольная сумма", [&](auto& i) { i.back() ^= 0x01; }, "контрольная сумма"},
      {"размер меньше заголовка", [&](auto& i) { i[block] = 4, i[block + 1] = 0; }, "размер"},
      {"годовой план за пределами",
       [&](auto& i) {
         i[block + 4] = 0xF0, i[block + 5] = 0xFF;
         resum(i);
       },
       "обрывается"},
      {"время суточного плана",
       [&](auto& i) {
         const ByteReader r(std::span<const uint8_t>(i).subspan(block));
         const size_t week = r.U16At(r.U16At(4) + 3);
         const size_t day = r.U16At(week + 2);
         i[block + day + 1] = 24;
         resum(i);
       },
       "неверное время"},
      {"пустой годовой план",
       [&](auto& i) {
         i[block + ByteReader(i).U16At(block + 4)] = 0;
         resum(i);
       },
       "пуст"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> image = good;
    c.Damage(image);
    const sim::TImageRunner runner(image);
    EXPECT_TRUE(runner.Schedule().Present()) << c.What;
    EXPECT_NE(runner.Schedule().Error().find(c.Message), std::string::npos) << c.What << ": " << runner.Schedule().Error();
    EXPECT_TRUE(runner.Schedule().Cycles().empty()) << c.What;
    EXPECT_EQ(sim::DescribeSchedule(runner), std::vector<std::string>{runner.Schedule().Error()}) << c.What;
  }
}

}  // namespace
}  // namespace zrx
