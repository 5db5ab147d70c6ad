#pragma once
// printf-style formatting into std::string; the texts of this program are written with
// printf directives ("%d%s", "%.2d:%.2d"), so they are kept verbatim.

#include <string>

namespace zrx {

[[gnu::format(printf, 1, 2)]] std::string StrFormat(const char* format, ...);

}  // namespace zrx
