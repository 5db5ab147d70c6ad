/*
 * Tests ReadAppSettings and WriteAppSettings against INI files in a temporary folder. The cases
 * cover clamping of AllRedTime, the defaults when there is no file, keys written by other programs
 * with a Recent section, keeping foreign sections and keys on write, and reporting a failed write.
 * The fixture's read opens a fresh QSettings on path() each time and passes the default scheme
 * folder, which decides defLastSchemeDir.
 */
#include "app/core/AppSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

class AppSettingsTest : public testing::Test {
 protected:
  // QSettings caches a file by name, size and time; a new name per case keeps cases apart.
  QString path() const { return dir.filePath(name); }
  void writeIni(const QByteArray& text) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QByteArray readIni() {
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  AppSettings read() {
    QSettings ini(path(), QSettings::IniFormat);
    return ReadAppSettings(ini, "/opt/zrx/Шаблоны перекрестков");
  }
  QTemporaryDir dir;
  QString name = "ZRX-3.ini";
};

TEST_F(AppSettingsTest, AllRedTimeIsClamped) {
  // Values are clamped to 1 to 254: 0 and -5 become 1, and 300 becomes 254. A non-number such as
  // "x" falls back to the default of 3.
  const std::pair<const char*, int> cases[] = {{"0", 1}, {"300", 254}, {"-5", 1}, {"7", 7}, {"x", 3}};
  for (const auto& [stored, expected] : cases) {
    name = QStringLiteral("case-%1.ini").arg(stored);
    writeIni(QByteArray("[General]\nAllRedTime=") + stored + "\n");
    EXPECT_EQ(read().allRedTime, expected) << stored;
  }
}

TEST_F(AppSettingsTest, DefaultsWithoutFile) {
  const AppSettings s = read();
  EXPECT_EQ(s.allRedTime, 3);
  EXPECT_TRUE(s.checkAssociation);
  EXPECT_TRUE(s.defLastFileDir);
  EXPECT_EQ(s.schemeDir, "/opt/zrx/Шаблоны перекрестков");
  EXPECT_FALSE(s.defLastSchemeDir);  // the scheme folder is still the default one
  EXPECT_EQ(s.devType, dkZRX);
  EXPECT_FALSE(s.left.has_value());
}

TEST_F(AppSettingsTest, ReadsTheGeneralSectionAsOtherProgramsWriteIt) {
  writeIni(
      "[General]\nDevType=8\nSchemeDir=/home/u/schemes\nMaximized=1\nLeft=-50\nCertified=1\n"
      "[Recent]\n1=/p/old.zrx\n2=/p/new.zrx\n");
  const AppSettings s = read();
  // DevType=8 reads back as dkSNVM.
  EXPECT_EQ(s.devType, dkSNVM);
  EXPECT_TRUE(s.defLastSchemeDir);  // differs from the default
  EXPECT_TRUE(s.maximized);
  EXPECT_TRUE(s.certified);
  EXPECT_EQ(s.left, -50);
  // Recent entry 2 comes first, ahead of entry 1.
  EXPECT_EQ(s.recent.paths(), (QStringList{"/p/new.zrx", "/p/old.zrx"}));
}

TEST_F(AppSettingsTest, WriteKeepsOtherSectionsAndReadOnlyKeys) {
  writeIni("[General]\nAllRedTime=5\nNoAskAboutFix=1\n[Programmator]\nPort=/dev/ttyUSB0\n");
  AppSettings s = read();
  s.devType = dkOBM;
  s.width = 900;
  const QString existing = dir.filePath("a.zrx");
  QFile(existing).open(QIODevice::WriteOnly);
  s.recent.add(dir.filePath("gone.zrx"));  // no longer exists: not written
  s.recent.add(existing);
  {
    QSettings ini(path(), QSettings::IniFormat);
    EXPECT_EQ(WriteAppSettings(ini, s), QString());
  }
  const QByteArray text = readIni();
  EXPECT_TRUE(text.contains("[General]")) << text.toStdString();
  // QSettings writes a key group named General as [%General]. This checks that the keys land in
  // the plain [General] section instead.
  EXPECT_FALSE(text.contains("%General"));
  EXPECT_TRUE(text.contains("Port=/dev/ttyUSB0"));
  EXPECT_TRUE(text.contains("NoAskAboutFix=1"));
  // Maximized is written even at its default value of false.
  EXPECT_TRUE(text.contains("Maximized=0"));
  const AppSettings back = read();
  EXPECT_EQ(back.devType, dkOBM);
  EXPECT_EQ(back.width, 900);
  EXPECT_EQ(back.allRedTime, 5);
  EXPECT_EQ(back.recent.paths(), QStringList{existing});
}

TEST_F(AppSettingsTest, WriteFailureIsReported) {
  // A folder where the file should be: nothing can be written there.
  QDir(dir.path()).mkdir("ZRX-3.ini");
  QSettings ini(path(), QSettings::IniFormat);
  // A failed write comes back as a non-empty message, not as an empty string.
  EXPECT_FALSE(WriteAppSettings(ini, AppSettings{}).isEmpty());
}

}  // namespace
}  // namespace zrx
