#pragma once
// Reads the speed a serial descriptor is really set to (the Linux termios2 call, which also
// reports non-standard speeds such as 10416).
namespace zrx::test {
// Output speed in bit/s, or -1 when the call fails.
int ActualOutputSpeed(int fd);
}
