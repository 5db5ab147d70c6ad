#pragma once
// A transport moves raw bytes between the PC and a device and knows nothing of frames.
// Received batches, errors and the peer's going away are signals, all on the window thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <span>

#include "link/FrameScanner.h"

namespace zrx {

class TprDataProvider : public QObject {
  Q_OBJECT
 public:
  explicit TprDataProvider(QObject* parent = nullptr) : QObject(parent) {}
  ~TprDataProvider() override = default;  // each transport shuts itself in its destructor

  virtual QString GetName() const = 0;
  virtual QString GetDisplayName() const = 0;
  virtual void SetAddress(const QString& address) = 0;
  virtual void SetHost(const QString& host) = 0;
  // Opens the transport; on failure returns false and puts the reason into error.
  virtual bool Open(QString& error) = 0;
  virtual void Shut() = 0;
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  virtual bool IsOpen() const = 0;
  // How the link scans this transport's stream for frames.
  virtual TScanRule ScanRule() const = 0;

 signals:
  // One received batch, whole and unchanged.
  void BytesReceived(const QByteArray& batch);
  void LinkError(const QString& text);
  // The other side closed the connection (socket closed, port gone).
  void PeerClosed();
  // A USB device was unplugged: the owner disconnects and connects once more.
  void DeviceLost();
};

}  // namespace zrx
