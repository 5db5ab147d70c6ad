/*
 * Byte-level helpers for UTF-8 text that count characters by skipping continuation bytes, those of
 * the form 10xxxxxx.
 */
#include "model/Text.h"

namespace zrx {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Bytes of 0x80 and up are never trimmed, so non-ASCII characters at either end stay.
std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

// Stops at the lead byte of character number `count`. For "añb" and a count of 2 it returns the
// first three bytes, and a count of 0 gives an empty text.
std::string Utf8Left(std::string_view text, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(text[i])) {
      if (chars == count) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

}  // namespace zrx
