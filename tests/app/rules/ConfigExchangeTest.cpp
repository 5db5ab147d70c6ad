/*
 * Tests how configuration files are routed to a device and exchanged through a dynamically loaded
 * library. FakeLoader answers symbol lookups with the Fake functions below, which count calls and
 * record bytes in the global lib. RouteConfigFile is checked case by case for size limits, model
 * kinds, sound and monitor images and refused files. The ConfigExchange fixture then runs
 * writeFile, readToFile and the journal reads through fake dialogs, checking what reaches the
 * library, what is saved and which messages are shown.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <numeric>
#include <string>

#include "app/core/ConfigExchange.h"
#include "app/core/ConfigFileRoute.h"
#include "app/core/PortageLibrary.h"
#include "app/core/ProjectSession.h"
#include "files/ImageFile.h"
#include "model/ModelCatalogue.h"
#include "tests/app/FakeDialogs.h"

namespace zrx {
namespace {

// What the stand-in library entries were given.
struct TLibraryCalls {
  // The bytes passed to the most recent export, from either export entry.
  std::vector<uint8_t> exported;
  int32_t sizeParameter = 0;
  int exports = 0, soundExports = 0, journals = 0;
  std::vector<uint8_t> toRead;  // what the device gives on import
} lib;

int32_t FakeExport(const uint8_t* data, int32_t size, int32_t maxSize, void*) {
  ++lib.exports;
  lib.exported.assign(data, data + size);
  // The device capacity the exchange passed on, for example 2048 for an unknown model.
  lib.sizeParameter = maxSize;
  return 0;
}
int32_t FakeSoundExport(const uint8_t* data, int32_t size, void*) {
  ++lib.soundExports;
  lib.exported.assign(data, data + size);
  return 0;
}
// Hands back toRead and reports its size. An empty toRead gives a size of 0.
int32_t FakeImport(uint8_t* buffer, int32_t* size, void*) {
  std::copy(lib.toRead.begin(), lib.toRead.end(), buffer);
  *size = static_cast<int32_t>(lib.toRead.size());
  return 0;
}
// Counts the call and returns 0. It also answers ReadCrushList, so journals counts both reads.
int32_t FakeJournal(void*) { return ++lib.journals, 0; }

class FakeLoader : public LibraryLoader {
 public:
  bool present = true;
  bool exists(const QString&) override { return present; }
  void* open(const QString&, int&, QString&) override { return this; }
  // Names not in the table give nullptr.
  void* symbol(void*, const char* name) override {
    static const std::map<std::string, void*> entries{{"ExportDataEx2", reinterpret_cast<void*>(&FakeExport)},
                                                      {"ExportSNVData", reinterpret_cast<void*>(&FakeSoundExport)},
                                                      {"ImportDataEx", reinterpret_cast<void*>(&FakeImport)},
                                                      {"ReadJournal", reinterpret_cast<void*>(&FakeJournal)},
                                                      {"ReadCrushList", reinterpret_cast<void*>(&FakeJournal)}};
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
  }
  void close(void*) override {}
};

// One known model: files whose model byte is 7 match it and may be up to 32768 bytes.
TModelCatalogue Catalogue() {
  TZRXModel big;
  big.Revision = 7;
  big.InternalID = 3;
  big.MaxRAMSize = 32768;
  big.Description = "ZRX-3/8 big";
  return TModelCatalogue({big});
}

// A file's bytes: the image header (signature, model byte, length) and a counting body.
std::vector<uint8_t> Plain(size_t size, uint8_t model) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  // Bytes 5 and 6 keep their counting values unless a caller sets them, as the read test does.
  if (size > 6) {
    bytes[0] = 36, bytes[1] = 'Z', bytes[2] = 'R', bytes[3] = 'X', bytes[4] = model;
  }
  return bytes;
}

// As stored: the image's first bytes at 1024.
std::vector<uint8_t> Stored(std::vector<uint8_t> image) {
  // Moves the last kImageFileRotation bytes to the front. Images no larger than that, such as the
  // 35- and 36-byte cases, stay as they are.
  if (image.size() > kImageFileRotation) std::rotate(image.begin(), image.end() - kImageFileRotation, image.end());
  return image;
}

TEST(ConfigFileRoute, WaysAndRefusals) {
  const TModelCatalogue catalogue = Catalogue();
  std::vector<uint8_t> sound(40, 0);
  std::copy_n("xSNVs", 5, sound.begin());
  std::vector<uint8_t> monitor(40, 0);
  std::copy_n("OBM1", 4, monitor.begin());
  struct TCase {
    const char* name;
    const char* path;
    std::vector<uint8_t> bytes;
    ConfigFileWay way;
    const char* reason;
    int32_t sizeParameter;
  };
  // 2048 bytes is the limit for an unknown model, while model 7 gets 32768 from the catalogue. 36
  // bytes is the smallest accepted size. Models 13 and 14 go to the two programmers, and the file
  // extension tells a sound or monitor image apart from a controller one.
  const TCase cases[] = {
      {"unknown model at 2 KB", "a.z0", Stored(Plain(2048, 99)), ConfigFileWay::ControllerLibrary, "", 2048},
      {"unknown model past 2 KB", "a.z0", Stored(Plain(2049, 99)), ConfigFileWay::Refused,
       "Размер данных превышает вместимость устройства!", 0},
      {"known model holds more", "a.z1", Stored(Plain(20000, 7)), ConfigFileWay::ControllerLibrary, "", 32768},
      {"known model past its memory", "a.Z2", Stored(Plain(32769, 7)), ConfigFileWay::Refused,
       "Размер данных превышает вместимость устройства!", 0},
      {"too small", "a.z0", Plain(35, 7), ConfigFileWay::Refused, "Размер слишком мал.", 0},
      {"smallest", "a.z0", Plain(36, 7), ConfigFileWay::ControllerLibrary, "", 32768},
      {"general programmer model", "a.z0", Stored(Plain(1500, 13)), ConfigFileWay::GeneralProgrammer, "", 2048},
      {"USB programmer model", "a.z0", Stored(Plain(1500, 14)), ConfigFileWay::UsbProgrammer, "", 2048},
      {"sound image", "a.s0", sound, ConfigFileWay::SoundLibrary, "", 0},
      {"monitor image", "a.o0", monitor, ConfigFileWay::GeneralProgrammer, "", 0},
      {"project", "a.zrx", Plain(100, 7), ConfigFileWay::Refused, "Данный файл проекта не является готовой конфигурацией.", 0},
      {"unknown", "a.bin", std::vector<uint8_t>(100, 0x11), ConfigFileWay::Refused,
       "неверная сигнатура. Формат не поддерживается или файл повреждён.", 0},
  };
  for (const auto& c : cases) {
    const ConfigFileRoute r = RouteConfigFile(QString::fromLatin1(c.path), c.bytes, &catalogue);
    EXPECT_EQ(r.way, c.way) << c.name;
    EXPECT_EQ(r.reason, QString::fromUtf8(c.reason)) << c.name;
    if (r.way == ConfigFileWay::ControllerLibrary) {
      EXPECT_EQ(r.sizeParameter, c.sizeParameter) << c.name;
    }
  }
  // A monitor image selects the dkOBM programmer.
  EXPECT_EQ(RouteConfigFile("a.o0", monitor, &catalogue).programmerKind, dkOBM);
  // With no catalogue, the unknown-model capacity of 2048 still applies.
  EXPECT_EQ(RouteConfigFile("a.z0", Stored(Plain(2048, 99)), nullptr).sizeParameter, 2048);
}

struct ConfigExchangeTest : ::testing::Test {
  // lib is global and shared by every test, so it is reset before each one.
  void SetUp() override { lib = {}; }
  QString File(const char* name, const std::vector<uint8_t>& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }
  QTemporaryDir dir;
  TModelCatalogue catalogue = Catalogue();
  FakeLoader loader;
  test::FakeDialogs dialogs;
  ProjectSession session;
  // Members are built in declaration order. library needs loader and dialogs to exist first, and
  // exchange needs library.
  PortageLibrary library{QStringLiteral("/opt/zrx"), loader, dialogs, nullptr};
  ConfigExchange exchange{session, &catalogue, dialogs, library, false};
};

TEST_F(ConfigExchangeTest, AFileOf2048BytesGoesOutWithItsRotationUndone) {
  std::vector<uint8_t> file(2048);
  // Every byte differs from its neighbours, so any misplaced half shows up.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + i / 256);
  // Offset 1028 is byte 4 of the header once the rotation is undone. Model 99 is unknown, hence
  // the 2048 capacity.
  file[1024 + 4] = 99;
  dialogs.openPaths.push_back(File("x.z0", file));
  exchange.writeFile();
  ASSERT_EQ(lib.exports, 1) << dialogs.lastText().toStdString();
  // The exported image is the second half followed by the first half of the stored file.
  std::vector<uint8_t> expected(file.begin() + 1024, file.end());
  expected.insert(expected.end(), file.begin(), file.begin() + 1024);
  EXPECT_EQ(lib.exported, expected);
  EXPECT_EQ(lib.sizeParameter, 2048);
  EXPECT_TRUE(dialogs.shown.empty());
  ASSERT_EQ(dialogs.openRequests.size(), 1u);
  EXPECT_TRUE(dialogs.openRequests[0].filter.startsWith("Доступные форматы (*.z0 *.z1 *.z2 "));
}

TEST_F(ConfigExchangeTest, ARefusedFileNamesItselfAndTheReason) {
  const QString path = File("small.z0", Plain(20, 7));
  dialogs.openPaths.push_back(path);
  exchange.writeFile();
  EXPECT_EQ(lib.exports, 0);
  EXPECT_EQ(dialogs.lastText(), QStringLiteral("Невозможно открыть файл \"%1\":\r\nРазмер слишком мал.").arg(path));
  // A file that does not exist reports the same "cannot open" prefix with its path.
  dialogs.openPaths.push_back(dir.filePath("absent.z0"));
  exchange.writeFile();
  EXPECT_TRUE(dialogs.lastText().startsWith(QStringLiteral("Невозможно открыть файл \"%1\":\r\n").arg(dir.filePath("absent.z0"))));
}

// Nothing is set in lib.toRead, so the import returns 0 bytes. No message and no save dialog
// follow.
TEST_F(ConfigExchangeTest, ZeroBytesReadSayNothing) {
  exchange.readToFile();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(dialogs.saveRequests.empty());
}

TEST_F(ConfigExchangeTest, ReadIntoAFileTrimsAndSuggestsTheModel) {
  // A 100-byte image of model 7 in a 4 KB dump; no schedule block follows, so the 0xFF filler does.
  lib.toRead.assign(4096, 0);
  const std::vector<uint8_t> image = Plain(100, 7);
  std::copy(image.begin(), image.end(), lib.toRead.begin());
  // Sets the image length bytes to 100.
  lib.toRead[5] = 100, lib.toRead[6] = 0;
  const QString path = dir.filePath("read.z0");
  dialogs.savePaths.push_back(path);
  exchange.readToFile();
  ASSERT_EQ(dialogs.saveRequests.size(), 1u);
  // The suggestion comes from the catalogue model's description, with the slash turned into an
  // underscore.
  EXPECT_EQ(dialogs.saveRequests[0].fileName, "ZRX-3_8 big");
  EXPECT_EQ(dialogs.saveRequests[0].filter, "Конфигурации ZRX-3 (*.z0)");
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // RestoreImage undoes the rotation, so the saved file can be compared with the device bytes.
  const auto restored = RestoreImage({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())});
  ASSERT_GE(restored.size(), 128u);
  EXPECT_TRUE(std::equal(lib.toRead.begin(), lib.toRead.begin() + 100, restored.begin()));
  // After the 100 image bytes, the file is padded with 0xFF up to at least 128 bytes, which gives
  // 28 filler bytes.
  EXPECT_EQ(std::count(restored.begin() + 100, restored.begin() + 128, 0xFF), 28);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.lastText().toStdString();
}

TEST_F(ConfigExchangeTest, WithoutTheLibraryEveryOperationSaysSoAndNothingElse) {
  loader.present = false;
  const QString missing = QStringLiteral("Файл не найден:\r\n/opt/zrx/libPortage.so.");
  dialogs.openPaths.push_back(File("x.z0", Stored(Plain(1500, 7))));
  // Each operation must show exactly one message, the missing-library one, and then stop.
  const std::function<void()> operations[] = {[&] { exchange.writeFile(); }, [&] { exchange.readToFile(); },
                                              [&] { exchange.readJournal(); }, [&] { exchange.readCrashList(); }};
  for (const auto& operation : operations) {
    dialogs.shown.clear();
    operation();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.lastText(), missing);
  }
  EXPECT_TRUE(dialogs.saveRequests.empty());
  // Nothing reached the library entries.
  EXPECT_EQ(lib.exports + lib.journals, 0);
}

TEST(ConfigExchangeNames, SlashesBecomeUnderscores) {
  // The index is 0-based: 1 gives the suffix _2 and the extension .z1, while 0 gives _1 and .z0.
  // Slashes in both the project name and the model name become underscores.
  EXPECT_EQ(SuggestedImageFileName("Пр/оект", 1, "ZRX-3/8"), "Пр_оект_2.ZRX-3_8.z1");
  EXPECT_EQ(SuggestedImageFileName("Перекресток", 0, "ZRX-3.2Н"), "Перекресток_1.ZRX-3.2Н.z0");
}

}  // namespace
}  // namespace zrx
