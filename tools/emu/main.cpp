// zrx-emu: a controller on a pseudo-terminal or on a TCP port of 127.0.0.1, for training and
// for the tests. Prints where it listens ("PTY /dev/pts/5" or "TCP 127.0.0.1:40123").

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <memory>

#include "files/ImageFile.h"

#include "tools/emu/EmuControllerOptions.h"
#include "tools/emu/EmuDevice.h"
#include "tools/emu/EmuImageRun.h"
#include "tools/emu/EmuPty.h"
#include "tools/emu/EmuSignals.h"
#include "tools/emu/EmuTcp.h"

using namespace zrx;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zrx-emu"));
  // SIGUSR1 and SIGUSR2 press the call inputs ТВП1 and ТВП2 of a running configuration.
  TEmuSignals signals_({SIGTERM, SIGINT, SIGUSR1, SIGUSR2});
  // Stays null until an image is loaded, so call signals before that do nothing.
  TEmuImageRun* imageRun = nullptr;
  // SIGTERM and SIGINT end the event loop, so main returns and every object is destroyed normally.
  QObject::connect(&signals_, &TEmuSignals::Raised, &app, [&](int signal) {
    if (signal == SIGUSR1 || signal == SIGUSR2) {
      // SIGUSR1 presses input 1, SIGUSR2 input 2.
      if (imageRun) imageRun->PressCall(signal == SIGUSR1 ? 1 : 2);
      return;
    }
    QCoreApplication::quit();
  });

  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral("Эмулятор контроллера ZRX для обучения и тестов."));
  p.addHelpOption();
  const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Слушать TCP-порт на 127.0.0.1 (0 — любой свободный)."), QStringLiteral("port"));
  const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Адрес устройства в радиоканале (0–15)."), QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Передавать с темпом линии этой скорости, бит/с (0 — без задержек)."), QStringLiteral("bps"), QStringLiteral("0"));
  const QCommandLineOption parity(QStringLiteral("parity"), QStringLiteral("Линия с битом чётности (11 бит на байт)."));
  const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Пауза между кадрами ожидания, мс."), QStringLiteral("ms"), QStringLiteral("10"));
  const QCommandLineOption noise(QStringLiteral("noise"), QStringLiteral("Вероятность мусорных байтов перед кадром (0–1)."), QStringLiteral("p"), QStringLiteral("0"));
  const QCommandLineOption badSum(QStringLiteral("bad-checksum"), QStringLiteral("Вероятность неверной контрольной суммы кадра (0–1)."), QStringLiteral("p"), QStringLiteral("0"));
  const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("Передавать каждый кадр частями."));
  const QCommandLineOption burst(QStringLiteral("invite-burst"), QStringLiteral("Повторять каждое приглашение N раз подряд."), QStringLiteral("n"), QStringLiteral("1"));
  const QCommandLineOption silence(QStringLiteral("silence-after"), QStringLiteral("Замолчать через столько мс после запуска."), QStringLiteral("ms"), QStringLiteral("-1"));
  const QCommandLineOption fallback(QStringLiteral("fallback-after"), QStringLiteral("Вернуться в рабочий режим после N запросов в режиме программирования."), QStringLiteral("n"), QStringLiteral("-1"));
  const QCommandLineOption stuck(QStringLiteral("ignore-leave"), QStringLiteral("Не выходить из режима программирования по команде 8Fh."));
  const QCommandLineOption minimal(QStringLiteral("minimal-frames"),
                                   QStringLiteral("Кадры ожидания и приглашения без данных (по 4 байта)."));
  const QCommandLineOption progTimeout(QStringLiteral("prog-timeout"), QStringLiteral("Выход из режима программирования без запросов через столько мс."), QStringLiteral("ms"), QStringLiteral("20000"));
  const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Начальное значение генератора помех."), QStringLiteral("n"), QStringLiteral("1"));
  const QCommandLineOption image(QStringLiteral("image"),
                                 QStringLiteral("Работать по конфигурации (файл .z0 или образ): кадры рабочего режима "
                                                "следуют её фазам, часы устройства ведут планы; клавиши 1 и 2 "
                                                "(или сигналы SIGUSR1, SIGUSR2) нажимают входы ТВП1 и ТВП2."),
                                 QStringLiteral("file"));
  p.addOptions({tcp, address, baud, parity, interval, noise, badSum, split, burst, silence, fallback, stuck, minimal, progTimeout, seed, image});
  AddControllerOptions(p);
  p.process(app);

  QTextStream err(stderr);
  // A value that is not an integer within [lo, hi] prints the option's first name and the value,
  // then exits with status 2. For example, --address 16 is rejected.
  auto number = [&](const QCommandLineOption& o, int lo, int hi) {
    bool ok = false;
    const int v = p.value(o).toInt(&ok);
    if (!ok || v < lo || v > hi) {
      err << QStringLiteral("Неверное значение --%1: %2\n").arg(o.names().first(), p.value(o));
      err.flush();
      std::exit(2);
    }
    return v;
  };
  // The same check for probabilities, which must lie in [0, 1].
  auto chance = [&](const QCommandLineOption& o) {
    bool ok = false;
    const double v = p.value(o).toDouble(&ok);
    if (!ok || v < 0 || v > 1) {
      err << QStringLiteral("Неверное значение --%1: %2\n").arg(o.names().first(), p.value(o));
      err.flush();
      std::exit(2);
    }
    return v;
  };

  TEmuOptions options;
  options.baud = number(baud, 0, 4000000);
  options.parity = p.isSet(parity);
  options.idleIntervalMs = number(interval, 0, 60000);
  options.noise = chance(noise);
  options.badChecksum = chance(badSum);
  options.split = p.isSet(split);
  options.inviteBurst = number(burst, 1, 100);
  // silenceAfterMs and fallbackAfter accept -1 for never; progTimeoutMs needs at least 1 ms.
  options.silenceAfterMs = number(silence, -1, 1 << 30);
  options.progTimeoutMs = number(progTimeout, 1, 1 << 30);
  options.seed = static_cast<unsigned>(number(seed, 0, 1 << 30));

  // The radio address is limited to 0–15 before it is narrowed to a byte.
  TEmuDevice device(static_cast<uint8_t>(number(address, 0, 15)));
  device.fallbackAfter = number(fallback, -1, 1 << 30);
  device.ignoreLeave = p.isSet(stuck);
  device.minimalFrames = p.isSet(minimal);
  // The controller takes the same seed as the line's fault generator.
  TEmuController controller(device, options.seed);
  // Controller options are applied before the image is read; a bad one exits with status 2, as a
  // bad number does.
  if (QString reason; !ApplyControllerOptions(p, controller, reason)) {
    err << reason << "\n";
    return 2;
  }

  // Working mode by a configuration; one written later takes effect when programming ends.
  TEmuImageRun run(device, controller);
  // Each message goes to stderr and is flushed at once, so a log reader sees it as it happens.
  QObject::connect(&run, &TEmuImageRun::Message, &app, [&err](const QString& text) {
    err << text << "\n";
    err.flush();
  });
  std::unique_ptr<QSocketNotifier> keys;
  // Without --image nothing is loaded, the run's timer never starts and stdin is not watched.
  if (p.isSet(image)) {
    QString reason;
    try {
      // ReadImageFile reports failure by throwing and Load by returning false. Either one ends the
      // program with status 1 before any line is opened.
      const std::vector<uint8_t> bytes = ReadImageFile(p.value(image).toStdString());
      if (!run.Load(bytes, reason)) {
        err << QStringLiteral("Конфигурация %1 не выполняется: %2\n").arg(p.value(image), reason);
        return 1;
      }
    } catch (const std::exception& e) {
      err << QString::fromStdString(e.what()) << "\n";
      return 1;
    }
    // Only from here on do signals and keys reach the run.
    imageRun = &run;
    run.Start();
    keys = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(keys.get(), &QSocketNotifier::activated, &app, [&] {
      char buffer[64];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      // End of input or a read error disables the notifier, so a closed stdin does not wake the
      // loop again and again.
      if (n <= 0) {
        keys->setEnabled(false);  // end of input: no keys any more
        return;
      }
      for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] == '1' || buffer[i] == '2') run.PressCall(buffer[i] - '0');
    });
  }

  QString error;
  std::unique_ptr<TEmuLine> line;
  QString where;
  // --tcp chooses the network module; otherwise a pseudo-terminal is made.
  if (p.isSet(tcp)) {
    auto t = std::make_unique<TEmuTcp>(device, options);
    // The port is checked only here, after the image has loaded.
    if (!t->Listen(static_cast<quint16>(number(tcp, 0, 65535)), error)) {
      err << QStringLiteral("Не удалось открыть TCP-порт: %1\n").arg(error);
      return 1;
    }
    where = QStringLiteral("TCP ") + t->Endpoint();
    line = std::move(t);
  } else {
    auto t = std::make_unique<TEmuPty>(device, options);
    if (!t->Open(error)) {
      err << QStringLiteral("Не удалось создать псевдотерминал: %1\n").arg(error);
      return 1;
    }
    where = QStringLiteral("PTY ") + t->Endpoint();
    line = std::move(t);
  }
  QTextStream out(stdout);
  // endl flushes the endpoint to stdout before exec, so a test can read where to connect before
  // any traffic.
  out << where << Qt::endl;
  return QCoreApplication::exec();
}
