#pragma once
// Process signals (SIGTERM, SIGINT) turned into a Qt signal on the main thread. The handler
// only writes the signal number into a pipe, the one thing it may safely do; a socket
// notifier reads it back in the event loop.

#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zrx {

class TEmuSignals : public QObject {
  Q_OBJECT
 public:
  // One instance per process: it owns the handlers of these signals while it lives.
  explicit TEmuSignals(std::initializer_list<int> numbers, QObject* parent = nullptr);
  ~TEmuSignals() override;
  // False when the pipe could not be made (the signals then keep their default action).
  bool IsActive() const { return notifier_ != nullptr; }

 signals:
  void Raised(int signal);

 private:
  void Drain();

  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::vector<int> numbers_;
};

}  // namespace zrx
