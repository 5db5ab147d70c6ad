/*
 * Routes the collector's log into a list and opens the emulator on a pseudo-terminal for the link
 * tests.
 */
#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

namespace zrx::test {

TLogSink::TLogSink(TTaskCollector& c) {
  QObject::connect(&c, &TTaskCollector::Log, [this](const QString& s) { lines << s; });
}

TPtyDevice::TPtyDevice(TEmuOptions options, uint8_t address) : device(address), line(device, options) {
  QString error;
  // A failed open marks the test failed, but the object is still constructed.
  if (!line.Open(error)) ADD_FAILURE() << error.toStdString();
  path = line.Endpoint();
}

}  // namespace zrx::test
