/*
 * Builds the list of ports the dialog offers. SystemSerialPorts gathers every system port with its
 * USB ids and udev by-id names. ListSerialPorts keeps only the known cables unless showAll is set,
 * and orders the result by trailing number. RememberedPortIndex picks the saved choice in that
 * list. Typed paths skip the list and are checked with stat.
 */
#include "link/SerialPortList.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zrx {

namespace {

struct TCableId {
  uint16_t vendor;
  uint16_t product;
};
// The programming cables' USB-serial adapters.
constexpr TCableId kCables[] = {{0x0403, 0x6001}, {0x28E9, 0x018A}};

bool IsCable(const TPortCandidate& c) {
  // A port lacking either USB id is never offered as a cable.
  if (!c.hasIds) return false;
  return std::any_of(std::begin(kCables), std::end(kCables),
                     [&](const TCableId& id) { return id.vendor == c.vendorId && id.product == c.productId; });
}

}  // namespace

QString TItemInfo::Text() const { return name + QStringLiteral(" (") + description + u')'; }

std::vector<TPortCandidate> SystemSerialPorts() {
  // The stable names udev gives adapters tell two alike cables apart.
  const QFileInfoList byId = QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files);
  std::vector<TPortCandidate> out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    TPortCandidate c;
    c.name = info.portName();
    c.description = info.description();
    // Each by-id link that resolves to this port appends its file name, so alike adapters end up
    // with different descriptions.
    for (const QFileInfo& link : byId)
      if (link.canonicalFilePath() == info.systemLocation())
        c.description = c.description.isEmpty() ? link.fileName() : c.description + QStringLiteral(", ") + link.fileName();
    c.location = info.systemLocation();
    c.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
    c.vendorId = info.vendorIdentifier();
    c.productId = info.productIdentifier();
    out.push_back(std::move(c));
  }
  return out;
}

int PortNumber(const QString& name) {
  qsizetype digits = 0;
  while (digits < name.size() && name.at(name.size() - 1 - digits).isDigit()) ++digits;
  if (digits < 1 || digits > 4 || digits == name.size()) return -1;
  return name.right(digits).toInt();
}

std::vector<TItemInfo> ListSerialPorts(bool showAll, const TPortLister& lister) {
  std::vector<TItemInfo> items;
  for (const TPortCandidate& c : lister()) {
    if (c.name.isEmpty()) continue;
    if (!showAll && !IsCable(c)) continue;
    items.push_back({c.name, c.description, c.location});
  }
  // Names without a number (-1) come first. Equal numbers fall back to name order, e.g. "ttyS1"
  // before "ttyUSB1". The stable sort keeps the lister's order for identical names.
  std::stable_sort(items.begin(), items.end(), [](const TItemInfo& a, const TItemInfo& b) {
    const int na = PortNumber(a.name);
    const int nb = PortNumber(b.name);
    return na != nb ? na < nb : a.name < b.name;
  });
  return items;
}

int RememberedPortIndex(const std::vector<TItemInfo>& items, int portNumber) {
  if (items.empty()) return -1;
  // The first match wins; when nothing matches, 0 preselects the first port.
  for (size_t i = 0; i < items.size(); ++i)
    if (PortNumber(items[i].name) == portNumber) return static_cast<int>(i);
  return 0;
}

QString NoPortsText() { return QStringLiteral("Нет доступных COM-портов!"); }

bool IsTypedPortPath(const QString& text) { return text.startsWith(u'/'); }

QString TypedPortError(const QString& path) {
  struct stat st {};
  // stat follows symlinks, so a by-id link to a tty passes; on failure the errno text becomes part
  // of the user message.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return QStringLiteral("Порт %1 не найден: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISCHR(st.st_mode)) return QStringLiteral("%1 не является последовательным портом").arg(path);
  return {};
}

}  // namespace zrx
