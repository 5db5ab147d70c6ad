/*
 * Tests the serial port listing against a fixed machine of seven candidates, which is injected in
 * place of system enumeration. It checks which ports are kept, the order they come in, how port
 * numbers are parsed, and how a remembered port is restored.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "link/SerialPortList.h"

namespace zrx {

namespace {
std::vector<TPortCandidate> Machine() {
  auto port = [](const char* name, const char* desc, bool ids, uint16_t vid, uint16_t pid) {
    return TPortCandidate{QString::fromLatin1(name), QString::fromUtf8(desc), QStringLiteral("/dev/") + QString::fromLatin1(name), ids, vid, pid};
  };
  return {port("ttyUSB10", "FT232R USB UART", true, 0x0403, 0x6001), port("ttyS0", "", false, 0, 0),
          port("ttyACM2", "Программатор", true, 0x28E9, 0x018A), port("ttyUSB3", "CP2102", true, 0x10C4, 0xEA60),
          port("ttyUSB1", "FT232R USB UART", true, 0x0403, 0x6001), port("pts/4", "", false, 0, 0),
          port("rfcomm", "Bluetooth", false, 0, 0)};
}
QStringList Names(const std::vector<TItemInfo>& items) {
  QStringList out;
  for (const auto& i : items) out << i.name;
  return out;
}
}  // namespace

TEST(SerialPortList, OnlyProgrammingCablesUnlessAllAreShown) {
  // Of the seven candidates only ttyUSB1, ttyACM2 and ttyUSB10 are kept here. The CP2102 adapter
  // and the ports without ids are left out.
  const auto cables = ListSerialPorts(false, Machine);
  EXPECT_EQ(Names(cables), (QStringList{QStringLiteral("ttyUSB1"), QStringLiteral("ttyACM2"), QStringLiteral("ttyUSB10")}));
  EXPECT_EQ(cables[0].Text(), QStringLiteral("ttyUSB1 (FT232R USB UART)"));
  // Both lists are ordered by port number as a number, so ttyUSB10 follows ttyUSB3. rfcomm has no
  // number and comes first.
  const auto all = ListSerialPorts(true, Machine);
  EXPECT_EQ(Names(all), (QStringList{QStringLiteral("rfcomm"), QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1"),
                                     QStringLiteral("ttyACM2"), QStringLiteral("ttyUSB3"), QStringLiteral("pts/4"),
                                     QStringLiteral("ttyUSB10")}));
}

TEST(SerialPortList, PortNumbersAndTheRememberedPort) {
  const std::pair<const char*, int> numbers[] = {{"COM3", 3}, {"COM12", 12}, {"ttyUSB0", 0}, {"COM", -1},
                                                 {"ttyS12345", -1}, {"12", -1}, {"pts/4", 4}};
  // By this table, a name with no digits, a name of digits only, or a name with five trailing
  // digits gives -1.
  for (auto [name, n] : numbers) EXPECT_EQ(PortNumber(QString::fromLatin1(name)), n) << name;
  const auto items = ListSerialPorts(false, Machine);
  // Number 10 is ttyUSB10 at index 2. Number 7 is not listed and falls back to index 0. An empty
  // list gives -1.
  EXPECT_EQ(RememberedPortIndex(items, 10), 2);
  EXPECT_EQ(RememberedPortIndex(items, 7), 0);
  EXPECT_EQ(RememberedPortIndex({}, 1), -1);
  EXPECT_TRUE(ListSerialPorts(false, [] { return std::vector<TPortCandidate>{}; }).empty());
  EXPECT_EQ(NoPortsText(), QStringLiteral("Нет доступных COM-портов!"));
}

}  // namespace zrx
