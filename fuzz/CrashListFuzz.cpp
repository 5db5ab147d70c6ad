// The crash-list file reader and display on arbitrary bytes; a file that opens saves to one
// that opens to the same area.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "portage/core/CrashList.h"

namespace {
void Show(const zrx::TCrashList& list) {
  for (bool power : {false, true})
    for (bool prog : {false, true}) {
      const auto rows = zrx::CrashRows(list, {power, prog});
      if (rows.size() > static_cast<size_t>(zrx::kCrashRecordCount)) std::abort();
      (void)zrx::CrashListText(rows);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (bool oldForm : {false, true}) {
    const auto opened = zrx::ReadCrashFile(bytes, oldForm);
    if (!opened.list) continue;
    Show(*opened.list);
    const auto again = zrx::ReadCrashFile(zrx::WriteE3n(*opened.list), false);
    if (!again.list || again.list->area != opened.list->area || again.list->extra != opened.list->extra) std::abort();
  }
  return 0;
}
