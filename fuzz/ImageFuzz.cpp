// Fuzz target: the reader of configuration image files and the image audit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/ImageFile.h"
#include "files/ImageAudit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  zrx::TDecodedImage decoded;
  if (zrx::DecodeImageBytes(bytes, decoded).empty()) zrx::AuditImage(decoded.Image);
  // The audit also meets bytes that are no image at all.
  zrx::AuditImage(bytes);
  return 0;
}
