#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zrx {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EFileWriteError("Не удалось сохранить файл «" + path + "»: " + std::strerror(error));
}

// Closes and removes the temporary file unless the save got through.
class TTempFile {
 public:
  explicit TTempFile(std::string pattern) : name_(std::move(pattern)) {
    std::vector<char> buf(name_.begin(), name_.end());
    buf.push_back('\0');
    fd_ = ::mkstemp(buf.data());
    created_ = fd_ >= 0;
    if (created_) name_ = buf.data();
  }
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !committed_) ::unlink(name_.c_str());
  }
  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void Commit() { committed_ = true; }
  bool Opened() const { return fd_ >= 0; }

 private:
  std::string name_;
  int fd_ = -1;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  TTempFile temp((folder / ("." + target.filename().string() + ".XXXXXX")).string());
  if (!temp.Opened()) Fail(path, errno);

  // A replaced file keeps its permissions; a new one gets the usual ones under the umask.
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(temp.Fd(), mode) != 0) Fail(path, errno);

  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temp.Fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(temp.Fd()) != 0) Fail(path, errno);
  if (temp.Close() != 0) Fail(path, errno);
  if (::rename(temp.Name().c_str(), path.c_str()) != 0) Fail(path, errno);
  temp.Commit();

  // The rename itself is durable only once the folder is flushed.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace zrx
