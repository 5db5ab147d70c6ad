/*
 * Checks PortageLibrary against a scripted loader and fake dialogs: each wrapped call finds the
 * library under the given folder, opens it, looks up one entry, calls it and closes the handle
 * again. The free functions play the library's entries and record their arguments in the shared
 * calls record, which SetUp resets so numbers from one test never reach the next. The last test
 * loads the really built library through DlLibraryLoader, and then a junk file, to check real load
 * errors.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <string>

#include "app/core/PortageLibrary.h"
#include "tests/app/FakeDialogs.h"

namespace zrx {
namespace {

// Entries stand in for the library's; they record what they were given.
struct TCalls {
  int exports = 0;
  // size holds the size given to export or the capacity offered to import; importCode and
  // importBytes script what the fake import hands back.
  int32_t size = 0, maxSize = 0;
  void* window = nullptr;
  int32_t importCode = 0;
  int32_t importBytes = 0;
  int journals = 0;
} calls;

// Returns 0, which the library takes as success: exportDataEx2 returns true in the first test.
int32_t FakeExport(const uint8_t*, int32_t size, int32_t maxSize, void* window) {
  ++calls.exports;
  calls.size = size;
  calls.maxSize = maxSize;
  calls.window = window;
  return 0;
}
// Records the capacity offered in *size, fills importBytes bytes with a marker and reports that
// count; a nonzero importCode makes the import fail with that code in the message.
int32_t FakeImport(uint8_t* buffer, int32_t* size, void*) {
  calls.size = *size;
  std::memset(buffer, 0x5A, static_cast<size_t>(calls.importBytes));
  *size = calls.importBytes;
  return calls.importCode;
}
// Serves both ReadJournal and ReadCrushList, so journals counts calls of either; its growing
// nonzero results still count as success.
int32_t FakeJournal(void*) { return ++calls.journals; }

class FakeLoader : public LibraryLoader {
 public:
  bool present = true;
  bool loads = true;
  // ExportSNVData is not in the map, so exportSnvData finds its entry missing here; erasing a name
  // makes another entry missing.
  std::map<std::string, void*> entries{{"ExportDataEx2", reinterpret_cast<void*>(&FakeExport)},
                                       {"ImportDataEx", reinterpret_cast<void*>(&FakeImport)},
                                       {"ReadJournal", reinterpret_cast<void*>(&FakeJournal)},
                                       {"ReadCrushList", reinterpret_cast<void*>(&FakeJournal)}};
  int opened = 0, closed = 0;
  QString openedPath;

  bool exists(const QString&) override { return present; }
  // The loader itself serves as the handle, so symbol and close need no real library; with loads
  // false it reports error number 8 and a text and returns null, so opened counts only handles
  // given out.
  void* open(const QString& path, int& errorNumber, QString& errorText) override {
    openedPath = path;
    if (!loads) {
      errorNumber = 8;
      errorText = QStringLiteral("invalid ELF header");
      return nullptr;
    }
    ++opened;
    return this;
  }
  void* symbol(void*, const char* name) override {
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
  }
  void close(void*) override { ++closed; }
};

struct PortageLibraryTest : ::testing::Test {
  void SetUp() override { calls = {}; }
  FakeLoader loader;
  test::FakeDialogs dialogs;
  int windowTag = 0;
  // Built after loader, dialogs and windowTag, which it takes by reference and pointer; the tag's
  // address is the window handle that export must pass on.
  PortageLibrary lib{QStringLiteral("/opt/zrx"), loader, dialogs, &windowTag};
};

TEST_F(PortageLibraryTest, CallsByFullPathAndClosesAfterEachCall) {
  const std::vector<uint8_t> image(300, 1);
  EXPECT_TRUE(lib.exportDataEx2(image, 65536));
  // The library is opened by the folder plus "/libPortage.so", not by a bare name.
  EXPECT_EQ(loader.openedPath, "/opt/zrx/libPortage.so");
  EXPECT_EQ(calls.size, 300);
  EXPECT_EQ(calls.maxSize, 65536);
  EXPECT_EQ(calls.window, &windowTag);
  EXPECT_TRUE(lib.readJournal());
  EXPECT_TRUE(lib.readCrushList());
  EXPECT_EQ(calls.journals, 2);
  // Three calls open three times and close three times: no handle is kept between calls.
  EXPECT_EQ(loader.opened, 3);
  EXPECT_EQ(loader.closed, 3);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PortageLibraryTest, ErrorTexts) {
  struct TCase {
    const char* name;
    bool present, loads;
    const char* dropEntry;
    bool (*call)(PortageLibrary&);
    const char* text;  // empty: silent
  };
  auto write = [](PortageLibrary& l) { return l.exportDataEx2(std::vector<uint8_t>(10), 2048); };
  auto snv = [](PortageLibrary& l) { return l.exportSnvData(std::vector<uint8_t>(10)); };
  auto journal = [](PortageLibrary& l) { return l.readJournal(); };
  auto crash = [](PortageLibrary& l) { return l.readCrushList(); };
  // Export load failures show the error number and the loader's text, while journal and crash-list
  // load failures stay silent; a missing file is reported for both. The sound entry's message has
  // one line, the export entry's adds a second.
  const TCase cases[] = {
      {"missing file", false, true, nullptr, write, "Файл не найден:\r\n/opt/zrx/libPortage.so."},
      {"missing file for the journal", false, true, nullptr, journal, "Файл не найден:\r\n/opt/zrx/libPortage.so."},
      {"load failure", true, false, nullptr, write, "Ошибка при загрузке библиотеки: 8.\r\ninvalid ELF header."},
      {"load failure, journal", true, false, nullptr, journal, ""},
      {"load failure, crash list", true, false, nullptr, crash, ""},
      {"missing entry", true, true, "ExportDataEx2", write,
       "Функция ExportDataEx2 не найдена.\r\nОбновите библиотеку libPortage.so."},
      {"missing sound entry", true, true, nullptr, snv, "Функция ExportSNVData не найдена."},
  };
  for (const auto& c : cases) {
    FakeLoader l;
    l.present = c.present;
    l.loads = c.loads;
    if (c.dropEntry) l.entries.erase(c.dropEntry);
    test::FakeDialogs d;
    PortageLibrary p(QStringLiteral("/opt/zrx"), l, d, nullptr);
    EXPECT_FALSE(c.call(p)) << c.name;
    EXPECT_EQ(d.lastText(), QString::fromUtf8(c.text)) << c.name;
    // Every handle opened on these failure paths is closed too; a failed open counts in neither.
    EXPECT_EQ(l.opened, l.closed) << c.name;
  }
  // No case gets as far as calling the export entry.
  EXPECT_EQ(calls.exports, 0);
}

TEST_F(PortageLibraryTest, ImportResults) {
  calls.importBytes = 1234;
  auto read = lib.importDataEx();
  ASSERT_TRUE(read);
  // 65535 is the capacity the library offers the import entry; the result is cut to the 1234 bytes
  // reported back.
  EXPECT_EQ(calls.size, 65535);
  EXPECT_EQ(read->size(), 1234u);
  // An empty import is still a success and shows nothing.
  calls.importBytes = 0;
  read = lib.importDataEx();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->empty());
  EXPECT_TRUE(dialogs.shown.empty());
  calls.importCode = 3;
  EXPECT_FALSE(lib.importDataEx());
  EXPECT_EQ(dialogs.lastText(), "Функция ImportDataEx библиотеки libPortage.so вернула ошибку 3.");
  EXPECT_EQ(loader.opened, loader.closed);
}

TEST(PortageLibraryReal, TheBuiltLibraryHasEveryEntry) {
  DlLibraryLoader loader;
  // ZRX_BIN_DIR must name the build's output folder holding libPortage.so, or the next assertion
  // fails.
  const QString path = QString::fromLocal8Bit(qgetenv("ZRX_BIN_DIR")) + "/libPortage.so";
  ASSERT_TRUE(loader.exists(path)) << path.toStdString();
  int err = -1;
  QString text;
  void* handle = loader.open(path, err, text);
  ASSERT_NE(handle, nullptr) << text.toStdString();
  for (const char* entry : {"ExportDataEx2", "ImportDataEx", "ExportSNVData", "ReadCrushList", "ReadJournal"})
    EXPECT_NE(loader.symbol(handle, entry), nullptr) << entry;
  loader.close(handle);

  // A file with the right name but no library inside makes the real loader fail with a nonempty
  // error text.
  QTemporaryDir dir;
  QFile fake(dir.filePath("libPortage.so"));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a library");
  fake.close();
  EXPECT_EQ(loader.open(fake.fileName(), err, text), nullptr);
  EXPECT_FALSE(text.isEmpty());
  test::FakeDialogs dialogs;
  PortageLibrary lib(dir.path(), loader, dialogs, nullptr);
  // As with the fake loader, the journal stays silent on a load failure while export reports it.
  EXPECT_FALSE(lib.readJournal());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(lib.exportDataEx2(std::vector<uint8_t>(4), 2048));
  EXPECT_TRUE(dialogs.lastText().startsWith("Ошибка при загрузке библиотеки: ")) << dialogs.lastText().toStdString();
}

}  // namespace
}  // namespace zrx
