#pragma once
// Marks that the configurator runs for this user, for as long as the process lives. Several
// copies may run at once; each holds a shared lock, so an installer or updater can tell whether
// any copy is running by trying an exclusive one.

#include <QString>

namespace zrx {

class InstanceLock {
 public:
  explicit InstanceLock(const QString& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }
  const QString& error() const { return error_; }

  // The per-user lock file: "VormitekZRX_1.lock" in the runtime folder.
  static QString defaultPath();
  static bool anyInstanceRunning(const QString& path);

 private:
  int fd_ = -1;
  QString error_;
};

}  // namespace zrx
