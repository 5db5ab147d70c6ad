// A write counts as done only after verify: hundreds of writes against a device and a line
// that misbehave at random, and not one of them may be reported successful while the
// device's memory differs from the image, or before every block was read back and compared.
// Reads likewise: a read reported complete holds exactly what the device's memory holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include <QElapsedTimer>

#include "portage/core/ImageTransfer.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx::test {
namespace {

struct TCampaignRun {
  TWire wire;
  TEmuOptions line;
  TEmuCommandFaults faults;
  int fallbackAfter;
  int blockSize;
  std::vector<uint8_t> image;
};

TCampaignRun RandomRun(std::mt19937& rng, unsigned seed) {
  std::uniform_real_distribution<double> u(0, 1);
  auto maybe = [&](double chance, double high) { return u(rng) < chance ? u(rng) * high : 0.0; };
  TCampaignRun r;
  r.wire = u(rng) < 0.25 ? TWire::Pty : TWire::Tcp;
  r.line.seed = seed;
  // Noise and broken sums belong to serial lines; a TCP stream arrives intact or not at all.
  if (r.wire == TWire::Pty) {
    r.line.noise = maybe(0.5, 0.1);
    r.line.badChecksum = maybe(0.5, 0.1);
  }
  r.line.split = u(rng) < 0.3;
  // Bursts on a split line answer every piece of the burst and only slow the run down.
  r.line.inviteBurst = !r.line.split && u(rng) < 0.3 ? 1 + static_cast<int>(rng() % 4) : 1;
  r.faults.corruptStore = maybe(0.4, 0.05);
  r.faults.badEcho = maybe(0.3, 0.2);
  r.faults.wrongIndex = maybe(0.3, 0.2);
  r.faults.dropReply = maybe(0.3, 0.2);
  r.faults.readFlip = maybe(0.2, 0.03);
  r.fallbackAfter = u(rng) < 0.1 ? static_cast<int>(rng() % 200) : -1;
  r.blockSize = u(rng) < 0.5 ? 16 : 128;
  const size_t size = 1 + rng() % 2048;
  r.image.resize(size);
  for (auto& b : r.image) b = static_cast<uint8_t>(rng());
  return r;
}

// Runs from the environment (ZRX_CAMPAIGN_RUNS, or ZRX_READ_CAMPAIGN_RUNS for reads), else the default.
int CampaignRuns(const char* variable, int fallback) {
  const char* env = std::getenv(variable);
  return env ? std::max(1, std::atoi(env)) : fallback;
}

// Blocks of a transfer that no unaltered read served after their last write; a verify that
// passed without comparing every block would leave some here.
int BlocksNotReadBack(const std::vector<TEmuController::TBlockAccess>& log, int blocks) {
  int missing = 0;
  for (int b = 0; b < blocks; ++b) {
    bool readBack = false;
    for (const auto& a : log) {
      if (a.index != b) continue;
      if (a.write)
        readBack = false;
      else if (!a.altered)
        readBack = true;
    }
    if (!readBack) ++missing;
  }
  return missing;
}

TEST(WriteFaultCampaign, NoWriteIsReportedDoneUnlessTheMemoryHoldsTheImage) {
  const int runs = CampaignRuns("ZRX_CAMPAIGN_RUNS", 300);
  std::mt19937 rng(20240607);
  int done = 0, failed = 0, falseSuccesses = 0, unverified = 0;
  for (int i = 0; i < runs; ++i) {
    const unsigned seed = static_cast<unsigned>(rng());
    const TCampaignRun r = RandomRun(rng, seed);
    TEmuBench bench(r.wire, r.line, seed);
    bench.controller.blockSize = r.blockSize;
    bench.controller.faults = r.faults;
    const TExportPlan plan = PlanExport(r.image, 2048 / 16);
    TSessionData d;
    d.mode = pmWrite;
    d.image = plan.image;
    d.units = plan.units;
    d.configModel = plan.configModel;
    TSessionRun run(d, bench, true);
    if (!run.Open()) {
      ++failed;  // never reached programming mode: nothing was claimed
      continue;
    }
    bench.device.fallbackAfter = r.fallbackAfter < 0 ? -1 : bench.device.progRequests + r.fallbackAfter;
    QElapsedTimer clock;
    clock.start();
    const bool ok = run.Run();
    if (std::getenv("ZRX_CAMPAIGN_TRACE"))
      std::cout << i << ": " << clock.elapsed() << " ms " << (ok ? "ok " : "failed ")
                << (r.wire == TWire::Pty ? "pty" : "tcp") << " n" << r.line.noise << " c" << r.line.badChecksum
                << " s" << r.line.split << " b" << r.line.inviteBurst << " cs" << r.faults.corruptStore << " e"
                << r.faults.badEcho << " w" << r.faults.wrongIndex << " d" << r.faults.dropReply << " f"
                << r.fallbackAfter << " B" << r.blockSize << " size " << r.image.size() << " "
                << (run.info.isEmpty() ? std::string() : run.info.last().toStdString()) << "\n";
    if (!ok) {
      ++failed;
    } else {
      ++done;
      // What a write promises: every unit sent, and zeros after the image in its last block.
      std::vector<uint8_t> expected(plan.image);
      const size_t bytes = static_cast<size_t>(plan.Bytes());
      const size_t block = static_cast<size_t>(r.blockSize);
      expected.resize((bytes + block - 1) / block * block, 0);
      const auto& memory = bench.controller.config;
      const bool same = std::equal(expected.begin(), expected.end(), memory.begin());
      if (!same) {
        ++falseSuccesses;
        ADD_FAILURE() << "run " << i << " reported done with different memory (seed " << seed << ")";
      }
      if (BlocksNotReadBack(bench.controller.configAccesses, static_cast<int>(expected.size() / block)) != 0) {
        ++unverified;
        ADD_FAILURE() << "run " << i << " passed verify without reading every block back (seed " << seed << ")";
      }
    }
    run.Close();
  }
  std::cout << "Write fault campaign: " << runs << " runs, " << done << " verified, " << failed
            << " failed, false successes: " << falseSuccesses << ", verified without reading back: " << unverified
            << "\n";
  RecordProperty("runs", runs);
  RecordProperty("verified", done);
  RecordProperty("false_successes", falseSuccesses);
  EXPECT_EQ(falseSuccesses, 0);
  EXPECT_EQ(unverified, 0);
  // The campaign means something only when both outcomes occur.
  EXPECT_GT(done, runs / 10);
  EXPECT_GT(failed, runs / 10);
}

// The line and the device misbehave as for writes, except in the two ways no host can tell from
// the memory itself: changing a reply's data inside a frame whose sum is right, and naming
// another block in a reply (a late copy of block k's reply named k+1 passes for block k+1; a
// write's echo and a verify compare the data, so only a read is open to it).
TEST(ReadFaultCampaign, NoReadIsReportedCompleteUnlessItEqualsTheMemory) {
  const int runs = CampaignRuns("ZRX_READ_CAMPAIGN_RUNS", 100);
  std::mt19937 rng(20261213);
  int done = 0, failed = 0, falseSuccesses = 0;
  for (int i = 0; i < runs; ++i) {
    const unsigned seed = static_cast<unsigned>(rng());
    TCampaignRun r = RandomRun(rng, seed);
    r.faults.readFlip = 0;
    r.faults.wrongIndex = 0;
    TEmuBench bench(r.wire, r.line, seed);
    bench.controller.blockSize = r.blockSize;
    bench.controller.faults = r.faults;
    bench.controller.ResizeMemories();
    for (auto& b : bench.controller.config) b = static_cast<uint8_t>(rng());
    if (const char* only = std::getenv("ZRX_CAMPAIGN_ONLY"); only && std::atoi(only) != i) continue;
    TSessionData d;
    d.mode = pmRead;
    d.units = 128;
    d.readCapacity = static_cast<int>(r.image.size());
    TSessionRun run(d, bench, true);
    if (!run.Open()) {
      ++failed;
      continue;
    }
    bench.device.fallbackAfter = r.fallbackAfter < 0 ? -1 : bench.device.progRequests + r.fallbackAfter;
    if (!run.Run()) {
      ++failed;
    } else {
      ++done;
      const auto& got = run.session.ReadBuffer();
      const auto& memory = bench.controller.config;
      const size_t n = static_cast<size_t>(run.session.BytesRead());
      if (n != got.size() || n > memory.size() || !std::equal(got.begin(), got.end(), memory.begin())) {
        ++falseSuccesses;
        const auto differ = std::mismatch(got.begin(), got.end(), memory.begin()).first - got.begin();
        ADD_FAILURE() << "read " << i << " reported complete with other bytes than the memory (seed " << seed
                      << "): " << n << " bytes, first difference at " << differ << ", blocks of " << r.blockSize
                      << (r.wire == TWire::Pty ? ", pty" : ", tcp") << ", noise " << r.line.noise << ", bad sums "
                      << r.line.badChecksum << ", split " << r.line.split << ", burst " << r.line.inviteBurst
                      << ", wrong index " << r.faults.wrongIndex << ", drop " << r.faults.dropReply << ", fallback "
                      << r.fallbackAfter;
      }
    }
    run.Close();
  }
  std::cout << "Read fault campaign: " << runs << " runs, " << done << " complete, " << failed
            << " failed, false successes: " << falseSuccesses << "\n";
  RecordProperty("runs", runs);
  RecordProperty("complete", done);
  RecordProperty("false_successes", falseSuccesses);
  EXPECT_EQ(falseSuccesses, 0);
  // Reads retry through the line's faults, so most complete; only a device that leaves
  // programming mode ends one, and that must have happened too.
  EXPECT_GT(done, runs / 2);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace zrx::test
