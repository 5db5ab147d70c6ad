// Random byte batches into the link's receive path. Every dispatched frame must be a whole
// frame with a valid sum, and only the last frame of a batch may be flagged as the newest.
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "link/DAO.h"
#include "model/Checksums.h"

using namespace zrx;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "dao_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size == 0) return 0;
  const TTransportKind kinds[] = {TTransportKind::Serial, TTransportKind::Ethernet, TTransportKind::Usb};
  TDAO dao(kinds[data[0] % 3]);
  bool lastSeen = false;
  size_t frames = 0;
  dao.OnPacket = [&](const TPacket& p, bool isLast) {
    const auto b = p.Bytes();
    Check(b.size() >= 4 && b.size() <= 256);
    Check(b[0] == kFrameStart);
    Check(b[1] >= 1 && b[1] <= kFrameMaxN && b.size() == static_cast<size_t>(b[1]) + 3);
    Check(ByteSum8(b.first(b.size() - 1)) == b.back());
    Check(!lastSeen);  // nothing may follow the newest frame of a batch
    lastSeen = isLast;
    ++frames;
  };
  size_t at = 1;
  while (at < size) {
    // Each batch: a length byte (times 64 when its top bit is set), then that many bytes.
    size_t len = data[at] & 0x7F;
    if (data[at] & 0x80) len *= 64;
    ++at;
    len = std::min(len, size - at);
    lastSeen = false;
    dao.Receive({data + at, len});
    Check(dao.Scanner().Fill() <= TFrameScanner::kBufferSize);
    Check(dao.Scanner().ScanPos() <= dao.Scanner().Fill());
    at += len;
  }
  return 0;
}
