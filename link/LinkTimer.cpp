/*
 * Two sources of TLinkTimer. Real timers wrap a precise QTimer and call OnFire on each timeout.
 * TManualTimers keep a virtual clock that moves only in Advance and fires due timers in time
 * order. Manual timers add themselves to their owner's list on creation and remove themselves on
 * destruction. A shared alive flag lets a timer that outlives its owner skip that removal.
 */
#include "link/LinkTimer.h"

#include <algorithm>

namespace zrx {

namespace {

class TQtLinkTimer : public TLinkTimer {
 public:
  TQtLinkTimer() {
    // PreciseTimer avoids the coarse timer's slack in timeout accuracy.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // OnFire is checked on each timeout, so it may be set or cleared after creation.
      if (OnFire) OnFire();
    });
  }
  void Start(int intervalMs) override { timer_.start(intervalMs); }
  void Stop() override { timer_.stop(); }
  bool IsActive() const override { return timer_.isActive(); }
  int Interval() const override { return timer_.interval(); }

 private:
  QTimer timer_;
};

class TQtTimerSource : public TTimerSource {
 public:
  std::unique_ptr<TLinkTimer> Create() override { return std::make_unique<TQtLinkTimer>(); }
};

}  // namespace

// One process-wide source, built on first use.
TTimerSource& RealTimers() {
  static TQtTimerSource source;
  return source;
}

class TManualTimer : public TLinkTimer {
 public:
  TManualTimer(TManualTimers* owner, std::shared_ptr<bool> alive) : owner_(owner), alive_(std::move(alive)) {
    owner_->timers_.push_back(this);
  }
  ~TManualTimer() override {
    // False means the owner and its list are already destroyed.
    if (!*alive_) return;
    auto& v = owner_->timers_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  void Start(int intervalMs) override {
    // Intervals below 1 become 1, so Advance cannot spin on a zero period. The due time counts
    // from the current virtual now.
    interval_ = std::max(intervalMs, 1);
    due_ = owner_->now_ + interval_;
    active_ = true;
  }
  void Stop() override { active_ = false; }
  bool IsActive() const override { return active_; }
  int Interval() const override { return interval_; }

  TManualTimers* owner_;
  std::shared_ptr<bool> alive_;
  int interval_ = 0;
  int64_t due_ = 0;
  bool active_ = false;
};

TManualTimers::TManualTimers() : alive_(std::make_shared<bool>(true)) {}

TManualTimers::~TManualTimers() { *alive_ = false; }

std::unique_ptr<TLinkTimer> TManualTimers::Create() { return std::make_unique<TManualTimer>(this, alive_); }

// Repeatedly picks the earliest active timer due by end and fires it at its own due time. Example:
// at now 0, a timer started with 30 and Advance(100) fire at 30, 60 and 90, then now is 100 and
// the next fire is due at 120. On equal due times the timer created first wins.
void TManualTimers::Advance(int64_t ms) {
  const int64_t end = now_ + ms;
  while (true) {
    TManualTimer* next = nullptr;
    for (TManualTimer* t : timers_)
      if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
    if (!next) break;
    now_ = next->due_;
    // Rescheduled before firing, so a Start or Stop in the handler overrides it. The search runs
    // again each time because the list may change.
    next->due_ = now_ + next->interval_;
    // The handler may stop, restart or delete this or other timers.
    if (auto fire = next->OnFire) fire();
  }
  now_ = end;
}

}  // namespace zrx
