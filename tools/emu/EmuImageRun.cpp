/*
 * Runs a decoded configuration image alongside the emulated device. Load decodes the bytes into a
 * runner and mirrors them into the controller's configuration memory. Step advances the runner
 * once a second against the device clock, and returns early while the device is in programming
 * mode. Two hooks installed on the device feed the running record into working frames and reload
 * the configuration when programming mode ends after blocks were written.
 */
#include "tools/emu/EmuImageRun.h"

#include <QDateTime>
#include <algorithm>

#include "files/ImageFile.h"

namespace zrx {

TEmuImageRun::TEmuImageRun(TEmuDevice& device, TEmuController& controller, QObject* parent)
    : QObject(parent), device_(device), controller_(controller) {
  connect(&timer_, &QTimer::timeout, this, &TEmuImageRun::Step);
  // Until an image runs, the lambda leaves phase, step and seconds as the device passed them in.
  // Seconds stop at 255 because the out value is a byte.
  device_.workingState = [this](uint8_t& phase, uint8_t& step, uint8_t& seconds) {
    if (!runner_) return;
    phase = current_.Phase;
    step = current_.Step;
    seconds = static_cast<uint8_t>(std::min(runner_->SecondsInRecord(), 255));
  };
  device_.onModeChange = [this](TEmuMode from, TEmuMode to) { ModeChanged(from, to); };
}

sim::TSimClock TEmuImageRun::DeviceClock() const {
  // clockOffset shifts the host's local time by whole seconds. The result is built field by field
  // from the local date and time of day, so the wall-clock fields are taken as they are and
  // milliseconds are dropped.
  const QDateTime t = QDateTime::currentDateTime().addSecs(controller_.clockOffset);
  const QDate d = t.date();
  const QTime tm = t.time();
  using namespace std::chrono;
  const year_month_day day{year{d.year()}, month{static_cast<unsigned>(d.month())}, std::chrono::day{static_cast<unsigned>(d.day())}};
  return sys_days(day) + hours(tm.hour()) + minutes(tm.minute()) + seconds(tm.second());
}

// The new runner is checked before it replaces the old one, so a failure in decoding or in the
// runner leaves the previous runner and the configuration memory untouched.
bool TEmuImageRun::Load(std::span<const uint8_t> bytes, QString& error) {
  TDecodedImage decoded;
  if (const std::string e = DecodeImageBytes(bytes, decoded); !e.empty()) {
    error = QString::fromStdString(e);
    return false;
  }
  auto runner = std::make_unique<sim::TImageRunner>(decoded.Image);
  if (!runner->Error().empty()) {
    error = QString::fromStdString(runner->Error());
    return false;
  }
  runner_ = std::move(runner);
  runner_->Start(DeviceClock());
  // Clearing current_ keeps the working frames from showing the previous record until the first
  // Tick.
  current_ = {};
  // When reloading from controller_.config itself (see ModeChanged), the bytes already are the
  // memory and are not copied onto themselves. Otherwise the memory is filled with 0xFF and the
  // image is copied over its start, cut to the memory size: a 3000-byte image in 4096 bytes leaves
  // the last 1096 at 0xFF.
  if (bytes.data() != controller_.config.data()) {
    std::fill(controller_.config.begin(), controller_.config.end(), 0xFF);
    std::copy_n(bytes.begin(), std::min(bytes.size(), controller_.config.size()), controller_.config.begin());
  }
  return true;
}

void TEmuImageRun::Step() {
  // A controller being programmed does not run its configuration.
  if (!runner_ || device_.Mode() != TEmuMode::Working) return;
  // The device clock may have been set: the plans follow it.
  const sim::TSimClock clock = DeviceClock();
  // A gap over five seconds, as after the device clock is set, moves the runner to the new time.
  // Smaller differences leave the runner's clock as it is.
  if (std::chrono::abs(runner_->Now() - clock) > std::chrono::seconds(5)) runner_->SetClock(clock);
  // A failed Tick ends the run: the runner is dropped, Running turns false and workingState stops
  // changing the frames.
  if (!runner_->Tick(current_)) {
    emit Message(QStringLiteral("Конфигурация остановлена: %1").arg(QString::fromStdString(runner_->Error())));
    runner_.reset();
  }
}

void TEmuImageRun::PressCall(int input) {
  if (runner_) runner_->PressCall(input);
}

void TEmuImageRun::ModeChanged(TEmuMode from, TEmuMode to) {
  if (to == TEmuMode::Programming) {
    // Snapshot of the write counter at entry. Only a change by the time programming ends counts as
    // a new configuration.
    writesAtEntry_ = controller_.blockWrites;
    return;
  }
  // A mode change that does not leave programming mode, or a session without block writes, leaves
  // the running configuration alone.
  if (from != TEmuMode::Programming || controller_.blockWrites == writesAtEntry_) return;
  QString error;
  // On failure Load keeps the old runner, so the old configuration goes on running while the
  // memory holds what was written.
  if (Load(controller_.config, error))
    emit Message(QStringLiteral("Новая конфигурация вступила в силу"));
  else
    emit Message(QStringLiteral("Записанная конфигурация не выполняется (%1); работает прежняя").arg(error));
}

}  // namespace zrx
