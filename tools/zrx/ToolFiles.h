/*
 * Reads a file whole into bytes, throwing std::runtime_error when it cannot be opened or a read
 * fails.
 */
#pragma once
// Small helpers the file-reading subcommands share.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrx::tool {

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("не удалось открыть файл «" + path + "»");
  // The parenthesised first iterator avoids the most vexing parse; an empty file yields an empty
  // vector, not an error.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("не удалось прочитать файл «" + path + "»");
  return bytes;
}

}  // namespace zrx::tool
