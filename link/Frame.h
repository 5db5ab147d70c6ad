#pragma once
// Frames of the controller protocol: D3, N, command, N-1 data bytes, 8-bit sum of all before.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/ByteStream.h"

namespace zrx {

constexpr uint8_t kFrameStart = 0xD3;
constexpr int kFrameMaxN = 253;       // the longest frame is 256 bytes
constexpr int kFrameMinSize = 4;
constexpr int kFrameMaxSize = kFrameMaxN + 3;

enum TFrameCommand : uint8_t {
  fcIdle = 0x00,           // working mode, device -> PC
  fcProgMode = 0x80,       // enter programming mode / radio search; invitation from the device
  fcReadBlock = 0x81,
  fcWriteBlock = 0x82,
  fcWriteEcho = 0x83,
  fcReadEeprom = 0x85,
  fcWriteEeprom = 0x86,
  fcReadClock = 0x87,
  fcSetClock = 0x88,
  fcStatus = 0x8B,
  fcSerial = 0x8D,
  fcLeaveProgMode = 0x8F,
  fcReadFlash = 0x91,
  fcWriteFlash = 0x92,
  fcFlashAccepted = 0x93,
  fcFlashFailed = 0x94,
  fcChangeSpeed = 0x9C,
  fcJournal = 0x9D,
  fcFilesCrc = 0xA2,
};

// A received frame that the scanner has checked: exactly N+3 bytes, start byte, valid sum.
// Offsets are those of the frame layout (0 start, 1 N, 2 command, 3.. data).
class TPacket {
 public:
  explicit TPacket(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint8_t Command() const { return bytes_.size() > 2 ? bytes_[2] : 0; }
  // N: bytes from offset 2 up to the checksum.
  uint8_t Length() const { return bytes_.size() > 1 ? bytes_[1] : 0; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  // Command data (offset 3 up to the checksum).
  std::span<const uint8_t> Data() const;

  // Bounds-checked reads; past the end they throw EReadError.
  ByteReader Reader() const { return ByteReader(bytes_); }
  uint8_t At(size_t offset) const { return Reader().U8At(offset); }

 private:
  std::span<const uint8_t> bytes_;
};

// The outgoing frame record: a count and the frame bytes, with a fixed capacity.
// A count of 0 means nothing is to be sent. Writes beyond the capacity are refused.
class TOutFrame {
 public:
  explicit TOutFrame(size_t capacity = 24) : bytes_(capacity, 0) {}

  int32_t Count() const { return count_; }
  size_t Capacity() const { return bytes_.size(); }
  void SetCapacity(size_t capacity);
  // Zeroes the bytes and the count.
  void Clear();
  bool SetCount(int32_t count);
  uint8_t* Data() { return bytes_.data(); }
  // The first Count() bytes.
  std::span<const uint8_t> Bytes() const { return {bytes_.data(), static_cast<size_t>(count_)}; }
  std::span<uint8_t> Buffer() { return bytes_; }
  bool Assign(std::span<const uint8_t> bytes);

 private:
  std::vector<uint8_t> bytes_;
  int32_t count_ = 0;
};

// Sum modulo 256 of the bytes (the frame checksum).
uint8_t FrameChecksum(std::span<const uint8_t> bytes);

// start, 0x02, cmd, param, sum (5 bytes).
bool MakeSimplePacket(TOutFrame& out, uint8_t start, uint8_t cmd, uint8_t param);
// start, 0x06, cmd, address (4 bytes LE), count, sum (9 bytes).
bool MakeLongPacket(TOutFrame& out, uint8_t start, uint8_t cmd, uint8_t count, uint32_t address);
// D3, N, cmd, data, sum. Refused (count 0) when the data do not fit a frame or the record.
bool MakePacket(TOutFrame& out, uint8_t cmd, std::span<const uint8_t> data);
// For a record of count C: byte C-1 becomes the sum of bytes 0 .. C-2.
void SetPacketChecksum(TOutFrame& out);

// A whole frame as bytes (for tests, the emulator's callers and tools).
std::vector<uint8_t> BuildFrame(uint8_t cmd, std::span<const uint8_t> data = {});

}  // namespace zrx
