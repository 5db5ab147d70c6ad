// The event-journal decoder on arbitrary bytes: every record stays inside the data, and the
// texts and the CSV of every record can be made.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "portage/core/JournalDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto records = zrx::DecodeJournal(bytes);
  for (const auto& r : records) {
    if (r.offset + r.length > size) std::abort();
    (void)zrx::JournalCells(bytes, r);
  }
  const std::string csv = zrx::JournalCsv(bytes, records);
  if (csv.empty()) std::abort();
  return 0;
}
