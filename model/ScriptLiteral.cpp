/*
 * Escapes a text byte by byte so it can stand inside a script string literal.
 */
#include "model/ScriptLiteral.h"

#include "model/StrFormat.h"

namespace zrx {

std::string ScriptLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'' || c == '"') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f || c == '<') {
      // For example, a newline becomes \x0A and < becomes \x3C.
      out += StrFormat("\\x%02X", byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace zrx
