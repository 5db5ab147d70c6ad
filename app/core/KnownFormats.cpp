#include "app/core/KnownFormats.h"

#include "app/core/ProjectFormats.h"

namespace zrx {

void AddKnownFormats(ProjectFormats& formats) {
  // The readers and writers of each device join here as they are built.
  (void)formats;
}

}  // namespace zrx
