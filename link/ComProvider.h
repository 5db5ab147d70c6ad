#pragma once
// Serial port transport (also the radio channel, a radio modem on a serial port).

#include <QSerialPort>

#include "link/DataProvider.h"

namespace zrx {

// Parity as the dialog's index list gives it: 0 none, 1 odd, 2 even, 3 mark, 4 space.
QSerialPort::Parity ParityFromIndex(int index);

// The port path built from a port name ("//./ttyUSB0") or a path ("/dev/pts/3") becomes the
// device path to open ("/dev/ttyUSB0", "/dev/pts/3").
QString SerialDevicePath(const QString& address);

class TComProvider : public TprDataProvider {
  Q_OBJECT
 public:
  static constexpr int kDefaultSpeed = 10416;

  explicit TComProvider(QObject* parent = nullptr);
  ~TComProvider() override;

  // The port path as stored ("//./ttyUSB0" or an absolute path).
  QString Address() const { return address_; }
  QString GetName() const override;         // the device path
  QString GetDisplayName() const override;  // the port name ("ttyUSB0", "pts/3")
  void SetAddress(const QString& address) override;
  void SetHost(const QString& host) override;
  bool Open(QString& error) override;
  void Shut() override;
  void Write(std::span<const uint8_t> bytes) override;
  bool IsOpen() const override { return port_.isOpen(); }
  TScanRule ScanRule() const override { return TScanRule::SkipIncomplete; }

  int Speed() const { return speed_; }
  void SetSpeed(int speed) { speed_ = speed; }
  int ParityIndex() const { return parity_; }
  const QSerialPort& Port() const { return port_; }
  void SetParityIndex(int index) { parity_ = index; }

 private:
  void OnReadyRead();
  void OnError(QSerialPort::SerialPortError error);
  void SetModemLines(bool rts, bool dtr);

  QSerialPort port_;
  QString address_ = QStringLiteral("//./ttyS1");
  int speed_ = kDefaultSpeed;
  int parity_ = 0;
  bool quietErrors_ = false;  // modem-line calls that a pseudo-terminal refuses
};

}  // namespace zrx
