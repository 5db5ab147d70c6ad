#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

namespace zrx::test {

namespace {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "zrx_link_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QCoreApplication> app_;
};

[[maybe_unused]] auto* const kEnv = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
}

TLogSink::TLogSink(TTaskCollector& c) {
  QObject::connect(&c, &TTaskCollector::Log, [this](const QString& s) { lines << s; });
}

TPtyDevice::TPtyDevice(TEmuOptions options, uint8_t address) : device(address), line(device, options) {
  QString error;
  if (!line.Open(error)) ADD_FAILURE() << error.toStdString();
  path = line.Endpoint();
}

}  // namespace zrx::test
