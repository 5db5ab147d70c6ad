#include "app/core/KnownFormats.h"

#include "app/core/ProjectFormats.h"
#include "app/core/ZrxProjectFormat.h"

namespace zrx {

void AddKnownFormats(ProjectFormats& formats, const TModelCatalogue* catalogue, const AppSettings& settings,
                     UserDialogs& dialogs) {
  // The companion devices' readers and writers join here as they are built.
  formats.add(std::make_shared<ZrxProjectFormat>(catalogue, settings, dialogs), {FileKind::ControllerProject},
              {dkZRX, dkZRXGroupB, dkZRXGroupC});
}

}  // namespace zrx
