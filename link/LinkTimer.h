#pragma once
// Timers of the task engine behind a small interface, so that tests can run time-outs and
// silence watches on a manual clock instead of waiting real seconds.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zrx {

class TLinkTimer {
 public:
  virtual ~TLinkTimer() = default;
  // (Re)starts a repeating timer with this interval.
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool IsActive() const = 0;
  virtual int Interval() const = 0;

  std::function<void()> OnFire;
};

class TTimerSource {
 public:
  virtual ~TTimerSource() = default;
  virtual std::unique_ptr<TLinkTimer> Create() = 0;
};

// Window-thread timers (precise QTimer).
TTimerSource& RealTimers();

// A clock that moves only when told. Timers fire in due order, each at its own due time.
class TManualTimers : public TTimerSource {
 public:
  TManualTimers();
  ~TManualTimers() override;
  std::unique_ptr<TLinkTimer> Create() override;
  int64_t Now() const { return now_; }
  // Moves the clock forward, firing every timer that falls due on the way.
  void Advance(int64_t ms);

 private:
  friend class TManualTimer;
  std::vector<class TManualTimer*> timers_;
  int64_t now_ = 0;
  std::shared_ptr<bool> alive_;
};

}  // namespace zrx
