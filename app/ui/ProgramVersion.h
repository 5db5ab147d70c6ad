#pragma once
// The program's version as the build gave it; shown by the about box and the passport.

#include <QString>

namespace zrx {

QString ProgramVersionText();

}  // namespace zrx
