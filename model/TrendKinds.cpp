/*
 * Gives a trend kind's table row, raising EModelError with the number for any kind outside 0 to
 * 13.
 */
#include "model/TrendKinds.h"

#include "model/Errors.h"
#include "model/StrFormat.h"

namespace zrx {

const TTrendKindInfo& TrendKindInfo(int kind) {
  if (kind < 0 || kind >= TrendKindCount) throw EModelError(StrFormat("Invalid trend kind %d", kind));
  return TrendKinds[static_cast<size_t>(kind)];
}

}  // namespace zrx
