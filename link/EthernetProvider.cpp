/*
 * TCP transport: it checks the host and port text, starts an asynchronous QTcpSocket connection,
 * writes bytes straight through and passes received data on in batches through BytesReceived.
 * Three socket handlers deal with reads, errors and state changes. Two flags tie them together.
 * shutting_ silences reports while the provider aborts the socket itself, and reported_ allows one
 * LinkError per connection attempt and is cleared in Open. A true result from Open means only that
 * the connect has started, and Write does nothing until the socket is connected.
 */
#include "link/EthernetProvider.h"

#include "link/LinkLog.h"

namespace zrx {

namespace {
// Upper bound for a single read, so a large backlog is split up: 40000 pending bytes give batches
// of 16384, 16384 and 7232.
constexpr qint64 kMaxBatch = 16384;
}

bool IsValidHost(const QString& host) {
  if (host.isEmpty() || host.size() > 253) return false;
  for (const QChar c : host) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                    u == u'.' || u == u'-' || u == u'_';
    if (!ok) return false;
  }
  return !host.startsWith(u'-') && !host.startsWith(u'.');
}

// Surrounding spaces are trimmed, so " 502 " gives 502, while "0", "70000" and "abc" give 0. Zero
// can serve as the invalid marker because it is never a valid TCP port.
int ParsePort(const QString& text) {
  bool ok = false;
  const int port = text.trimmed().toInt(&ok);
  return ok && port >= 1 && port <= 65535 ? port : 0;
}

// LowDelayOption is set again on every connect, so short frames go out without being held back for
// coalescing.
TEthernetProvider::TEthernetProvider(QObject* parent) : TprDataProvider(parent) {
  connect(&socket_, &QTcpSocket::readyRead, this, &TEthernetProvider::OnReadyRead);
  connect(&socket_, &QTcpSocket::errorOccurred, this, &TEthernetProvider::OnError);
  connect(&socket_, &QTcpSocket::stateChanged, this, &TEthernetProvider::OnStateChanged);
  connect(&socket_, &QTcpSocket::connected, this,
          [this] { socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1); });
}

TEthernetProvider::~TEthernetProvider() {
  // Set before Shut so that nothing the abort emits during destruction becomes PeerClosed or
  // LinkError.
  shutting_ = true;
  Shut();
}

void TEthernetProvider::SetAddress(const QString& address) {
  const qsizetype colon = address.indexOf(u':');
  if (colon < 0) {
    host_ = address;
    return;
  }
  host_ = address.left(colon);
  port_ = address.mid(colon + 1);
}

bool TEthernetProvider::Open(QString& error) {
  const QString host = host_.trimmed();
  if (!IsValidHost(host)) {
    // The host is checked after trimming, but the message quotes the untrimmed host_.
    error = QStringLiteral("Неверно задан IP-адрес: \"%1\"").arg(host_);
    return false;
  }
  const int port = ParsePort(port_);
  if (port == 0) {
    error = QStringLiteral("Неверно задан номер порта: \"%1\" (допустимо 1–65535)").arg(port_);
    return false;
  }
  // Dropping a leftover socket is part of opening, not the peer going away.
  shutting_ = true;
  // Any stateChanged or error that this abort emits arrives while shutting_ is true, so a
  // reconnect is not reported as the peer leaving.
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  // Cleared so that this new attempt can report its own first error.
  reported_ = false;
  shutting_ = false;
  // Returns at once. A failure arrives later through OnError and OnStateChanged, and success
  // through the connected signal.
  socket_.connectToHost(host, static_cast<quint16>(port));
  qCDebug(lcLink) << "connecting to" << host << port;
  return true;
}

void TEthernetProvider::Shut() {
  // The previous value is restored, so in the destructor shutting_ stays true, and after a plain
  // Shut later socket events are reported again.
  const bool was = shutting_;
  shutting_ = true;
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.abort();
  shutting_ = was;
}

void TEthernetProvider::Write(std::span<const uint8_t> bytes) {
  // Writes are dropped without notice unless the socket is connected and the span is non-empty.
  if (socket_.state() != QAbstractSocket::ConnectedState || bytes.empty()) return;
  if (socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) < 0) {
    emit LinkError(QStringLiteral("Socket send error (%1): %2").arg(socket_.error()).arg(socket_.errorString()));
    return;
  }
  // Pushes the buffered bytes to the socket without waiting for them to be sent.
  socket_.flush();
}

void TEthernetProvider::OnReadyRead() {
  while (socket_.bytesAvailable() > 0) {
    const QByteArray batch = socket_.read(kMaxBatch);
    // Guards against looping when bytesAvailable stays positive but the read yields nothing.
    if (batch.isEmpty()) break;
    emit BytesReceived(batch);
  }
}

void TEthernetProvider::OnError(QAbstractSocket::SocketError error) {
  // A peer that hangs up is an ordinary end of the link, reported through PeerClosed.
  if (shutting_ || reported_ || error == QAbstractSocket::RemoteHostClosedError) return;
  reported_ = true;
  // Every state other than Connected, such as HostLookup or Connecting, selects the connecting
  // message.
  const bool connecting = socket_.state() != QAbstractSocket::ConnectedState;
  const QString text = connecting ? QStringLiteral("Socket connecting error (%1): %2")
                                  : QStringLiteral("Socket error: %1 - %2");
  emit LinkError(text.arg(static_cast<int>(error)).arg(socket_.errorString()));
}

void TEthernetProvider::OnStateChanged(QAbstractSocket::SocketState state) {
  // Any fall to Unconnected that Shut, Open or the destructor did not cause becomes PeerClosed,
  // including a connection attempt that fails.
  if (state == QAbstractSocket::UnconnectedState && !shutting_) emit PeerClosed();
}

}  // namespace zrx
