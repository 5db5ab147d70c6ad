/*
 * Holds a shared flock on a per-user lock file for the object's lifetime and lets any process
 * probe for holders with a non-blocking exclusive flock. Closing the descriptor in the destructor
 * releases the lock.
 */
#include "app/core/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zrx {
namespace {

int OpenLockFile(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

InstanceLock::InstanceLock(const QString& path) {
  fd_ = OpenLockFile(path);
  if (fd_ < 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  // Non-blocking: on failure the object is left unheld with the error text instead of waiting.
  if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    error_ = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

QString InstanceLock::defaultPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime folder the temporary folder is used.
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + QStringLiteral("/VormitekZRX_1.lock");
}

bool InstanceLock::anyInstanceRunning(const QString& path) {
  const int fd = OpenLockFile(path);
  // A lock file that cannot be opened reports that no copy runs.
  if (fd < 0) return false;
  // Only EWOULDBLOCK counts as busy; other flock errors report none. flock locks belong to the
  // open file, so even this process's own shared lock blocks the exclusive attempt.
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

}  // namespace zrx
