/*
 * Serves the emulated line on a pseudo-terminal pair. Open makes a raw pair, sets the master
 * non-blocking and watches it with a socket notifier that drains incoming bytes into the line.
 * WriteRaw pushes the line's paced output into the master. Both descriptors stay open for the
 * object's lifetime and are closed in the destructor after the notifier is gone.
 */
#include "tools/emu/EmuPty.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zrx {

TEmuPty::TEmuPty(TEmuDevice& device, const TEmuOptions& options, QObject* parent)
    : TEmuLine(device, options, parent) {}

TEmuPty::~TEmuPty() {
  // The notifier goes before its descriptor is closed, so it never watches a closed or reused
  // descriptor.
  notifier_.reset();
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool TEmuPty::Open(QString& error) {
  termios raw {};
  cfmakeraw(&raw);
  char name[256] = {};
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  // Raw from the start: no echo of our own frames, no translation of 0x0D or XON/XOFF bytes.
  tcsetattr(slave_, TCSANOW, &raw);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = QString::fromLocal8Bit(name);
  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TEmuPty::OnReadable);
  Start();
  return true;
}

void TEmuPty::OnReadable() {
  char buf[4096];
  // The master is non-blocking, so the loop reads until read returns 0 or -1 (EAGAIN once
  // drained), passing each chunk to the line.
  while (true) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      OnBytes(QByteArray(buf, static_cast<qsizetype>(n)));
      continue;
    }
    break;
  }
}

bool TEmuPty::WriteRaw(const QByteArray& bytes) {
  qsizetype at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
    if (n <= 0) return at > 0;  // the slave's queue is full: nobody reads, the rest is lost
    at += n;
  }
  return true;
}

}  // namespace zrx
