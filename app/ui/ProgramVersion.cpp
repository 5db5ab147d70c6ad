/*
 * Returns the version string that the build supplies as ZRX_VERSION.
 */
#include "app/ui/ProgramVersion.h"

namespace zrx {

QString ProgramVersionText() { return QStringLiteral(ZRX_VERSION); }

}  // namespace zrx
