/*
 * Serial transport over QSerialPort: the stored address ("//./name" or an absolute path) is mapped
 * to a device path, and Open checks it is a character device before setting the line parameters.
 * Incoming bytes leave as BytesReceived batches; port errors become LinkError texts, and a read or
 * resource error also closes the port and emits PeerClosed. Shut lowers the modem lines before
 * closing. quietErrors_ is shared between SetModemLines and OnError so that refused line changes
 * raise nothing.
 */
#include "link/ComProvider.h"

#include <sys/stat.h>

#include "link/LinkLog.h"

namespace zrx {

namespace {

const QString kWinPrefix = QStringLiteral("//./");
// A batch never exceeds what the link's receive buffer holds.
constexpr qint64 kMaxBatch = 16384;

}  // namespace

// Index 0 and any value outside 1 to 4 give no parity.
QSerialPort::Parity ParityFromIndex(int index) {
  switch (index) {
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
  }
}

// "//./ttyUSB0" gives "/dev/ttyUSB0", "//.//dev/pts/3" gives "/dev/pts/3", and a bare "ttyS0"
// gives "/dev/ttyS0".
QString SerialDevicePath(const QString& address) {
  if (address.startsWith(kWinPrefix)) {
    const QString name = address.mid(kWinPrefix.size());
    return name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
  }
  if (address.startsWith(u'/')) return address;
  return QStringLiteral("/dev/") + address;
}

TComProvider::TComProvider(QObject* parent) : TprDataProvider(parent) {
  port_.setFlowControl(QSerialPort::NoFlowControl);
  connect(&port_, &QSerialPort::readyRead, this, &TComProvider::OnReadyRead);
  connect(&port_, &QSerialPort::errorOccurred, this, &TComProvider::OnError);
}

TComProvider::~TComProvider() { Shut(); }

QString TComProvider::GetName() const { return SerialDevicePath(address_); }

QString TComProvider::GetDisplayName() const {
  const QString path = GetName();
  // "/dev/pts/3" shows as "pts/3"; any other path shows only the part after its last slash.
  return path.startsWith(QStringLiteral("/dev/")) ? path.mid(5) : path.mid(path.lastIndexOf(u'/') + 1);
}

void TComProvider::SetAddress(const QString& address) {
  if (address == address_) return;
  // A bare name such as "ttyUSB0" is stored as "//./ttyUSB0"; anything starting with a slash, the
  // prefixed form included, is kept as given.
  address_ = address.startsWith(u'/') ? address : kWinPrefix + address;
}

// The prefixed host starts with a slash, so SetAddress keeps it unchanged.
void TComProvider::SetHost(const QString& host) { SetAddress(kWinPrefix + host); }

bool TComProvider::Open(QString& error) {
  const QString name = GetDisplayName();
  auto fail = [&](const QString& text) {
    error = QStringLiteral("Ошибка подключения к %1: %2").arg(name, text);
    return false;
  };
  if (address_.isEmpty() || name.isEmpty()) {
    error = QStringLiteral("Не удалось подключиться к ") + name;
    return false;
  }
  if (port_.isOpen()) return fail(QStringLiteral("Заданный порт уже открыт!"));
  const QString path = GetName();
  struct stat st {};
  // A path that stat cannot find is not refused here; the open below reports it.
  if (::stat(path.toLocal8Bit().constData(), &st) == 0 && !S_ISCHR(st.st_mode))
    return fail(QStringLiteral("Задан не COM-порт"));
  port_.setPortName(path);
  if (!port_.open(QIODevice::ReadWrite)) {
    // The text is taken before clearError, which resets it.
    const QString reason = port_.errorString();
    port_.clearError();
    return fail(QStringLiteral("Невозможно открыть порт! (%1)").arg(reason));
  }
  // The speed goes last: a non-standard one is set through termios2, and a later plain
  // termios call would disturb it.
  const bool ok = port_.setDataBits(QSerialPort::Data8) && port_.setParity(ParityFromIndex(parity_)) &&
                  port_.setStopBits(QSerialPort::OneStop) &&
                  port_.setFlowControl(QSerialPort::NoFlowControl) && port_.setBaudRate(speed_);
  if (!ok) {
    const QString reason = port_.errorString();
    port_.clearError();
    // The port is already open at this point, so it is closed before reporting.
    port_.close();
    return fail(QStringLiteral("Неверно заданы параметры порта! (%1)").arg(reason));
  }
  // Drops bytes left in the driver buffers from before this connection; RTS is then raised and DTR
  // lowered.
  port_.clear(QSerialPort::AllDirections);
  SetModemLines(true, false);
  qCDebug(lcLink) << "opened" << path << speed_ << "bit/s, parity index" << parity_;
  return true;
}

void TComProvider::SetModemLines(bool rts, bool dtr) {
  // A pseudo-terminal or a bare UART without modem lines refuses these: carry on.
  quietErrors_ = true;
  if (!port_.setRequestToSend(rts)) qCDebug(lcLink) << "RTS not set:" << port_.errorString();
  port_.clearError();
  if (!port_.setDataTerminalReady(dtr)) qCDebug(lcLink) << "DTR not set:" << port_.errorString();
  port_.clearError();
  quietErrors_ = false;
}

void TComProvider::Shut() {
  // Shutting a closed port does nothing, so it is called again safely from the destructor.
  if (!port_.isOpen()) return;
  SetModemLines(false, false);
  port_.clear(QSerialPort::AllDirections);
  port_.close();
  // An error left after close is reported once and cleared.
  if (port_.error() != QSerialPort::NoError) {
    emit LinkError(QStringLiteral("Ошибка отключения COM-порта: ") + port_.errorString());
    port_.clearError();
  }
}

void TComProvider::Write(std::span<const uint8_t> bytes) {
  // Bytes written while the port is closed are dropped silently.
  if (!port_.isOpen() || bytes.empty()) return;
  port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // Push the answer out now instead of on the next event-loop pass.
  port_.flush();
}

void TComProvider::OnReadyRead() {
  // Reads until the port has nothing left, in batches of at most kMaxBatch (40000 waiting bytes
  // leave as 16384, 16384 and 7232); the isOpen check stops the loop when a receiver closed the
  // port during a batch.
  while (port_.isOpen() && port_.bytesAvailable() > 0) {
    const QByteArray batch = port_.read(kMaxBatch);
    if (batch.isEmpty()) break;
    emit BytesReceived(batch);
  }
}

void TComProvider::OnError(QSerialPort::SerialPortError error) {
  if (quietErrors_ || error == QSerialPort::NoError) return;
  // The port's own error text may be left over from an earlier call, so the kind is named here.
  QString what;
  switch (error) {
    case QSerialPort::ResourceError: what = QStringLiteral("порт недоступен (устройство отключено?)"); break;
    case QSerialPort::ReadError: what = QStringLiteral("ошибка чтения"); break;
    case QSerialPort::WriteError: what = QStringLiteral("ошибка записи"); break;
    // Other kinds are neither reported nor cleared.
    default: return;
  }
  port_.clearError();
  const QString text = QStringLiteral("Ошибка COM-порта %1: %2").arg(GetDisplayName(), what);
  // A write error leaves the port open, so later writes can still be tried.
  if (error == QSerialPort::WriteError) {
    emit LinkError(text);
    return;
  }
  // Nothing more will come from this port: close it instead of spinning on its errors.
  port_.close();
  emit LinkError(text);
  emit PeerClosed();
}

}  // namespace zrx
