#pragma once
// Texts on their way into the project file: checked against their field and turned into
// Windows-1251, or refused with the field named.

#include <string>

#include "model/TextFields.h"

namespace zrx {

// The Windows-1251 bytes of `utf8`; EProjectSaveError naming `what` (e.g. "название цикла №2")
// when the text cannot be stored whole in the field.
std::string ProjectFileText(TTextField field, const std::string& utf8, const std::string& what);

}  // namespace zrx
