/*
 * Implements the device side of a framed protocol. A frame is a start byte, a length N covering
 * the command and data, the command, the data, and an 8-bit sum of all preceding bytes. TEmuParser
 * reassembles frames from a byte stream. TEmuDevice answers each request by mode: in working mode
 * it accepts only the programming-mode request carrying its address, and in programming mode it
 * dispatches to the handlers registered by command, appending an invitation after each accepted
 * reply.
 */
#include "tools/emu/EmuDevice.h"

namespace zrx {

namespace {
constexpr uint8_t kStart = 0xD3;
constexpr uint8_t kIdle = 0x00;
constexpr uint8_t kProgMode = 0x80;
constexpr uint8_t kLeave = 0x8F;
}  // namespace

// N counts the command plus the data, so one data byte gives N = 2 and a five-byte frame. The
// checksum keeps only the low 8 bits of the sum.
TEmuFrame EmuFrame(uint8_t command, std::span<const uint8_t> data) {
  TEmuFrame f;
  f.push_back(kStart);
  f.push_back(static_cast<uint8_t>(data.size() + 1));
  f.push_back(command);
  f.insert(f.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : f) sum += b;
  f.push_back(static_cast<uint8_t>(sum & 0xFF));
  return f;
}

void TEmuParser::Feed(std::span<const uint8_t> bytes, const std::function<void(const TEmuFrame&)>& onFrame) {
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
  size_t p = 0;
  while (p < buf_.size()) {
    if (buf_[p] != kStart) {
      ++p;
      continue;
    }
    // Needs the length byte before it can judge anything.
    if (buf_.size() - p < 2) break;
    const size_t n = buf_[p + 1];
    if (n == 0) {
      ++p;
      continue;
    }
    // A frame takes N + 3 bytes: start, length, N bytes, checksum.
    if (buf_.size() - p < n + 3) break;  // wait for the rest
    unsigned sum = 0;
    for (size_t i = 0; i < n + 2; ++i) sum += buf_[p + i];
    // A bad checksum skips only the start byte, so a real frame beginning inside the rejected
    // bytes is still found.
    if ((sum & 0xFF) != buf_[p + n + 2]) {
      ++p;
      continue;
    }
    const TEmuFrame frame(buf_.begin() + static_cast<long>(p), buf_.begin() + static_cast<long>(p + n + 3));
    p += n + 3;
    onFrame(frame);
  }
  // Consumed bytes go, and an incomplete frame at the tail stays for the next Feed.
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(p));
  // A stuck partial frame of garbage never grows past one frame's length.
  if (buf_.size() > 512) buf_.erase(buf_.begin(), buf_.end() - 256);
}

TEmuDevice::TEmuDevice(uint8_t address) : address_(address) {}

void TEmuDevice::SetMode(TEmuMode mode) {
  // The counter resets only on entering programming mode, so fallbackAfter counts requests since
  // entry.
  if (mode == TEmuMode::Programming && mode_ != mode) progRequests = 0;
  const TEmuMode from = mode_;
  mode_ = mode;
  if (from != mode && onModeChange) onModeChange(from, mode);
}

TEmuFrame TEmuDevice::Invitation() const {
  if (minimalFrames) return EmuFrame(kProgMode);
  // The invitation carries the radio address, which also makes it five bytes long.
  const uint8_t data[] = {address_};
  return EmuFrame(kProgMode, data);
}

TEmuFrame TEmuDevice::IdleFrame() {
  if (mode_ == TEmuMode::Programming) return Invitation();
  if (minimalFrames) return EmuFrame(kIdle);
  // The tick advances only on full working-mode frames, so its phase and seconds move once per
  // such frame.
  ++tick_;
  // Working state: address, phase, step, seconds into the step.
  uint8_t data[] = {address_, 1, static_cast<uint8_t>(tick_ / 16 % 4), static_cast<uint8_t>(tick_ % 60)};
  if (workingState) workingState(data[1], data[2], data[3]);
  return EmuFrame(kIdle, data);
}

std::vector<TEmuFrame> TEmuDevice::OnRequest(const TEmuFrame& request) {
  // Too short to hold a command; nothing is counted.
  if (request.size() < 4) return {};
  const uint8_t command = request[2];
  const uint8_t n = request[1];
  ++requestCounts[command];
  if (command == kProgMode) {
    // Enter programming mode, or the radio search once in it: only with our address.
    if (n < 2 || request[3] != address_) return {};
    SetMode(TEmuMode::Programming);
    return {Invitation()};
  }
  if (mode_ != TEmuMode::Programming) return {};
  ++progRequests;
  // Once more than fallbackAfter requests have come since entry (a leave request included), the
  // device returns to working mode and answers with a working frame instead of calling the
  // handler.
  if (fallbackAfter >= 0 && progRequests > fallbackAfter) {
    SetMode(TEmuMode::Working);
    return {IdleFrame()};
  }
  if (command == kLeave) {
    if (ignoreLeave) return {Invitation()};
    SetMode(TEmuMode::Working);
    return {IdleFrame()};
  }
  auto it = handlers_.find(command);
  if (it == handlers_.end()) return {};
  TEmuReply reply;
  // A handler's false means no reply, not even the invitation.
  if (!it->second(*this, request, reply)) return {};
  std::vector<TEmuFrame> out = std::move(reply.frames);
  // A reply that leaves programming mode is sent without the trailing invitation.
  if (reply.leaveProgMode) {
    SetMode(TEmuMode::Working);
  } else {
    out.push_back(Invitation());
  }
  return out;
}

}  // namespace zrx
