/*
 * Holds the scanner's fixed buffer. Feed, defined in the header, appends each batch here and then
 * scans from scan_.
 */
#include "link/FrameScanner.h"

#include <algorithm>
#include <cstring>

namespace zrx {

TFrameScanner::TFrameScanner(TScanRule rule) : buf_(kBufferSize, 0), rule_(rule) {}

void TFrameScanner::Reset() {
  std::fill(buf_.begin(), buf_.end(), 0);
  scan_ = 0;
  fill_ = 0;
}

void TFrameScanner::Append(std::span<const uint8_t> batch) {
  // Compacts only when needed: with fill 16000, scan 15000 and a batch of 1000, the tail of 1000
  // moves to the front. Bytes that still do not fit are dropped.
  if (fill_ + batch.size() > kBufferSize && scan_ > 0) {
    std::memmove(buf_.data(), buf_.data() + scan_, fill_ - scan_);
    fill_ -= scan_;
    scan_ = 0;
  }
  const size_t take = std::min(batch.size(), kBufferSize - fill_);
  std::memcpy(buf_.data() + fill_, batch.data(), take);
  fill_ += take;
}

}  // namespace zrx
