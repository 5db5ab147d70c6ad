// The largest journal memory (8,650,752 bytes) full of records of every length and kind:
// decoding it, and exporting it as CSV.

#include <benchmark/benchmark.h>

#include <vector>

#include "portage/core/JournalDecoder.h"

namespace zrx {
namespace {

constexpr size_t kFullJournal = 8650752;

// Packs records back to back from the start and leaves 0xFF in the tail once the next record would
// not fit. Record i is 12, 24, 36 or 48 bytes long, by i % 4. Its first two bytes are a
// little-endian word holding the low 13 bits of i, the length code in bits 13 and 14, and bit 15
// for every seventh record. Then come a type from kTypes, filler bytes, and a last byte that sums
// all bytes before it modulo 256.
std::vector<uint8_t> FullJournal() {
  static const uint8_t kTypes[] = {0x21, 0x40, 0x41, 0x42, 0x55, 0xCC, 0xF2, 0x03};
  std::vector<uint8_t> data(kFullJournal, 0xFF);
  size_t at = 0;
  for (unsigned i = 0;; ++i) {
    const unsigned code = i % 4;
    const size_t length = 12 * code + 12;
    if (at + length > data.size()) break;
    // For i = 5: code 1, length 24, word 0x2005, stored as bytes 0x05 and 0x20.
    const uint16_t word = static_cast<uint16_t>((i & 0x1FFF) | (code << 13) | ((i % 7 == 0) ? 0x8000 : 0));
    uint8_t* r = data.data() + at;
    r[0] = static_cast<uint8_t>(word);
    r[1] = static_cast<uint8_t>(word >> 8);
    r[2] = kTypes[i % 8];
    uint8_t sum = r[0] + r[1] + r[2];
    for (size_t k = 3; k + 1 < length; ++k) sum = static_cast<uint8_t>(sum + (r[k] = static_cast<uint8_t>(i * 13 + k)));
    r[length - 1] = sum;
    at += length;
  }
  return data;
}

void BM_DecodeFullJournal(benchmark::State& state) {
  const auto data = FullJournal();
  size_t rows = 0;
  for (auto _ : state) {
    const auto records = DecodeJournal(data);
    rows = records.size();
    benchmark::DoNotOptimize(records.data());
  }
  // The counter reports the record count from the last pass.
  state.counters["records"] = static_cast<double>(rows);
}
BENCHMARK(BM_DecodeFullJournal)->Unit(benchmark::kMillisecond);

void BM_FullJournalCsv(benchmark::State& state) {
  const auto data = FullJournal();
  // The journal is decoded once before timing, so the loop measures only the CSV export, over
  // three fixed passes.
  const auto records = DecodeJournal(data);
  for (auto _ : state) {
    const std::string csv = JournalCsv(data, records);
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(BM_FullJournalCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zrx
