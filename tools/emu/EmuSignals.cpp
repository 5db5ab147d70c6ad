/*
 * Blocks the chosen signals for the calling thread and reads them from a non-blocking signalfd
 * watched by a socket notifier, emitting Raised for each one. If blocking or the descriptor fails,
 * the previous mask stays in force and IsActive is false.
 */
#include "tools/emu/EmuSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace zrx {

TEmuSignals::TEmuSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : numbers) sigaddset(&set, s);
  if (pthread_sigmask(SIG_BLOCK, &set, &previous_) != 0) return;
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TEmuSignals::Drain);
}

TEmuSignals::~TEmuSignals() {
  if (!notifier_) return;
  notifier_.reset();
  ::close(fd_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void TEmuSignals::Drain() {
  signalfd_siginfo info{};
  while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) emit Raised(static_cast<int>(info.ssi_signo));
}

}  // namespace zrx
