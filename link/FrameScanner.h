#pragma once
// Finds frames in the received byte stream: a 16 KB buffer, a scan position and a fill.
// Frames are handed out in place (a view into the buffer), never copied.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/Frame.h"

namespace zrx {

// What to do when a frame start is seen but the frame is not complete yet.
enum class TScanRule : uint8_t {
  // Look further on: a noise byte that looks like a long frame must not hide a real one.
  SkipIncomplete,
  // Stop and wait for more bytes (USB and TCP keep the stream intact).
  WaitIncomplete,
};

class TFrameScanner {
 public:
  static constexpr size_t kBufferSize = 16384;

  explicit TFrameScanner(TScanRule rule = TScanRule::SkipIncomplete);

  TScanRule Rule() const { return rule_; }
  void SetRule(TScanRule rule) { rule_ = rule; }
  // Zeroes the buffer and forgets everything received.
  void Reset();

  size_t Fill() const { return fill_; }
  size_t ScanPos() const { return scan_; }

  // Appends a batch (bytes that do not fit even after compaction are dropped) and hands every
  // complete frame with a valid sum to onFrame(TPacket, isLast). onFrame returns false when
  // the scanner was reset meanwhile; scanning then stops without touching the buffer.
  template <class F>
  void Feed(std::span<const uint8_t> batch, F&& onFrame);

 private:
  void Append(std::span<const uint8_t> batch);

  std::vector<uint8_t> buf_;
  size_t scan_ = 0;
  size_t fill_ = 0;
  TScanRule rule_;
};

template <class F>
void TFrameScanner::Feed(std::span<const uint8_t> batch, F&& onFrame) {
  if (batch.empty()) return;
  Append(batch);
  uint8_t* const b = buf_.data();
  size_t p = scan_;
  // First position after the last accepted frame whose fate is still open (an incomplete
  // candidate). Positions before it are settled for good, so the next scan may start there;
  // this keeps a buffer full of garbage from blocking reception forever.
  size_t open = SIZE_MAX;
  // The shortest frame is four bytes: it goes out as soon as its sum is in, not when the next
  // byte arrives (a device whose idle frames are that short would otherwise never be answered).
  while (fill_ >= static_cast<size_t>(kFrameMinSize) && p <= fill_ - kFrameMinSize) {
    if (b[p] == kFrameStart && b[p + 1] != 0 && b[p + 1] <= kFrameMaxN) {
      const size_t l = static_cast<size_t>(b[p + 1]) + 2;  // offset of the checksum
      if (p + l >= fill_) {
        if (open == SIZE_MAX) open = p;
        if (rule_ == TScanRule::WaitIncomplete) break;
        ++p;
        continue;
      }
      uint8_t sum = 0;
      for (size_t i = 0; i < l; ++i) sum = static_cast<uint8_t>(sum + b[p + i]);
      if (sum == b[p + l]) {
        const size_t start = p;
        p += l + 1;
        scan_ = p;
        open = SIZE_MAX;
        if (!onFrame(TPacket({b + start, l + 1}), p == fill_)) return;
        b[start] = 0;  // never found a second time
        continue;
      }
    }
    ++p;
  }
  scan_ = open < p ? open : p;
  if (scan_ > fill_) scan_ = fill_;
}

}  // namespace zrx
