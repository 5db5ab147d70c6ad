#pragma once
// TCP transport to a controller's network module.

#include <QTcpSocket>

#include "link/DataProvider.h"

namespace zrx {

// Host names and IPv4 addresses only: letters, digits, '.', '-' and '_', 1 to 253 characters.
bool IsValidHost(const QString& host);
// Port text 1..65535; returns 0 when invalid.
int ParsePort(const QString& text);

class TEthernetProvider : public TprDataProvider {
  Q_OBJECT
 public:
  static constexpr int kDefaultPort = 10005;
  // The factory address of the device's network module.
  static constexpr const char* kDefaultHost = "192.168.0.100";

  explicit TEthernetProvider(QObject* parent = nullptr);
  ~TEthernetProvider() override;

  QString Host() const { return host_; }
  QString PortText() const { return port_; }
  QString GetName() const override { return host_ + u':' + port_; }
  QString GetDisplayName() const override { return GetName(); }
  // "host:port" is split at the first ':'; without ':' only the host is set.
  void SetAddress(const QString& address) override;
  void SetHost(const QString& host) override { host_ = host; }
  bool Open(QString& error) override;
  void Shut() override;
  void Write(std::span<const uint8_t> bytes) override;
  bool IsOpen() const override { return socket_.state() != QAbstractSocket::UnconnectedState; }
  TScanRule ScanRule() const override { return TScanRule::WaitIncomplete; }

 private:
  void OnReadyRead();
  void OnError(QAbstractSocket::SocketError error);
  void OnStateChanged(QAbstractSocket::SocketState state);

  QTcpSocket socket_;
  QString host_ = QString::fromLatin1(kDefaultHost);
  QString port_ = QString::number(kDefaultPort);
  bool shutting_ = false;
  bool reported_ = false;  // one error per connection attempt
};

}  // namespace zrx
