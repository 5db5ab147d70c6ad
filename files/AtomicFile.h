#pragma once
// Whole-file saves that never leave a half-written file behind: the bytes go to a temporary
// file beside the target, are flushed to disk, and only then replace the target by rename.
// A failure at any step leaves the previous file as it was.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace zrx {

class EFileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EFileWriteError ("Не удалось сохранить файл «%s»: %s") on any failure.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace zrx
