// zrx device: the programmer's work for service scripts, with the same tasks, collector and
// model-series check as the library's dialog.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "files/AtomicFile.h"
#include "files/ImageFile.h"
#include "files/ImageTrim.h"
#include "link/UsbProvider.h"
#include "portage/core/CrashList.h"
#include "portage/core/ImageTransfer.h"
#include "portage/core/ProgSession.h"
#include "tools/zrx/Command.h"

namespace zrx::tool {
namespace {

// Parses the arguments into TOptions, creates a QCoreApplication if none exists, and builds
// TSessionData for the action: write loads and plans an image, while the other actions only pick a
// mode. A TProgSession is then given the radio address, hour offset and exactly one connection,
// plus handlers that copy its info lines and progress to stderr. WaitUntil runs a local event
// loop, first until Ready and then until each operation ends. Status and clock report what the
// session gathered while connecting; the other actions run one operation and save its buffer.
// After a successful connect, Run calls close() before returning its code.
constexpr char kUsage[] =
    "Использование: zrx device <действие> [ФАЙЛ] (--serial ПУТЬ [--parity N] | --tcp УЗЕЛ:ПОРТ | --usb)\n"
    "                [--address N] [--force] [--max-size БАЙТ] [--hours N] [--config]\n"
    "Работа с контроллером в режиме программирования, как в окне «Программатор».\n\n"
    "Действия:\n"
    "  status            статус устройства и серийный номер\n"
    "  clock             показания часов устройства и расхождение с компьютером\n"
    "  sync-clock        установить часы устройства по компьютеру (со сдвигом --hours)\n"
    "  write ОБРАЗ       записать конфигурацию (файл .z0 или образ) с верификацией\n"
    "  read ФАЙЛ         прочитать память конфигурации в файл (с --config — файл конфигурации .z0,\n"
    "                    обрезанный по длине образа)\n"
    "  journal ФАЙЛ      прочитать память журнала событий в файл (новые байты первыми)\n"
    "  crash-list ФАЙЛ   прочитать журнал аварий в файл .e3n (при расширении .e3m — область в 2048 байт)\n\n"
    "Подключение:\n"
    "  --serial ПУТЬ     последовательный порт (/dev/ttyUSB0), скорость 10416 бит/с\n"
    "  --parity N        контроль чётности: 0 нет, 1 нечёт, 2 чёт, 3 всегда 1, 4 всегда 0\n"
    "  --tcp УЗЕЛ:ПОРТ   сетевой модуль устройства\n"
    "  --usb             первый кабель программирования USB\n\n"
    "  --address N       адрес устройства в радиоканале (0–15)\n"
    "  --force           записывать и при несовпадении серии устройства и модели конфигурации\n"
    "  --max-size БАЙТ   записать не больше стольких байт (как ExportDataEx2)\n"
    "  --hours N         сдвиг часов в часах для sync-clock (−12…12)\n\n"
    "Ход работы — в stderr. Код выхода 0 — всё выполнено (запись — только после верификации),\n"
    "1 — ошибка, 2 — неверные параметры.\n";

// maxSize -1 means no limit; --tcp sets host and port together; serial, host and usb are counted
// to make sure exactly one connection is chosen.
struct TOptions {
  std::string action;
  std::string file;
  std::string serial;
  int parity = 0;
  std::string host;
  std::string port;
  bool usb = false;
  int address = 0;
  bool force = false;
  bool config = false;
  int maxSize = -1;
  int hours = 0;
};

// stoi throws for non-numbers and overflow, and those cases return false; a partly used string
// such as "5x" fails the used-length test.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used != text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Returns an error text, empty when the arguments are good.
std::string Parse(const TArgs& args, TOptions& o) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument as the option's value by advancing i, so the loop skips it.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--serial") {
      if (!value(o.serial)) return "после --serial нужен путь порта";
    } else if (a == "--parity") {
      if (!value(v) || !ParseInt(v, 0, 4, o.parity)) return "--parity: ожидается число 0–4";
    } else if (a == "--tcp") {
      if (!value(v)) return "после --tcp нужен адрес УЗЕЛ:ПОРТ";
      // Splits at the last colon, so "a:b:502" gives host "a:b" and port 502. colon == 0 rejects
      // an empty host. The port is re-rendered from the parsed int, so "0502" becomes "502".
      const auto colon = v.rfind(':');
      int port = 0;
      if (colon == std::string::npos || colon == 0 || !ParseInt(v.substr(colon + 1), 1, 65535, port))
        return "--tcp: ожидается УЗЕЛ:ПОРТ с портом 1–65535";
      o.host = v.substr(0, colon);
      o.port = std::to_string(port);
    } else if (a == "--usb") {
      o.usb = true;
    } else if (a == "--address") {
      if (!value(v) || !ParseInt(v, 0, 15, o.address)) return "--address: ожидается число 0–15";
    } else if (a == "--config") {
      o.config = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--max-size") {
      if (!value(v) || !ParseInt(v, 16, 1 << 24, o.maxSize)) return "--max-size: ожидается число байт от 16";
    } else if (a == "--hours") {
      if (!value(v) || !ParseInt(v, -12, 12, o.hours)) return "--hours: ожидается число −12…12";
    } else if (a.rfind("--", 0) == 0) {
      return "неизвестный параметр " + a;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) return "не указано действие";
  o.action = positional[0];
  const bool needsFile = o.action == "write" || o.action == "read" || o.action == "journal" || o.action == "crash-list";
  const bool known = needsFile || o.action == "status" || o.action == "clock" || o.action == "sync-clock";
  if (!known) return "неизвестное действие " + o.action;
  // File actions need exactly two positionals (action and file); the others need exactly one.
  // "write" alone or "read a b" gets the file message, and "status x" gets the extra-parameters
  // message.
  if (needsFile != (positional.size() == 2) || positional.size() > 2)
    return needsFile ? "действию " + o.action + " нужен один файл" : "лишние параметры";
  if (needsFile) o.file = positional[1];
  // --parity without --serial is accepted and has no effect, because parity is applied only on the
  // serial branch.
  const int links = (o.serial.empty() ? 0 : 1) + (o.host.empty() ? 0 : 1) + (o.usb ? 1 : 0);
  if (links != 1) return "укажите ровно одно подключение: --serial, --tcp или --usb";
  return {};
}

// Throws on open or read failure; Run does not catch this, so a bad write image ends the command
// before any connection is made.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("не удалось открыть файл «" + path + "»");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("не удалось прочитать файл «" + path + "»");
  return bytes;
}

// A configuration file keeps the image rotated by 1024 bytes; a plain image or a device image
// of another kind is written as it is.
std::vector<uint8_t> ImageToWrite(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWhole(path);
  TDecodedImage decoded;
  // Any non-empty decode error means the file is not taken as a configuration file, and its bytes
  // are sent unchanged.
  if (DecodeImageBytes(bytes, decoded).empty()) return decoded.Image;
  return bytes;
}

// Polls done between rounds of Qt event processing of up to 50 ms each. It returns true as soon as
// done holds, and false once elapsed time exceeds the limit, which can overshoot by one round.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

int Run(const TArgs& args, TOutput& io) {
  TOptions o;
  if (const std::string error = Parse(args, o); !error.empty()) {
    io.Err << "zrx device: " << error << "\n" << kUsage;
    return kExitUsage;
  }

  std::unique_ptr<QCoreApplication> app;
  // A QCoreApplication is created only when the host has none. Its argc and argv are static
  // because Qt keeps references to them for the application's lifetime, and the unique_ptr
  // destroys it when Run returns.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "zrx";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  // The session reports every line itself; the link's own log would repeat them.
  QLoggingCategory::setFilterRules(QStringLiteral("zrx.link.info=false"));

  TSessionData data;
  data.units = 128;
  if (o.action == "write") {
    const std::vector<uint8_t> image = ImageToWrite(o.file);
    // The limit is in units. With --max-size it is maxSize / kUnitSize; otherwise it is the image
    // size rounded up to 16-byte units, so 100 bytes gives (100+15)/16 = 7.
    const int limit = o.maxSize > 0 ? o.maxSize / kUnitSize : static_cast<int>((image.size() + 15) / 16);
    const TExportPlan plan = PlanExport(image, limit);
    data.mode = pmWrite;
    data.image = plan.image;
    data.units = plan.units;
    data.configModel = plan.configModel;
    // Checked on the planned unit count, so a file that plans to zero units is reported as empty
    // before any connection is made.
    if (data.units == 0) {
      io.Err << "zrx device: файл «" << o.file << "» пуст\n";
      return kExitFailure;
    }
  } else if (o.action == "journal") {
    data.mode = pmJournal;
  } else if (o.action == "crash-list") {
    data.mode = pmCrashList;
  } else {
    data.mode = pmRead;
    data.readCapacity = 1 << 20;
  }

  // The answerer replies to the session's questions according to --force and records each question
  // in asked, which the cancellation message quotes.
  TFixedAnswerer answerer(o.force);
  TProgSession session(std::move(data), answerer);
  session.SetRadioAddress(o.address);
  session.SetHourOffset(o.hours);
  QObject::connect(&session, &TProgSession::InfoLine, [&io](const QString& line) {
    io.Err << line.toStdString() << "\n";
  });
  int lastPercent = -1;
  QObject::connect(&session, &TProgSession::Progress, [&io, &lastPercent](int min, int pos, int max) {
    // Converts the range to a percentage: min 0, pos 50, max 200 gives 25. An empty or inverted
    // range reports 100. Repeats are dropped, and "\r" redraws the same line until 100% ends it
    // with a newline.
    const int percent = max > min ? (pos - min) * 100 / (max - min) : 100;
    if (percent == lastPercent) return;
    lastPercent = percent;
    io.Err << "\r" << percent << "%" << (percent >= 100 ? "\n" : "") << std::flush;
  });

  TTaskCollector& c = session.Collector();
  if (!o.serial.empty()) {
    session.SetConnectionType(ctSerial);
    c.SetPortName(QString::fromStdString(o.serial));
    session.SetParityIndex(o.parity);
  } else if (!o.host.empty()) {
    session.SetConnectionType(ctEthernet);
    c.SetEthernetAddress(QString::fromStdString(o.host), QString::fromStdString(o.port));
  } else {
    // USB needs a system backend and at least one listed device; the first device is used.
    QString error;
    auto backend = SystemUsbBackend(&error);
    if (!backend) {
      io.Err << "zrx device: USB недоступен: " << error.toStdString() << "\n";
      return kExitFailure;
    }
    const auto devices = ListUsbDevices(*backend, error);
    if (devices.empty()) {
      io.Err << "zrx device: кабель программирования USB не найден" << (error.isEmpty() ? "" : ": ")
             << error.toStdString() << "\n";
      return kExitFailure;
    }
    session.SetConnectionType(ctUsb);
    c.SetUsbBackend(backend);
    c.SetUsbDevice(devices.front());
  }

  // These flags are set by the session's signals during event processing and polled by the
  // WaitUntil predicates.
  bool ready = false;
  bool finished = false;
  bool closed = false;
  QObject::connect(&session, &TProgSession::Ready, [&] { ready = true; });
  QObject::connect(&session, &TProgSession::OperationFinished, [&](bool) { finished = true; });
  QObject::connect(&session, &TProgSession::CloseNow, [&] { closed = true; });

  // A false RequestClose means closing is still pending, so close waits for CloseNow or a
  // disconnect, bounded by kCloseDelayMs plus one second. The collector is disconnected in either
  // case.
  auto close = [&] {
    if (!session.RequestClose()) WaitUntil([&] { return closed || !session.Connected(); }, kCloseDelayMs + 1000);
    session.Collector().Disconnect();
  };

  // A failed connect returns without close(), since nothing is open yet.
  if (!session.Connect()) return kExitFailure;
  // The collector's own limits end a silent or stubborn device; this bound only guards them.
  if (!WaitUntil([&] { return ready || !session.Connected(); }, 120000) || !ready) {
    io.Err << "zrx device: устройство не перешло в режим программирования\n";
    close();
    return kExitFailure;
  }

  int code = kExitOk;
  // finished is reset before starting, so a signal from an earlier operation cannot end this wait.
  // Success is judged only by session.Result(), so a wait that ends by time-out or disconnect
  // counts as Done only if the session says so.
  auto operate = [&](bool clock) {
    finished = false;
    clock ? session.SyncClock() : session.RunOperation();
    // Long journals take minutes at 10416 bit/s; each step still has the task's own time-out.
    WaitUntil([&] { return finished || !session.Connected(); }, 3600 * 1000);
    return session.Result() == TOpResult::Done;
  };

  // Status uses what the session gathered while connecting, and no operation is run. The serial
  // number is printed even when the status is missing.
  if (o.action == "status") {
    if (!session.StatusKnown()) {
      io.Err << "zrx device: статус устройства не получен\n";
      code = kExitFailure;
    } else {
      io.Out << kStatusHeading << "\n";
      for (const auto& line : StatusLines(session.Status())) io.Out << line << "\n";
    }
    if (!session.Serial().isEmpty()) io.Out << "Серийный номер:  " << session.Serial().toStdString() << "\n";
  } else if (o.action == "clock" || o.action == "sync-clock") {
    // sync-clock runs SyncClock first and still prints the clock when it fails; plain clock only
    // reads.
    if (o.action == "sync-clock" && !operate(true)) code = kExitFailure;
    if (!session.Clock()) {
      io.Err << "zrx device: показания часов не получены\n";
      code = kExitFailure;
    } else {
      // One timestamp feeds both texts, so the computer and device lines refer to the same moment.
      const int64_t now = LocalPcClock()();
      io.Out << "Компьютер:    " << session.PcClockText(now).toStdString() << "\n"
             << "Устройство:   " << session.DeviceClockText(now).toStdString() << "\n"
             << "Расхождение:  " << session.DifferenceText().toStdString() << "\n";
    }
  } else {
    const bool ok = operate(false);
    // Cancellation is checked before the generic failure so that the user is told --force can
    // override the question that was declined.
    if (session.Result() == TOpResult::Cancelled) {
      io.Err << "zrx device: запись отменена: " << (answerer.asked.empty() ? "" : answerer.asked.back().toStdString())
             << "\n(чтобы всё равно записать, добавьте --force)\n";
      code = kExitFailure;
    } else if (!ok) {
      code = kExitFailure;
    } else if (o.action == "read") {
      // Only the first BytesRead bytes of the read buffer are saved.
      const auto dump = std::span(session.ReadBuffer()).first(static_cast<size_t>(session.BytesRead()));
      if (o.config) {
        // With --config the dump is trimmed to the image, and SaveImageFile also receives the full
        // dump size.
        const TTrimmedImage image = TrimDeviceImage(dump);
        SaveImageFile(o.file, image.Bytes, dump.size());
        io.Err << "Прочитано байт: " << dump.size() << ", длина конфигурации: " << image.Bytes.size() << "\n";
      } else {
        WriteFileAtomically(o.file, dump);
        io.Err << "Прочитано байт: " << session.BytesRead() << "\n";
      }
    } else if (o.action == "journal") {
      WriteFileAtomically(o.file, std::span(session.JournalBuffer()).first(static_cast<size_t>(session.JournalBytes())));
      io.Err << "Прочитано байт журнала: " << session.JournalBytes() << "\n";
    } else if (o.action == "crash-list") {
      // An older-kind name (.e3m in the usage) or an area of unexpected size is saved raw; only a
      // full-size area is copied into a TCrashList and saved through WriteE3n.
      if (IsOldCrashFileName(o.file) || session.CrashArea().size() != kCrashAreaSize) {
        WriteFileAtomically(o.file, session.CrashArea());
      } else {
        TCrashList list;
        std::copy(session.CrashArea().begin(), session.CrashArea().end(), list.area.begin());
        WriteFileAtomically(o.file, WriteE3n(list));
      }
    }
  }
  close();
  return code;
}

const TRegistration kReg{{"device", "работа с контроллером: статус, часы, запись, чтение, журналы", kUsage, &Run}};

}  // namespace
}  // namespace zrx::tool
