/*
 * Serves the emulated line to one TCP client on the loopback address. The client is held in a
 * QPointer, which clears itself if the socket is deleted. Each new client and each disconnect
 * restarts the device in working mode, and incoming data goes to the line's parser. WriteRaw
 * writes and flushes at once, because pacing is done by the line.
 */
#include "tools/emu/EmuTcp.h"

#include <QHostAddress>

namespace zrx {

TEmuTcp::TEmuTcp(TEmuDevice& device, const TEmuOptions& options, QObject* parent)
    : TEmuLine(device, options, parent) {
  connect(&server_, &QTcpServer::newConnection, this, &TEmuTcp::OnNewConnection);
}

TEmuTcp::~TEmuTcp() {
  // Sockets die with the server; none of them may call back into a half-destroyed line.
  for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) s->disconnect(this);
  server_.close();
}

bool TEmuTcp::Listen(quint16 port, QString& error) {
  if (!server_.listen(QHostAddress::LocalHost, port)) {
    error = server_.errorString();
    return false;
  }
  Start();
  return true;
}

QString TEmuTcp::Endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

void TEmuTcp::OnNewConnection() {
  // All pending connections are taken in one pass, since one newConnection signal may stand for
  // several.
  while (QTcpSocket* s = server_.nextPendingConnection()) {
    if (client_) {
      // The module serves one client; a second one is turned away.
      s->abort();
      s->deleteLater();
      continue;
    }
    client_ = s;
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Restart();
    connect(s, &QTcpSocket::readyRead, this, [this, s] { OnBytes(s->readAll()); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      // client_ is cleared only if it still refers to this socket, so a late disconnect cannot
      // drop a newer client.
      if (client_ == s) client_ = nullptr;
      s->deleteLater();
      Restart();
    });
  }
}

void TEmuTcp::DropClient() {
  // abort drops the connection without sending pending data; the disconnected handler does the
  // rest.
  if (client_) client_->abort();
}

bool TEmuTcp::WriteRaw(const QByteArray& bytes) {
  // A client that is still connecting or closing counts as no listener, and the line loses these
  // bytes.
  if (!client_ || client_->state() != QAbstractSocket::ConnectedState) return false;
  client_->write(bytes);
  client_->flush();
  return true;
}

}  // namespace zrx
