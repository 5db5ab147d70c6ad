// Damaged images end the run with a message instead of crashing or running forever.

#include <gtest/gtest.h>

#include <functional>

#include "files/ImageFormat.h"
#include "model/ByteStream.h"
#include "tests/sim/SimFixtures.h"

namespace zrx {
namespace {

// Checks that a damaged image makes the runner stop with an error instead of crashing or running
// on. Each case copies an image built from the test crossing, damages it in one place (cleared,
// cut short, a next-record offset pointed outside or into a record, a zero-length phase that
// points at itself, a bad cycle code, a bad year-plan offset, a bad time byte), runs it for 7200 s
// and looks for the expected fragment in the message. Put16 writes a 16-bit value low byte first,
// and Get16 reads one back.
void Put16(std::vector<uint8_t>& image, size_t at, uint16_t value) {
  image.at(at) = static_cast<uint8_t>(value);
  image.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

uint16_t Get16(const std::vector<uint8_t>& image, size_t at) { return ByteReader(image).U16At(at); }

// Offset of the first day-plan item's cycle code: year plan → week record → day record.
size_t FirstCycleCode(const std::vector<uint8_t>& image) {
  // Follows the offsets: the header gives the year plan, the week record's offset sits 3 bytes
  // into it, the day record's 2 bytes into the week record, and the cycle code 3 bytes into the
  // day record.
  const size_t year = Get16(image, hdr::YearPlan);
  const size_t week = Get16(image, year + 3);
  const size_t day = Get16(image, week + 2);
  return day + 3;
}

TEST(SimDamagedImages, EndWithAMessage) {
  test::TSimCrossing x;
  const std::vector<uint8_t> good = x.Image();
  // These offsets come from the intact image, so every patch aims at the layout as built.
  const size_t start = Get16(good, hdr::StartRecord);
  const size_t phase1 = Get16(good, hdr::FirstMainPhase);
  const struct {
    const char* What;
    std::function<void(std::vector<uint8_t>&)> Damage;
    const char* Message;
  } cases[] = {
      {"пусто", [](auto& i) { i.clear(); }, "заголов"},
      {"обрезан заголовок", [](auto& i) { i.resize(20); }, "заголов"},
      {"стартовая запись ведёт за образ", [&](auto& i) { Put16(i, start + rec::Next, 0x7FFF); }, "все красные"},
      {"переход фазы в середину записи", [&](auto& i) { Put16(i, phase1 + rec::Next, static_cast<uint16_t>(phase1 + 1)); },
       "не ведёт к записи"},
      {"фаза без длительности ведёт сама в себя",
       [&](auto& i) {
         // With no duration, no extras and the next record being itself, time never moves, so this
         // only ends if the runner spots the loop.
         i[phase1 + rec::Duration] = 0;
         i[phase1 + rec::Extras] = 0;
         Put16(i, phase1 + rec::Next, static_cast<uint16_t>(phase1));
       },
       "без длительности"},
      {"суточный план выбирает несуществующий цикл", [&](auto& i) { i[FirstCycleCode(i)] = 9; }, "цикл 9"},
      {"годовой план вне образа", [](auto& i) { Put16(i, hdr::YearPlan, 0xFFF0); }, "план"},
      {"неверное время в суточном плане", [&](auto& i) { i[FirstCycleCode(i) - 2] = 0x3A; }, "время"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh copy for each case keeps one case's damage out of the next.
    std::vector<uint8_t> image = good;
    c.Damage(image);
    sim::TImageRunner runner(image);
    const sim::TRunResult r = runner.Run(test::At("2026-12-14 10:00"), 7200);
    ASSERT_FALSE(r.Error.empty());
    EXPECT_NE(r.Error.find(c.Message), std::string::npos) << r.Error;
    // Fewer than 7200 seconds shows the run stopped early rather than running the whole span.
    EXPECT_LT(r.Seconds.size(), 7200u);
  }
}

}  // namespace
}  // namespace zrx
