// The adaptive-control block reader on arbitrary bytes: the first byte says where the file
// header ends, the block starts at the second. It must read or give the corrupt-file text,
// never crash, stall or read outside.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/AdaptiveBlock.h"
#include "model/Project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static zrx::TProject& project = *[] {
    auto* p = new zrx::TProject;
    p->Phases().MainPhases().AppendPhase();
    return p;
  }();
  zrx::ByteReader r(std::span<const uint8_t>(data, size));
  r.Seek(1);
  std::vector<std::string> warnings;
  try {
    zrx::ReadAdaptiveBlock(r, data[0], project.Adaptive(), project.Phases(), &warnings);
  } catch (const zrx::EAdaptiveBlockError&) {
  }
  return 0;
}
