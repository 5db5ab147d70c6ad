// Stand-in driver for builds without libFuzzer: replays every seed file, then
// deterministic mutations of each (truncations, bit flips, random bytes), so the
// readers are exercised on malformed input in every ordinary test run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// Defined by the fuzz target this driver is linked with; each call gets one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void Run(const Bytes& b) { LLVMFuzzerTestOneInput(b.data(), b.size()); }

// Runs the seed's prefixes first, with a step of size/64+1 up to the whole seed (a 200-byte seed
// is cut at 0, 4, ..., 200, so 51 runs), then the given number of rounds, each editing a fresh
// copy.
void Mutate(const Bytes& seed, std::mt19937& rng, int rounds) {
  for (size_t cut = 0; cut <= seed.size(); cut += (seed.size() / 64) + 1)
    Run(Bytes(seed.begin(), seed.begin() + static_cast<long>(cut)));
  for (int i = 0; i < rounds; ++i) {
    Bytes b = seed;
    // An empty seed becomes 0 to 63 zero bytes; at 0 the edits are skipped and the empty input
    // runs again.
    if (b.empty()) b.resize(rng() % 64);
    const int flips = 1 + static_cast<int>(rng() % 8);
    for (int f = 0; f < flips && !b.empty(); ++f) {
      const size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
        case 1: b[at] = static_cast<uint8_t>(rng()); break;
        case 2: b[at] = (rng() % 2) ? 0xFF : 0x00; break;
        // Insertion lengthens the copy, so later picks in this round range over the longer buffer.
        default: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng())); break;
      }
    }
    Run(b);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The empty input is always a seed, even when no path exists.
  std::vector<Bytes> seeds{Bytes{}};
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path root(argv[i]);
    if (!std::filesystem::exists(root)) continue;
    auto add = [&](const std::filesystem::path& p) {
      std::ifstream in(p, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (std::filesystem::is_directory(root)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) add(e.path());
    } else {
      add(root);
    }
  }
  // A fixed seed makes every run replay the same mutations.
  std::mt19937 rng(12345);
  for (const auto& s : seeds) {
    Run(s);
    Mutate(s, rng, 500);
  }
  std::printf("replayed %zu seeds with mutations\n", seeds.size());
  return 0;
}
