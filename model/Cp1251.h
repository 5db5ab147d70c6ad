#pragma once
// The one place where texts cross between the program (UTF-8) and files, images and
// device frames (single-byte Windows-1251).

#include <string>
#include <string_view>

namespace zrx {

// Every byte has a meaning (0x98, unassigned in 1251, maps to U+0098), so decoding never fails.
std::string Cp1251ToUtf8(std::string_view cp1251);

struct Cp1251Result {
  std::string bytes;
  bool lossless = true;  // false when a character had to be replaced
};

// Characters 1251 cannot hold become `replacement` and are reported through `lossless`;
// malformed UTF-8 sequences are treated the same way.
Cp1251Result Utf8ToCp1251(std::string_view utf8, char replacement = '?');

// True when every character of the UTF-8 text has a 1251 byte.
bool FitsCp1251(std::string_view utf8);

}  // namespace zrx
