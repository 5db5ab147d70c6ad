#include "tools/emu/EmuSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace zrx {

namespace {

volatile sig_atomic_t gWriteFd = -1;

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t n = ::write(gWriteFd, &byte, 1);
  errno = saved;
}

}  // namespace

TEmuSignals::TEmuSignals(std::initializer_list<int> numbers, QObject* parent) : QObject(parent), numbers_(numbers) {
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  gWriteFd = fds_[1];
  notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TEmuSignals::Drain);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : numbers_) ::sigaction(s, &action, nullptr);
}

TEmuSignals::~TEmuSignals() {
  if (!notifier_) return;
  for (int s : numbers_) std::signal(s, SIG_DFL);
  gWriteFd = -1;
  notifier_.reset();
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void TEmuSignals::Drain() {
  unsigned char buf[64];
  ssize_t n = 0;
  while ((n = ::read(fds_[0], buf, sizeof buf)) > 0)
    for (ssize_t i = 0; i < n; ++i) emit Raised(buf[i]);
}

}  // namespace zrx
