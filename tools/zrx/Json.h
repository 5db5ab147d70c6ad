#pragma once
// The tool's JSON conventions in one place: UTF-8 text, keys in the order they are set, numbers as numbers,
// two-space indentation and a final newline, so outputs compare and diff well.

#include <nlohmann/json.hpp>
#include <ostream>

namespace zrx::tool {

using TJson = nlohmann::ordered_json;

// Bytes that are not UTF-8 (a damaged file's text) become U+FFFD instead of aborting the output.
inline void WriteJson(std::ostream& out, const TJson& document) {
  out << document.dump(2, ' ', false, TJson::error_handler_t::replace) << '\n';
}

}  // namespace zrx::tool
