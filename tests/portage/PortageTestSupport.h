#pragma once
// The emulated controller on 127.0.0.1 or a pseudo-terminal, served by the test's own event
// loop, and a programming session connected to it.

#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "portage/core/ProgSession.h"
#include "tests/support/EventLoop.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuDevice.h"
#include "tools/emu/EmuLine.h"

namespace zrx::test {

enum class TWire { Tcp, Pty };

// One file of the speech informer's sound table as the device keeps it.
struct TSoundRecord {
  uint32_t address = 0;
  uint32_t length = 0;
  uint32_t crc = 0;
};

// Puts the device's sound table at `at` of a configuration image (and its offset at image
// offset 19): count, 19-byte records each followed by 2 extra bytes, the 8-bit sum.
void PutSoundTable(std::vector<uint8_t>& config, uint16_t at, const std::vector<TSoundRecord>& records);

struct TEmuBench {
  explicit TEmuBench(TWire wire, TEmuOptions options = {}, unsigned seed = 1);
  ~TEmuBench();
  TEmuDevice device;
  TEmuController controller;
  std::unique_ptr<TEmuLine> line;
  TWire wire;
  // Points the session at this emulator.
  void Aim(TProgSession& session) const;
};

// A session with its log, connected until Ready (or failure).
struct TSessionRun {
  TSessionRun(TSessionData data, const TEmuBench& bench, bool answer = true);
  TFixedAnswerer answerer;
  TProgSession session;
  QStringList info;
  bool ready = false;
  bool finished = false;
  bool closeNow = false;
  // Connects and waits until the opening exchanges are over.
  bool Open();
  // Runs the operation and waits for its end; true when it succeeded.
  bool Run();
  bool SyncClock();
  // Asks to close and waits until the link is closed.
  bool Close();
  bool InfoHas(const QString& text) const;
};

}  // namespace zrx::test
