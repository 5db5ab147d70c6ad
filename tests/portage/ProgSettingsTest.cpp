/*
 * Checks that the programmer's settings take their defaults from a missing file. It also checks
 * that they survive a save and load beside another section of the same INI file, and that the
 * timeout is clamped on load.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "portage/core/ProgSettings.h"

namespace zrx {
namespace {

TEST(ProgSettings, DefaultsWhenTheFileIsEmpty) {
  QTemporaryDir dir;
  // The path is only named and never created, so Load reads a file that does not exist and every
  // field takes its default.
  const auto s = TProgSettings::Load(dir.filePath("ZRX-3.ini"));
  EXPECT_EQ(s.portNumber, -1);
  EXPECT_EQ(s.timeOutSec, 100);
  EXPECT_TRUE(s.progFilter);
  EXPECT_TRUE(s.powerFilter);
  EXPECT_FALSE(s.showAllPorts);
  EXPECT_EQ(s.ip, kDefaultEthernetHost);
  EXPECT_EQ(s.ipPort, "10005");
  EXPECT_FALSE(s.crashListSize.isValid());
}

TEST(ProgSettings, RoundTripBesideTheProgramsSection) {
  QTemporaryDir dir;
  const QString file = dir.filePath("sub/ZRX-3.ini");
  {
    // The configurator's own section must survive the programmer's write.
    QFile f(file);
    // The subdirectory is made before the open because QFile does not create missing directories.
    QDir().mkpath(dir.filePath("sub"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nDeviceKind=3\n");
  }
  TProgSettings s;
  s.portNumber = 5;
  s.parity = 2;
  s.timeOutSec = 30;
  s.showAllPorts = true;
  s.powerFilter = false;
  s.ip = "10.0.0.7";
  s.ipPort = "4001";
  s.journalSize = QSize(800, 600);
  s.journalMaximized = true;
  s.saveJournalSize = true;
  ASSERT_TRUE(s.Save(file));
  const auto r = TProgSettings::Load(file);
  EXPECT_EQ(r.portNumber, 5);
  EXPECT_EQ(r.parity, 2);
  EXPECT_EQ(r.timeOutSec, 30);
  EXPECT_TRUE(r.showAllPorts);
  EXPECT_FALSE(r.powerFilter);
  EXPECT_EQ(r.ip, "10.0.0.7");
  EXPECT_EQ(r.ipPort, "4001");
  EXPECT_EQ(r.journalSize, QSize(800, 600));
  EXPECT_TRUE(r.journalMaximized);
  EXPECT_FALSE(r.crashListSize.isValid());  // not this mode's window
  QSettings raw(file, QSettings::IniFormat);
  // Qt keeps the keys of [General] at the top level.
  EXPECT_EQ(raw.value("DeviceKind").toInt(), 3);
  // Save puts its keys under the Programmator group, so they sit beside DeviceKind instead of
  // replacing the configurator's key.
  EXPECT_EQ(raw.value("Programmator/PortNumber").toInt(), 5);
}

TEST(ProgSettings, TimeOutIsClamped) {
  QTemporaryDir dir;
  const QString file = dir.filePath("ZRX-3.ini");
  struct TCase {
    int stored;
    int read;
  };
  // Stored values below 2 read as 2 and values above 250 read as 250, while the bounds and
  // everything between pass through; for example, 9000 reads as 250.
  for (const TCase& c : {TCase{0, 2}, TCase{2, 2}, TCase{3, 3}, TCase{249, 249}, TCase{250, 250}, TCase{9000, 250}}) {
    {
      // Scoped so that QSettings writes the value to the file when it is destroyed, before Load
      // opens the same file.
      QSettings raw(file, QSettings::IniFormat);
      raw.setValue("Programmator/TimeOut", c.stored);
    }
    EXPECT_EQ(TProgSettings::Load(file).timeOutSec, c.read) << c.stored;
  }
}

}  // namespace
}  // namespace zrx
