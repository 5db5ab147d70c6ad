#pragma once
// The emulator as a network module: one client at a time on 127.0.0.1.

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "tools/emu/EmuLine.h"

namespace zrx {

class TEmuTcp : public TEmuLine {
  Q_OBJECT
 public:
  TEmuTcp(TEmuDevice& device, const TEmuOptions& options, QObject* parent = nullptr);
  ~TEmuTcp() override;

  // Listens on 127.0.0.1 (port 0 picks a free one).
  bool Listen(quint16 port, QString& error);
  quint16 Port() const { return server_.serverPort(); }
  QString Endpoint() const override;
  // Drops the current client, as a device that loses its network would.
  void DropClient();

 protected:
  bool WriteRaw(const QByteArray& bytes) override;
  bool HasPeer() const override { return client_ != nullptr; }

 private:
  void OnNewConnection();

  QTcpServer server_;
  QPointer<QTcpSocket> client_;
};

}  // namespace zrx
