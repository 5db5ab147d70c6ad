#pragma once
// The emulated controller running a configuration image in working mode: its working-state
// frames report the phase, step and seconds of the running record, its clock drives the plans,
// and a call input can be pressed. A configuration written in programming mode takes effect
// when programming mode is left, as on a device; until then the old one keeps its place.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <span>

#include "sim/ImageRunner.h"
#include "tools/emu/EmuController.h"
#include "tools/emu/EmuDevice.h"

namespace zrx {

class TEmuImageRun : public QObject {
  Q_OBJECT
 public:
  TEmuImageRun(TEmuDevice& device, TEmuController& controller, QObject* parent = nullptr);

  // A plain or rotated image; it also becomes the configuration memory's content. False with
  // the reason when it cannot run (the previous one, if any, keeps running).
  bool Load(std::span<const uint8_t> bytes, QString& error);
  // Once a second from now on.
  void Start() { timer_.start(1000); }
  // One second of work (the timer's tick; tests call it directly).
  void Step();
  void PressCall(int input);

  bool Running() const { return runner_ != nullptr; }
  const sim::TSimSecond& Current() const { return current_; }

 signals:
  // A new configuration took effect, or one written could not (text for the log).
  void Message(const QString& text);

 private:
  sim::TSimClock DeviceClock() const;
  void ModeChanged(TEmuMode from, TEmuMode to);

  TEmuDevice& device_;
  TEmuController& controller_;
  std::unique_ptr<sim::TImageRunner> runner_;
  sim::TSimSecond current_;
  int writesAtEntry_ = 0;
  QTimer timer_;
};

}  // namespace zrx
