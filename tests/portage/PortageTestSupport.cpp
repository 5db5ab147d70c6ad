#include "tests/portage/PortageTestSupport.h"

#include <gtest/gtest.h>

#include "tools/emu/EmuPty.h"
#include "tools/emu/EmuTcp.h"

namespace zrx::test {

TEmuBench::TEmuBench(TWire w, TEmuOptions options, unsigned seed) : controller(device, seed), wire(w) {
  QString error;
  if (wire == TWire::Tcp) {
    auto tcp = std::make_unique<TEmuTcp>(device, options);
    if (!tcp->Listen(0, error)) ADD_FAILURE() << error.toStdString();
    line = std::move(tcp);
  } else {
    auto pty = std::make_unique<TEmuPty>(device, options);
    if (!pty->Open(error)) ADD_FAILURE() << error.toStdString();
    line = std::move(pty);
  }
}

TEmuBench::~TEmuBench() = default;

void TEmuBench::Aim(TProgSession& session) const {
  if (wire == TWire::Tcp) {
    session.SetConnectionType(ctEthernet);
    const QString endpoint = line->Endpoint();
    session.Collector().SetEthernetAddress(endpoint.section(u':', 0, 0), endpoint.section(u':', 1));
  } else {
    session.SetConnectionType(ctSerial);
    session.Collector().SetPortName(line->Endpoint());
  }
}

TSessionRun::TSessionRun(TSessionData data, const TEmuBench& bench, bool answer)
    : answerer(answer), session(std::move(data), answerer) {
  bench.Aim(session);
  QObject::connect(&session, &TProgSession::InfoLine, [this](const QString& s) { info << s; });
  QObject::connect(&session, &TProgSession::Ready, [this] { ready = true; });
  QObject::connect(&session, &TProgSession::OperationFinished, [this](bool) { finished = true; });
  QObject::connect(&session, &TProgSession::CloseNow, [this] { closeNow = true; });
}

bool TSessionRun::Open() {
  ready = false;
  if (!session.Connect()) return false;
  return WaitFor([&] { return ready || !session.Connected(); }) && ready;
}

bool TSessionRun::Run() {
  finished = false;
  session.RunOperation();
  if (!WaitFor([&] { return finished; }, 120000)) return false;
  return session.Result() == TOpResult::Done;
}

bool TSessionRun::SyncClock() {
  finished = false;
  session.SyncClock();
  if (!WaitFor([&] { return finished; })) return false;
  return session.Result() == TOpResult::Done;
}

bool TSessionRun::Close() {
  closeNow = false;
  if (session.RequestClose()) return !session.Connected();
  return WaitFor([&] { return closeNow && !session.Connected(); });
}

bool TSessionRun::InfoHas(const QString& text) const { return info.contains(text); }

}  // namespace zrx::test
