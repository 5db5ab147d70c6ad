// libPortage.so as the configurator uses it: loaded by file name, exports looked up by name,
// the modal dialog driven through its widgets against the emulator on 127.0.0.1.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <set>

#include "portage/Portage.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuTcp.h"

namespace zrx {
namespace {

// Loaded once per process through the static; on failure a non-fatal failure is recorded and null
// is cached, so each later lookup fails too.
void* Library() {
  static void* lib = [] {
    const char* dir = std::getenv("ZRX_BIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/libPortage.so";
    // RTLD_LOCAL keeps the library's symbols out of the global namespace; exports are reached only
    // through dlsym.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) ADD_FAILURE() << dlerror();
    return h;
  }();
  return lib;
}

// Returns null and records a failure when the library or the named symbol is missing; the cast
// assumes Fn matches the export.
template <typename Fn>
Fn Lookup(const char* name) {
  void* sym = Library() ? dlsym(Library(), name) : nullptr;
  if (!sym) ADD_FAILURE() << "no export " << name;
  return reinterpret_cast<Fn>(sym);
}

// Members are built in declaration order, so controller and line get an already built device.
struct TBench {
  TBench() : controller(device) {
    QString error;
    // Port 0 lets the system pick a free port; Port() then reports it.
    if (!line.Listen(0, error)) ADD_FAILURE() << error.toStdString();
  }
  TEmuDevice device;
  TEmuController controller;
  TEmuTcp line{device, TEmuOptions{}};
};

// Null until the export's dialog is shown, and again after it closes.
QWidget* Dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TMainFrm") && w->isVisible()) return w;
  return nullptr;
}

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QLatin1String(name));
}

// Plays a script against the dialog while the export's modal loop runs.
class TDriver {
 public:
  using Step = std::function<bool(QWidget* dialog)>;
  // The 10 ms timer keeps firing inside the export's modal loop, so steps run while the export
  // call has not yet returned.
  explicit TDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  // True only once every step has returned true.
  bool Finished() const { return next_ == steps_.size(); }
  QString log;
  QWidget* parentSeen = nullptr;

 private:
  // Each tick runs the current step once; false retries it next tick, true moves on. With no
  // dialog or no steps left it does nothing.
  void Tick() {
    QWidget* d = Dialog();
    if (!d || Finished()) return;
    // Parent and log are taken before the step, so after the dialog closes they still hold what
    // was last seen.
    parentSeen = d->parentWidget();
    log = Child<QPlainTextEdit>(d, "memoInfo")->toPlainText();
    if (steps_[next_](d)) ++next_;
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer timer_;
};

TDriver::Step ConnectTo(const TBench& bench) {
  // The bench is captured by reference and must outlive the driver.
  return [&bench](QWidget* d) {
    Child<QRadioButton>(d, "rbEthernet")->setChecked(true);
    Child<QLineEdit>(d, "edIp")->setText(QStringLiteral("127.0.0.1"));
    Child<QLineEdit>(d, "edPort")->setText(QString::number(bench.line.Port()));
    Child<QPushButton>(d, "btnConnect")->click();
    return true;
  };
}

// Returns false, and so is retried, until the link is up and the operation can start.
bool ReadyToOperate(QWidget* d) {
  return Child<QLabel>(d, "lblState")->text() == QStringLiteral("Подключено.") &&
         Child<QPushButton>(d, "btnOperation")->isEnabled();
}

TDriver::Step Click(const char* button) {
  return [button](QWidget* d) {
    Child<QPushButton>(d, button)->click();
    return true;
  };
}

// Waits until the dialog's log contains the text.
TDriver::Step WaitText(const QString& text) {
  return [text](QWidget* d) { return Child<QPlainTextEdit>(d, "memoInfo")->toPlainText().contains(text); };
}

std::vector<uint8_t> Image(size_t size) {
  std::vector<uint8_t> image(size);
  // Byte i is the low byte of i·13 + 1: byte 20 is 261 mod 256 = 5.
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 13 + 1);
  const uint8_t header[] = {38, 'Z', 'R', 'X', 15};
  // The first five bytes are overwritten with a fixed header.
  std::copy(std::begin(header), std::end(header), image.begin());
  return image;
}

TEST(PortageExports, ExportDataEx2WritesTheLimitAndLeavesProgrammingMode) {
  TBench bench;
  const auto image = Image(2050);
  QWidget owner;
  std::vector<int> commandsWhileOpen;
  TDriver driver({ConnectTo(bench), ReadyToOperate, Click("btnOperation"),
                  WaitText(QStringLiteral("Запись произведена успешно, верификация пройдена.")), Click("btnExit")});
  const auto fn = Lookup<TExportDataEx2Fn>("ExportDataEx2");
  ASSERT_TRUE(fn);
  // Two bytes more than the 2048 limit are passed, with owner as the dialog's parent.
  const int32_t result = fn(image.data(), static_cast<int32_t>(image.size()), 2048, &owner);
  EXPECT_EQ(result, kPortageOk);
  EXPECT_TRUE(driver.Finished()) << driver.log.toStdString();
  EXPECT_EQ(driver.parentSeen, &owner);
  const auto& indexes = bench.controller.writtenIndexes;
  ASSERT_FALSE(indexes.empty());
  // 128 distinct block indexes from 0 to 127 cover 128 × 16 = 2048 bytes.
  EXPECT_EQ(std::set<int>(indexes.begin(), indexes.end()).size(), 128u);
  EXPECT_EQ(*std::max_element(indexes.begin(), indexes.end()), 127);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 2048, bench.controller.config.begin()));
  // Byte 2048 stays 0xFF: nothing past the limit is written.
  EXPECT_EQ(bench.controller.config[2048], 0xFF);
  // Closing in programming mode told the device to leave it.
  EXPECT_GE(bench.device.requestCounts[0x8F], 1);
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
}

// Every way out of the dialog goes the way «Выйти» goes: even in the middle of a write the device
// is told to leave programming mode before the link closes.
enum class TCloseAction { ExitButton, Escape, Close };

struct TCloseCase {
  const char* name;
  TCloseAction action;
};

TDriver::Step CloseBy(TCloseAction action) {
  return [action](QWidget* d) {
    switch (action) {
      case TCloseAction::ExitButton: Child<QPushButton>(d, "btnExit")->click(); break;
      case TCloseAction::Escape: {
        // Escape is delivered to the dialog itself, like Ctrl+S in the dialog tests.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d, &escape);
        break;
      }
      case TCloseAction::Close: d->close(); break;
    }
    return true;
  };
}

class PortageExportsClose : public ::testing::TestWithParam<TCloseCase> {};

TEST_P(PortageExportsClose, LeavesProgrammingModeBeforeTheLinkCloses) {
  TBench bench;
  const auto image = Image(2048);
  TDriver driver({ConnectTo(bench), ReadyToOperate, Click("btnOperation"),
                  WaitText(QStringLiteral("Запуск: запись в память устройства")), CloseBy(GetParam().action)});
  // With a null parent the export returns kPortageOk even though the write was cut short.
  const int32_t result = Lookup<TExportDataEx2Fn>("ExportDataEx2")(image.data(), 2048, 2048, nullptr);
  EXPECT_EQ(result, kPortageOk);
  EXPECT_TRUE(driver.Finished()) << driver.log.toStdString();
  EXPECT_GE(bench.device.requestCounts[0x8F], 1);
  EXPECT_EQ(bench.device.Mode(), TEmuMode::Working);
}

INSTANTIATE_TEST_SUITE_P(Actions, PortageExportsClose,
                         ::testing::Values(TCloseCase{"ExitButton", TCloseAction::ExitButton},
                                           TCloseCase{"Escape", TCloseAction::Escape},
                                           TCloseCase{"Close", TCloseAction::Close}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortageExports, ImportDataExReadsWhatWasWritten) {
  TBench bench;
  // i % 253 does not repeat every 256 bytes, so a block read from the wrong offset would not
  // match.
  for (size_t i = 0; i < bench.controller.config.size(); ++i) bench.controller.config[i] = static_cast<uint8_t>(i % 253);
  // 0xEE fill shows any byte the export did not write.
  std::vector<uint8_t> buffer(65535, 0xEE);
  // Passes the buffer size in and receives the byte count read.
  int32_t size = static_cast<int32_t>(buffer.size());
  TDriver driver({ConnectTo(bench), ReadyToOperate, Click("btnOperation"),
                  WaitText(QStringLiteral("Готово: чтение из памяти устройства.")), Click("btnExit")});
  const int32_t result = Lookup<TImportDataExFn>("ImportDataEx")(buffer.data(), &size, nullptr);
  EXPECT_EQ(result, kPortageOk);
  ASSERT_TRUE(driver.Finished()) << driver.log.toStdString();
  // 32 KB of memory in 16-byte blocks: the one-byte index reaches 4096 bytes.
  ASSERT_EQ(size, 4096);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + size, bench.controller.config.begin()));
  // The byte just past the returned size is untouched.
  EXPECT_EQ(buffer[static_cast<size_t>(size)], 0xEE);
}

TEST(PortageExports, VerifyErrorIsReported) {
  TBench bench;
  // With the emulator's corruptStore fault set, the run must end in a verify error and never in
  // the success text.
  bench.controller.faults.corruptStore = 0.3;
  const auto image = Image(512);
  TDriver driver({ConnectTo(bench), ReadyToOperate, Click("btnOperation"),
                  WaitText(QStringLiteral("Ошибка верификации. Попробуйте повторить запись.")), Click("btnExit")});
  Lookup<TExportDataEx2Fn>("ExportDataEx2")(image.data(), 512, 2048, nullptr);
  EXPECT_TRUE(driver.Finished()) << driver.log.toStdString();
  EXPECT_FALSE(driver.log.contains(QStringLiteral("верификация пройдена")));
}

TEST(PortageExports, SmallImportBufferIsRefusedWithoutADialog) {
  // One byte short of 8192, and the export refuses the buffer.
  std::vector<uint8_t> buffer(8191);
  int32_t size = 8191;
  bool dialogSeen = false;
  QTimer probe;
  // A 1 ms probe records whether a dialog showed up at any time during the call.
  QObject::connect(&probe, &QTimer::timeout, [&] { dialogSeen |= Dialog() != nullptr; });
  probe.start(1);
  EXPECT_EQ(Lookup<TImportDataExFn>("ImportDataEx")(buffer.data(), &size, nullptr), kPortageBadBuffer);
  EXPECT_FALSE(dialogSeen);
  int32_t* none = nullptr;
  // A null size pointer is refused the same way.
  EXPECT_EQ(Lookup<TImportDataExFn>("ImportDataEx")(buffer.data(), none, nullptr), kPortageBadBuffer);
}

TEST(PortageExports, StaysLoadedOnceUsed) {
  const char* dir = std::getenv("ZRX_BIN_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/libPortage.so";
  // A handle of the test's own, besides the one Library() keeps.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(h);
  std::vector<uint8_t> small(100);
  int32_t size = 100;
  reinterpret_cast<TImportDataExFn>(dlsym(h, "ImportDataEx"))(small.data(), &size, nullptr);
  // The configurator frees the library after each call; Qt code must not leave the process.
  dlclose(h);
  dlclose(Library());
  // RTLD_NOLOAD only finds a library still resident, so a non-null result means both dlclose calls
  // left it loaded.
  EXPECT_NE(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The host calls through a C interface and cannot take an exception.
static_assert(noexcept(ExportData(nullptr, 0)) && noexcept(ExportDataEx(nullptr, 0, nullptr)) &&
              noexcept(ExportDataEx2(nullptr, 0, 0, nullptr)) && noexcept(ImportData(nullptr, nullptr)) &&
              noexcept(ImportDataEx(nullptr, nullptr, nullptr)) && noexcept(ReadCrushList(nullptr)) &&
              noexcept(ReadJournal(nullptr)) && noexcept(ExportSNVData(nullptr, 0, nullptr)) &&
              noexcept(ImportSNVData(nullptr, nullptr, nullptr)) &&
              noexcept(ExportVX3Data(nullptr, 0, nullptr, 0, nullptr)) &&
              noexcept(ImportVX3Data(nullptr, nullptr, nullptr, nullptr, nullptr)));

TEST(PortageExports, EveryExportIsThereByName) {
  // The names are looked up by string, the way a host finds them.
  for (const char* name : {"ExportData", "ExportDataEx", "ExportDataEx2", "ImportData", "ImportDataEx", "ReadJournal",
                           "ReadCrushList", "ExportSNVData", "ImportSNVData", "ExportVX3Data", "ImportVX3Data"})
    EXPECT_NE(Library() ? dlsym(Library(), name) : nullptr, nullptr) << name;
}

}  // namespace
}  // namespace zrx
