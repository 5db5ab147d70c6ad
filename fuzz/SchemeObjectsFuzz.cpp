// The scheme objects block reader on arbitrary bytes: the first byte is the number of trends
// (0 to 15), the block is the rest. It must read or give its error text, never crash, stall
// or read outside; and what it reads must write back into a block that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/SchemeBlocks.h"
#include "model/Project.h"

namespace {

zrx::TProject& ProjectWithTrends(int trends) {
  static zrx::TProject projects[16];
  static bool made = false;
  if (!made) {
    for (int n = 0; n < 16; ++n)
      for (int d = 0; d < n; ++d) projects[n].AddTrendGroup(0, false);
    made = true;
  }
  return projects[trends];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zrx::TProject& project = ProjectWithTrends(data[0] % 16);
  const std::span<const uint8_t> block(data + 1, size - 1);
  try {
    zrx::ReadSchemeObjects(block, project.Scheme());
  } catch (const zrx::ESchemeFormat&) {
    return 0;
  }
  const std::vector<uint8_t> written = zrx::EncodeSchemeObjects(project.Scheme());
  zrx::ReadSchemeObjects(written, project.Scheme());
  if (zrx::EncodeSchemeObjects(project.Scheme()) != written) std::abort();
  return 0;
}
