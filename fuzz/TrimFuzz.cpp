// The trim of a device dump on arbitrary bytes: it never grows the data, and a found image
// keeps all its bytes.
#include <cstdint>
#include <cstdlib>

#include "files/ImageTrim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto trimmed = zrx::TrimDeviceImage({data, size});
  if (trimmed.Bytes.size() > size) std::abort();
  if (trimmed.HeaderFound && trimmed.Bytes.size() < static_cast<size_t>(data[5] | (data[6] << 8))) std::abort();
  return 0;
}
