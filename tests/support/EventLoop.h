#pragma once
// Waiting on the event loop of a test binary (sockets, timers and the emulator all run on it).

#include <functional>

namespace zrx::test {

// Runs the event loop until pred holds or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000);
// Runs the event loop for this long.
void Spin(int ms);

}  // namespace zrx::test
