// Fuzz target: the reader of configuration image files and the image inspector.
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/ImageFile.h"
#include "files/ImageInspector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  zrx::TDecodedImage decoded;
  if (zrx::DecodeImageBytes(bytes, decoded).empty()) zrx::InspectImage(decoded.Image);
  // The inspector also meets bytes that are no image at all.
  zrx::InspectImage(bytes);
  return 0;
}
