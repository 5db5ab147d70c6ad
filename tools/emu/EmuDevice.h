#pragma once
// The device side of the controller protocol, for the emulator and the tests: a working-mode
// stream of 0x00 frames, programming mode entered by 0x80 with the device's radio address,
// an invitation 0x80 after every reply, and 0x8F back to working mode. Commands of
// programming mode are registered per code, so each group of commands lives in its own file.
//
// Frames are built and parsed here on their own, apart from the link's code, so that a
// mistake made in one is not mirrored by the other.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace zrx {

using TEmuFrame = std::vector<uint8_t>;

enum class TEmuMode : uint8_t { Working, Programming };

// What a command handler answers.
struct TEmuReply {
  std::vector<TEmuFrame> frames;
  // Go back to working mode after sending the frames (no invitation follows).
  bool leaveProgMode = false;
};

class TEmuDevice;
// Returns false when the request is not understood (the device then stays silent about it).
using TEmuHandler = std::function<bool(TEmuDevice& device, const TEmuFrame& request, TEmuReply& reply)>;

// D3, N, command, data, sum.
TEmuFrame EmuFrame(uint8_t command, std::span<const uint8_t> data = {});

// Device-side frame parser (accepts any complete frame with a valid sum, skips the rest).
class TEmuParser {
 public:
  void Feed(std::span<const uint8_t> bytes, const std::function<void(const TEmuFrame&)>& onFrame);
  size_t Buffered() const { return buf_.size(); }

 private:
  std::vector<uint8_t> buf_;
};

class TEmuDevice {
 public:
  explicit TEmuDevice(uint8_t address = 0);

  uint8_t Address() const { return address_; }
  void SetAddress(uint8_t address) { address_ = address; }
  TEmuMode Mode() const { return mode_; }
  void SetMode(TEmuMode mode);

  void Handle(uint8_t command, TEmuHandler handler) { handlers_[command] = std::move(handler); }

  // One request from the PC; returns the frames to transmit in answer (possibly none).
  std::vector<TEmuFrame> OnRequest(const TEmuFrame& request);
  // The frame sent while nothing else is to be sent: working state or invitation.
  TEmuFrame IdleFrame();
  TEmuFrame Invitation() const;

  // What the working-state frames report (phase, step, seconds into the step) when the device
  // runs a configuration; unset, they show a made-up state.
  std::function<void(uint8_t& phase, uint8_t& step, uint8_t& seconds)> workingState;
  // Told of every change between working and programming mode.
  std::function<void(TEmuMode from, TEmuMode to)> onModeChange;

  // Fault: after this many requests in programming mode the device falls back to working
  // mode without answering the last one (-1: never).
  int fallbackAfter = -1;
  // Fault: the device stays in programming mode when asked to leave it.
  bool ignoreLeave = false;
  // Idle frames and invitations carry no data (the four-byte frames some devices send).
  bool minimalFrames = false;

  // What the PC asked, for tests and the emulator's log.
  std::map<uint8_t, int> requestCounts;
  int progRequests = 0;  // requests since programming mode was entered

 private:
  uint8_t address_;
  TEmuMode mode_ = TEmuMode::Working;
  std::map<uint8_t, TEmuHandler> handlers_;
  uint8_t tick_ = 0;  // changes the working-state frames a little, as a running controller does
};

}  // namespace zrx
