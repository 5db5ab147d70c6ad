#pragma once
// Whole-file saves that never leave a half-written file behind: the bytes go to a temporary
// file beside the target, are flushed to disk, and only then replace the target by rename.
// A failure at any step leaves the previous file as it was.
//
// A symbolic link is followed to the file it names, and that file is replaced: the link
// stays a link, also when it names a file that does not exist yet.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace zrx {

class EFileWriteError : public std::runtime_error {
 public:
  // The text is "Не удалось сохранить файл «path»: reason".
  EFileWriteError(const std::string& path, const std::string& reason);
  // Why, without the file's name, for callers that name the file themselves.
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// Who may read what is written. A replaced file keeps its permissions; an owner-only save
// also takes group and other access away from it, so a secret never lands in a readable file.
enum class TFileAccess {
  Shared,    // a new file gets 0666 under the process's umask
  OwnerOnly  // a new file gets 0600
};

// The file a save to `path` writes: symbolic links followed to their end (relative ones from
// the folder of the link), which need not exist. Throws EFileWriteError on a loop of links.
std::string ResolveSaveTarget(const std::string& path);

// Throws EFileWriteError on any failure, naming `path` as given.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                         TFileAccess access = TFileAccess::Shared);

}  // namespace zrx
