/*
 * Reads a descriptor's actual output baud rate through the TCGETS2 ioctl, or returns -1 if the
 * call fails.
 */
#include "tests/link/Termios2Probe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace zrx::test {

int ActualOutputSpeed(int fd) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return -1;
  return static_cast<int>(t.c_ospeed);
}

}  // namespace zrx::test
