#pragma once
// The serial ports offered to the user: the programming cables (FTDI 0403:6001 and
// 28E9:018A), or every port with "Показывать все".

#include <QString>
#include <functional>
#include <vector>

namespace zrx {

// One port as the system lists it.
struct TPortCandidate {
  QString name;         // "ttyUSB0", as users know it
  QString description;  // the adapter's description
  QString location;     // device path
  bool hasIds = false;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
};

// One offered port.
struct TItemInfo {
  QString name;
  QString description;
  QString location;
  // name + " (" + description + ")"
  QString Text() const;
};

using TPortLister = std::function<std::vector<TPortCandidate>()>;

// The ports QSerialPortInfo finds.
std::vector<TPortCandidate> SystemSerialPorts();

// The number that orders the list: the 1 to 4 digits that end the name ("COM12" 12,
// "ttyUSB0" 0), or -1.
int PortNumber(const QString& name);

// Filters and sorts by port number (ties by name).
std::vector<TItemInfo> ListSerialPorts(bool showAll, const TPortLister& lister = SystemSerialPorts);

// Index of the remembered port number in the list, or 0 (the first item), or -1 when empty.
int RememberedPortIndex(const std::vector<TItemInfo>& items, int portNumber);

// Shown in the information box when nothing is listed.
QString NoPortsText();

// The port box also takes a device path typed by hand (a pseudo-terminal, an adapter the
// system does not list). A typed text is a path when it starts with "/".
bool IsTypedPortPath(const QString& text);
// Empty when the path names a character device; otherwise the text for the user.
QString TypedPortError(const QString& path);

}  // namespace zrx
