#pragma once
// The emulator on a pseudo-terminal: the PC opens the slave side like any serial port.

#include <QSocketNotifier>
#include <memory>

#include "tools/emu/EmuLine.h"

namespace zrx {

class TEmuPty : public TEmuLine {
  Q_OBJECT
 public:
  TEmuPty(TEmuDevice& device, const TEmuOptions& options, QObject* parent = nullptr);
  ~TEmuPty() override;

  // Opens the pair; false with the reason on failure.
  bool Open(QString& error);
  QString Endpoint() const override { return slavePath_; }

 protected:
  bool WriteRaw(const QByteArray& bytes) override;
  bool HasPeer() const override { return master_ >= 0; }

 private:
  void OnReadable();

  int master_ = -1;
  int slave_ = -1;  // kept open so the master never sees a hang-up between clients
  QString slavePath_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zrx
