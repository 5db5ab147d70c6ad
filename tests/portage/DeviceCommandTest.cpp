// `zrx device` as service scripts run it: the tool and the emulator as separate programs,
// over a pseudo-terminal and over TCP.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "portage/core/CrashList.h"
#include "tests/portage/PortageTestSupport.h"

namespace zrx::test {
namespace {

// Path of a built program under the directory named by the ZRX_BIN_DIR environment variable, which
// the test run must set.
QString Bin(const char* name) { return QString::fromLocal8Bit(qgetenv("ZRX_BIN_DIR")) + u'/' + QLatin1String(name); }

// zrx-emu as its own process; the address it prints is where the tool connects.
class TEmuProcess {
 public:
  // Starts the emulator and waits up to 5 s for its first full line, which must be "TCP <address>"
  // or "PTY <path>". The rest of that line becomes the tool's --tcp or --serial argument. Any
  // other line is recorded as a test failure and leaves Link empty, so the tool runs that follow
  // get no link.
  explicit TEmuProcess(QStringList args) {
    process_.start(Bin("zrx-emu"), args);
    if (!process_.waitForStarted(5000)) ADD_FAILURE() << "zrx-emu did not start";
    WaitFor([&] { return process_.canReadLine(); }, 5000);
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    if (line.startsWith("TCP ")) {
      link_ = {"--tcp", line.mid(4)};
    } else if (line.startsWith("PTY ")) {
      link_ = {"--serial", line.mid(4)};
    } else {
      ADD_FAILURE() << "zrx-emu said: " << line.toStdString();
    }
  }
  // Asks the emulator to stop and kills it if it has not exited within 3 s, so a stuck emulator
  // does not outlive its test.
  ~TEmuProcess() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) process_.kill();
  }
  const QStringList& Link() const { return link_; }

 private:
  QProcess process_;
  QStringList link_;
};

// Result of one tool run; code stays -1 when the run timed out and was killed, so any check on the
// exit code fails.
struct TToolRun {
  int code = -1;
  QString out;
  QString err;
};

// Runs "zrx device" with the given arguments and collects the exit code and both outputs once it
// has finished. A run longer than 120 s is killed and returned with empty output.
TToolRun Zrx(QStringList args) {
  QProcess p;
  p.start(Bin("zrx"), QStringList{"device"} + args);
  TToolRun r;
  // The emulator lives in another process, so a plain blocking wait is fine here.
  if (!p.waitForFinished(120000)) {
    p.kill();
    return r;
  }
  r.code = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

class DeviceCommand : public ::testing::TestWithParam<const char*> {
 protected:
  // The "tcp" parameter adds "--tcp 0" to the emulator's arguments and "pty" adds nothing; either
  // way the link the emulator prints is what the tool gets.
  QStringList Wire() const { return QString(GetParam()) == "tcp" ? QStringList{"--tcp", "0"} : QStringList{}; }
};

TEST_P(DeviceCommand, StatusAndClock) {
  // The emulator clock is set 90 s off, so the tool should report about 1 minute 30 seconds.
  // Accepting texts that start with 1 minute 2… or 1 minute 3… allows anything from 1:20 to 1:39,
  // so a little delay between start and query does not fail the test.
  TEmuProcess emu(Wire() + QStringList{"--series", "12", "--clock-offset", "-90"});
  const auto status = Zrx(QStringList{"status"} + emu.Link());
  ASSERT_EQ(status.code, 0) << status.err.toStdString();
  EXPECT_TRUE(status.out.contains("Устройство:  ZRX-3Н, GD32F103VKT6")) << status.out.toStdString();
  EXPECT_TRUE(status.out.contains("Серийный номер:  ZRX00417"));
  const auto clock = Zrx(QStringList{"clock"} + emu.Link());
  ASSERT_EQ(clock.code, 0) << clock.err.toStdString();
  EXPECT_TRUE(clock.out.contains("Расхождение:  1 минута 3") || clock.out.contains("Расхождение:  1 минута 2"))
      << clock.out.toStdString();
}

TEST_P(DeviceCommand, WriteChecksTheSeriesAndVerifies) {
  TEmuProcess emu(Wire() + QStringList{"--series", "6"});
  QTemporaryDir dir;
  const QString image = dir.filePath("image.bin"), back = dir.filePath("back.bin");
  QByteArray bytes(1500, 0);
  // A varied byte pattern makes any dropped or shifted byte show up in the final comparison.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  bytes[1] = 'Z';
  bytes[2] = 'R';
  bytes[4] = 7;  // model 7 does not belong to series 6
  QFile f(image);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();

  // Without --force the tool refuses the mismatched model, exits with 1 and names --force in its
  // message. With --force the write goes through and reports that verification passed.
  const auto refused = Zrx(QStringList{"write", image} + emu.Link());
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
  const auto forced = Zrx(QStringList{"write", image, "--force"} + emu.Link());
  ASSERT_EQ(forced.code, 0) << forced.err.toStdString();
  EXPECT_TRUE(forced.err.contains("верификация пройдена"));
  const auto read = Zrx(QStringList{"read", back} + emu.Link());
  ASSERT_EQ(read.code, 0) << read.err.toStdString();
  QFile b(back);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  // Only the first 1500 bytes of the read-back file are compared, so anything past the image's
  // length is not checked.
  EXPECT_EQ(b.read(bytes.size()), bytes);
}

TEST_P(DeviceCommand, ReadIntoATrimmedConfigurationFile) {
  TEmuProcess emu(Wire() + QStringList{"--series", "6"});
  QTemporaryDir dir;
  const QString image = dir.filePath("image.bin"), config = dir.filePath("back.z0"), dump = dir.filePath("dump.bin"),
                trimmed = dir.filePath("trimmed.z0");
  QByteArray bytes(1500, 0);
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  bytes[0] = 36;
  bytes[1] = 'Z';
  bytes[4] = 7;
  // Bytes 5 and 6 hold the length 1500 (0x05DC) with the low byte first: 0xDC, then 0x05.
  bytes[5] = static_cast<char>(1500 & 0xFF);
  bytes[6] = static_cast<char>(1500 >> 8);
  QFile f(image);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  ASSERT_EQ(Zrx(QStringList{"write", image, "--force"} + emu.Link()).code, 0);
  // The configuration is read twice: once with --config, which writes the configuration file
  // directly, and once as a raw dump that "zrx trim" must turn into the identical file.
  const auto read = Zrx(QStringList{"read", config, "--config"} + emu.Link());
  ASSERT_EQ(read.code, 0) << read.err.toStdString();
  ASSERT_EQ(Zrx(QStringList{"read", dump} + emu.Link()).code, 0);

  // The same file from the dump through `zrx trim`.
  QProcess trim;
  trim.start(Bin("zrx"), {"trim", dump, trimmed});
  ASSERT_TRUE(trim.waitForFinished(30000));
  EXPECT_EQ(trim.exitCode(), 0) << trim.readAllStandardError().toStdString();
  QFile c(config), t(trimmed);
  ASSERT_TRUE(c.open(QIODevice::ReadOnly));
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  const QByteArray file = c.readAll();
  EXPECT_EQ(file, t.readAll());
  // Rotated by 1024: the image, then the 0xFF filler up to the next 16 bytes and 16 more.
  ASSERT_EQ(file.size(), 1024 + 1520);
  EXPECT_EQ(file.mid(1024, 1500), bytes);
  EXPECT_EQ(file.mid(2524), QByteArray(20, static_cast<char>(0xFF)));
}

// Idle frames and invitations of four bytes each: every one must be answered at once, with
// nothing behind it to tell the scanner that it is complete.
TEST_P(DeviceCommand, WriteAndReadWithAMinimalFramesDevice) {
  // Same write, verify and read-back round trip as above, on a 700-byte image with no header,
  // written with --force.
  TEmuProcess emu(Wire() + QStringList{"--minimal-frames", "--series", "6"});
  QTemporaryDir dir;
  const QString image = dir.filePath("image.bin"), back = dir.filePath("back.bin");
  QByteArray bytes(700, 0);
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 17 + 3);
  QFile f(image);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  const auto written = Zrx(QStringList{"write", image, "--force"} + emu.Link());
  ASSERT_EQ(written.code, 0) << written.err.toStdString();
  EXPECT_TRUE(written.err.contains("верификация пройдена")) << written.err.toStdString();
  const auto read = Zrx(QStringList{"read", back} + emu.Link());
  ASSERT_EQ(read.code, 0) << read.err.toStdString();
  QFile b(back);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.read(bytes.size()), bytes);
}

TEST_P(DeviceCommand, FailedVerifyExitsNonZero) {
  // With --corrupt-store 0.5 the emulator alters what it stores, so the verify pass after writing
  // finds a mismatch. The tool must exit with 1 and print the verification error.
  TEmuProcess emu(Wire() + QStringList{"--corrupt-store", "0.5"});
  QTemporaryDir dir;
  const QString image = dir.filePath("image.bin");
  QFile f(image);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(256, 'x'));
  f.close();
  const auto r = Zrx(QStringList{"write", image, "--force"} + emu.Link());
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("Ошибка верификации")) << r.err.toStdString();
}

TEST_P(DeviceCommand, JournalsGoToFiles) {
  QTemporaryDir dir;
  QByteArray eeprom(2048, 0);
  // Each run of 8 crash-area bytes shares one value, i / 8.
  for (int i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<char>(i / 8);
  QByteArray journal(4096, static_cast<char>(0xFF));
  // The journal is 0xFF everywhere except addresses 264 to 363, which hold a % 200. The emulator's
  // pointer is then set to 364, one past the last written byte.
  for (int a = 264; a < 264 + 100; ++a) journal[a] = static_cast<char>(a % 200);
  const QString eepromFile = dir.filePath("eeprom.bin"), journalFile = dir.filePath("journal.bin");
  for (auto [path, bytes] : {std::pair{eepromFile, &eeprom}, std::pair{journalFile, &journal}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*bytes);
  }
  TEmuProcess emu(Wire() + QStringList{"--journal-key", "255", "--eeprom-file", eepromFile, "--journal-memory",
                                       journalFile, "--journal-pointer", "364"});
  const QString crash = dir.filePath("crash.e3m"), events = dir.filePath("events.bin");
  const auto c = Zrx(QStringList{"crash-list", crash} + emu.Link());
  ASSERT_EQ(c.code, 0) << c.err.toStdString();
  QFile cf(crash);
  ASSERT_TRUE(cf.open(QIODevice::ReadOnly));
  // The ".e3m" file must be the raw crash area byte for byte. The ".e3n" file saved next is a
  // container that has to be opened before comparing.
  EXPECT_EQ(cf.readAll(), eeprom);
  const QString e3n = dir.filePath("crash.e3n");
  const auto n = Zrx(QStringList{"crash-list", e3n} + emu.Link());
  ASSERT_EQ(n.code, 0) << n.err.toStdString();
  QFile nf(e3n);
  ASSERT_TRUE(nf.open(QIODevice::ReadOnly));
  const QByteArray saved = nf.readAll();
  // A null list means ReadCrashFile refused the saved file, and reason carries its message.
  const auto opened = ReadCrashFile({reinterpret_cast<const uint8_t*>(saved.constData()), static_cast<size_t>(saved.size())}, false);
  ASSERT_TRUE(opened.list) << opened.reason;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(opened.list->area.data()), 2048), eeprom);
  const auto j = Zrx(QStringList{"journal", events} + emu.Link());
  ASSERT_EQ(j.code, 0) << j.err.toStdString();
  QFile jf(events);
  ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
  const QByteArray got = jf.readAll();
  ASSERT_EQ(got.size(), 100);
  // The journal comes back newest first. Byte 0 is from address 363, just below the pointer, and
  // byte k is from address 363 - k, so it holds (363 - k) % 200.
  for (int k = 0; k < 100; ++k) ASSERT_EQ(static_cast<uint8_t>(got[k]), (363 - k) % 200) << k;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Sample(const char* name) {
  return QString::fromLocal8Bit(qgetenv("ZRX_SOURCE_DIR")) + "/tests/portage/samples/" + QLatin1String(name);
}

// The checked-in samples served by the emulator come back as they were: the journal laid into
// the ring across its bottom decodes to the same rows, the crash list saves the same ".e3n".
TEST_P(DeviceCommand, EmulatorServesTheSamples) {
  QTemporaryDir dir;
  TEmuProcess emu(Wire() + QStringList{"--journal-key", "255", "--journal-file", Sample("journal-ring.bin"),
                                       "--eeprom-file", Sample("crash-area.e3n")});
  const QString events = dir.filePath("events.bin"), crash = dir.filePath("crash.e3n");
  const auto j = Zrx(QStringList{"journal", events} + emu.Link());
  ASSERT_EQ(j.code, 0) << j.err.toStdString();
  // Decodes a journal file to CSV with the tool itself. Only the output text is used; the exit
  // code is not checked.
  auto decoded = [](const QString& file) {
    QProcess p;
    p.start(Bin("zrx"), {"journal", file, "--format", "csv"});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
  };
  const QByteArray expected = decoded(Sample("journal-ring.bin"));
  // Requiring more than 10 rows keeps the comparison meaningful, since two decodes that both
  // produced nothing would also compare equal.
  EXPECT_GT(expected.count('\n'), 10);
  EXPECT_EQ(decoded(events), expected);
  const auto c = Zrx(QStringList{"crash-list", crash} + emu.Link());
  ASSERT_EQ(c.code, 0) << c.err.toStdString();
  // The crash list saved through the emulator must equal the sample file byte for byte.
  EXPECT_EQ(FileBytes(crash), FileBytes(Sample("crash-area.e3n")));
}

TEST(DeviceCommandArgs, EmulatorRefusesADamagedCrashListAndAJournalTooLong) {
  QTemporaryDir dir;
  QByteArray damaged = FileBytes(Sample("crash-area.e3n"));
  // Flipping one bit at offset 100 damages the sample crash list.
  damaged[100] = static_cast<char>(damaged[100] ^ 1);
  const QString bad = dir.filePath("bad.e3n"), big = dir.filePath("big.bin");
  QFile b(bad), g(big);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly) && g.open(QIODevice::WriteOnly));
  b.write(damaged);
  g.write(QByteArray(4096, 0x11));  // the 4 KB journal's ring is 264 bytes shorter
  b.close();
  g.close();
  // Each bad input alone must make the emulator exit with 2 and write a message to standard error.
  for (const QStringList& args : {QStringList{"--eeprom-file", bad}, QStringList{"--journal-key", "255", "--journal-file", big}}) {
    QProcess p;
    p.start(Bin("zrx-emu"), args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
  }
}

// Every DeviceCommand test runs twice, once over a pseudo-terminal and once over TCP.
INSTANTIATE_TEST_SUITE_P(Wires, DeviceCommand, ::testing::Values("pty", "tcp"));

TEST(DeviceCommandArgs, UsageErrors) {
  // Exit code 2 marks a bad command line, whereas NobodyListening expects 1 for a link that cannot
  // be opened.
  EXPECT_EQ(Zrx({}).code, 2);
  EXPECT_EQ(Zrx({"status"}).code, 2);                                    // no link
  EXPECT_EQ(Zrx({"status", "--tcp", "127.0.0.1:0"}).code, 2);            // port 0
  EXPECT_EQ(Zrx({"write", "--tcp", "127.0.0.1:1"}).code, 2);             // no image
  EXPECT_EQ(Zrx({"status", "--usb", "--tcp", "127.0.0.1:1"}).code, 2);  // two links
}

TEST(DeviceCommandArgs, NobodyListening) {
  // A serial path that does not exist passes the argument checks but fails when opened, giving
  // exit code 1 and a message on standard error.
  const auto r = Zrx({"status", "--serial", "/dev/does-not-exist"});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(r.err.isEmpty());
}

}  // namespace
}  // namespace zrx::test
