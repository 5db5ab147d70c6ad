/*
 * Implements the bench that pairs an emulated controller with a TCP or pseudo-terminal line, and
 * the wrapper that drives a TProgSession against it. TEmuBench opens the line and Aim points a
 * session at its endpoint. TSessionRun turns the session's signals into flags and log lines, which
 * Open, Run, SyncClock and Close wait on through WaitFor. Each wait method clears its flag first,
 * so that a signal from an earlier operation is not taken for the new one.
 */
#include "tests/portage/PortageTestSupport.h"

#include <gtest/gtest.h>

#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "tools/emu/EmuPty.h"
#include "tools/emu/EmuTcp.h"

namespace zrx::test {

// Each record is 4+4+1+4+4+2 = 19 bytes plus the 2-byte 0xABCD. Two records make 1 + 2·21 + 1 = 44
// bytes, copied from config[at], so config must be that large. The final sum covers the count and
// all records.
void PutSoundTable(std::vector<uint8_t>& config, uint16_t at, const std::vector<TSoundRecord>& records) {
  ByteWriter t;
  t.U8(static_cast<uint8_t>(records.size()));
  for (const auto& r : records) {
    t.U32(r.address);
    t.U32(r.length);
    t.U8(0);
    t.U32(r.crc);
    t.Fill(4);
    t.U16(2);
    t.U16(0xABCD);
  }
  t.U8(ByteSum8(t.Data()));
  // The table offset is stored little-endian in bytes 19 and 20.
  config[19] = static_cast<uint8_t>(at);
  config[20] = static_cast<uint8_t>(at >> 8);
  std::copy(t.Data().begin(), t.Data().end(), config.begin() + at);
}

// A line that fails to open only adds a test failure; the bench is still built and line is still
// set.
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
    // The endpoint has the form host:port and is split at its first colon.
    session.Collector().SetEthernetAddress(endpoint.section(u':', 0, 0), endpoint.section(u':', 1));
  } else {
    session.SetConnectionType(ctSerial);
    session.Collector().SetPortName(line->Endpoint());
  }
}

// answerer is declared before session, so it exists before the session constructor receives it.
// The lambdas capture this, so a TSessionRun must not be moved.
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
  // Waiting ends on Ready or on a dropped link, and only Ready counts as success.
  return WaitFor([&] { return ready || !session.Connected(); }) && ready;
}

bool TSessionRun::Run() {
  finished = false;
  session.RunOperation();
  // A long operation gets 120 s; running out of time counts as failure.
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
  // If RequestClose finishes at once, success just means the link is down. Otherwise the wait is
  // for CloseNow and the disconnect together.
  if (session.RequestClose()) return !session.Connected();
  return WaitFor([&] { return closeNow && !session.Connected(); });
}

bool TSessionRun::InfoHas(const QString& text) const { return info.contains(text); }

}  // namespace zrx::test
