// The BZX reader on arbitrary bytes: it must return an error text or data, never crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/BZXStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  try {
    zrx::TBZXDecompressStream d({data, size}, out);
    d.MaxOutput = 1u << 22;
    d.Decompress();
    if (out.size() > d.MaxOutput) std::abort();
  } catch (const zrx::EBZip2Error&) {
  }
  return 0;
}
