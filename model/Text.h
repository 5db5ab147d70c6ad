#pragma once
// Small operations on UTF-8 texts held by the model.

#include <cstddef>
#include <string>
#include <string_view>

namespace zrx {

// Without leading and trailing blanks and control characters (every byte up to ' ').
std::string Trim(std::string_view text);
// Number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view text);
// The first `count` characters of a UTF-8 text, never cutting a character in two.
std::string Utf8Left(std::string_view text, size_t count);

}  // namespace zrx
