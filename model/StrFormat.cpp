/*
 * Formats in two passes: the first measures the output, the second writes it into the string.
 */
#include "model/StrFormat.h"

#include <cstdarg>
#include <cstdio>

namespace zrx {

std::string StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call consumes the copy, which leaves args unread for the second pass.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  // A zero or negative size, meaning an empty result or a formatting error, leaves the string
  // empty.
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

}  // namespace zrx
