#pragma once
// The check boxes of the project options on the Контроллеры page.

#include "model/ProjectOptions.h"

#include <span>

namespace zrx {

struct OptionBox {
  TProjectOption option;
  const char* objectName;
  const char* caption;
  bool inDispatchGroup;  // the "АСУДД-WQX" group box
};

// In their order on the page. The quick-call box lives on the pedestrian-call pages.
std::span<const OptionBox> ControllerPageOptionBoxes();

// Bit number of an option, for tables indexed by option.
int OptionBit(TProjectOption o);

}  // namespace zrx
