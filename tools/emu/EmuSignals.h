#pragma once
// Process signals (SIGTERM, SIGINT) turned into a Qt signal on the main thread. The signals are
// blocked and read from a signalfd in the event loop, so no code runs inside a signal handler.

#include <signal.h>

#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zrx {

class TEmuSignals : public QObject {
  Q_OBJECT
 public:
  // One instance per process, made on the main thread before any other thread starts (threads
  // inherit the blocked signals; one that did not would take the signal's default action).
  explicit TEmuSignals(std::initializer_list<int> numbers, QObject* parent = nullptr);
  ~TEmuSignals() override;
  // False when the descriptor could not be made (the signals then keep their default action).
  bool IsActive() const { return notifier_ != nullptr; }

 signals:
  void Raised(int signal);

 private:
  void Drain();

  int fd_ = -1;
  sigset_t previous_{};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zrx
