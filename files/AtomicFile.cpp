#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace zrx {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;

[[noreturn]] void Fail(const std::string& path, int error) { throw EFileWriteError(path, std::strerror(error)); }

// A fresh file beside the target, created here and nowhere else (O_EXCL), so no other file
// or link of that name can be written through. Removed unless the save got through.
class TTempFile {
 public:
  TTempFile(const fs::path& target, mode_t mode) {
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string stem = "." + target.filename().string() + ".";
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
      name_ = (target.parent_path() / (stem + std::to_string(random() % 1000000))).string();
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    error_ = fd_ < 0 ? errno : 0;
    created_ = fd_ >= 0;
  }
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (created_ && !committed_) ::unlink(name_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Fd() const { return fd_; }
  int Error() const { return error_; }
  const std::string& Name() const { return name_; }
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void Commit() { committed_ = true; }

 private:
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace

EFileWriteError::EFileWriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("Не удалось сохранить файл «" + path + "»: " + reason), reason_(reason) {}

std::string ResolveSaveTarget(const std::string& path) {
  fs::path p(path);
  for (int hops = 0;; ++hops) {
    struct stat st {};
    // Anything that is not a link (nothing at all included) ends the chain; a failure to
    // look is reported by the write itself.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
    if (hops == kMaxLinks) Fail(path, ELOOP);
    std::error_code ec;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) Fail(path, ec.value());
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, TFileAccess access) {
  const fs::path target(ResolveSaveTarget(path));
  const bool ownerOnly = access == TFileAccess::OwnerOnly;

  // The kernel applies the umask to a new file; a replaced one keeps its own permissions.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  TTempFile temp(target, ownerOnly ? 0600 : 0666);
  if (temp.Fd() < 0) Fail(path, temp.Error());
  if (replacing) {
    const mode_t mode = old.st_mode & (ownerOnly ? 0700 : 07777);
    if (::fchmod(temp.Fd(), mode) != 0) Fail(path, errno);
  }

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
  if (::rename(temp.Name().c_str(), target.c_str()) != 0) Fail(path, errno);
  temp.Commit();

  // The rename itself is durable only once the folder is flushed.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace zrx
