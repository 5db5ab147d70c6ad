#pragma once
// Texts of the project written into report scripts as string literals.

#include <string>
#include <string_view>

namespace zrx {

// The text made safe between single or double quotes: `\`, `'` and `"` take a backslash;
// control characters and `<` become \xNN, so no name can end the literal, add a line or close
// the page's script element. Bytes from 0x80 up pass unchanged (UTF-8 stays UTF-8).
std::string ScriptLiteral(std::string_view text);

}  // namespace zrx
