/*
 * Builds outgoing frames into a fixed-capacity TOutFrame record and exposes the data part of
 * received TPacket views. MakeSimplePacket and MakeLongPacket lay out fixed 5- and 9-byte frames
 * with a start byte given by the caller and then fill in the last byte through SetPacketChecksum.
 * MakePacket goes through BuildFrame with kFrameStart. Each builder returns false and leaves the
 * count at 0 when the frame does not fit.
 */
#include "link/Frame.h"

#include <algorithm>

#include "model/Checksums.h"

namespace zrx {

std::span<const uint8_t> TPacket::Data() const {
  // Takes the three header bytes off the front and the sum off the back: D3 03 cmd a b s gives a
  // b.
  if (bytes_.size() < kFrameMinSize) return {};
  return bytes_.subspan(3, bytes_.size() - kFrameMinSize);
}

void TOutFrame::SetCapacity(size_t capacity) {
  // Throws away the contents and the count, not just the size.
  bytes_.assign(capacity, 0);
  count_ = 0;
}

void TOutFrame::Clear() {
  std::fill(bytes_.begin(), bytes_.end(), 0);
  count_ = 0;
}

bool TOutFrame::SetCount(int32_t count) {
  // A count equal to the capacity is allowed. A refused count leaves count_ unchanged.
  if (count < 0 || static_cast<size_t>(count) > bytes_.size()) return false;
  count_ = count;
  return true;
}

bool TOutFrame::Assign(std::span<const uint8_t> bytes) {
  if (bytes.size() > bytes_.size()) {
    // The count drops to 0 so that a frame that did not fit is never sent in part.
    count_ = 0;
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
  count_ = static_cast<int32_t>(bytes.size());
  return true;
}

uint8_t FrameChecksum(std::span<const uint8_t> bytes) { return ByteSum8(bytes); }

bool MakeSimplePacket(TOutFrame& out, uint8_t start, uint8_t cmd, uint8_t param) {
  // The trailing 0 holds the place of the sum, which SetPacketChecksum writes.
  const uint8_t frame[5] = {start, 0x02, cmd, param, 0};
  if (!out.Assign(frame)) return false;
  SetPacketChecksum(out);
  return true;
}

bool MakeLongPacket(TOutFrame& out, uint8_t start, uint8_t cmd, uint8_t count, uint32_t address) {
  // The address goes out little-endian: 0x12345678 becomes 78 56 34 12.
  const uint8_t frame[9] = {start,
                            0x06,
                            cmd,
                            static_cast<uint8_t>(address),
                            static_cast<uint8_t>(address >> 8),
                            static_cast<uint8_t>(address >> 16),
                            static_cast<uint8_t>(address >> 24),
                            count,
                            0};
  if (!out.Assign(frame)) return false;
  SetPacketChecksum(out);
  return true;
}

bool MakePacket(TOutFrame& out, uint8_t cmd, std::span<const uint8_t> data) {
  // Up to 252 data bytes fit, because N = data + 1 ≤ 253. With 253 or more the frame is refused.
  if (data.size() + 1 > static_cast<size_t>(kFrameMaxN)) {
    out.SetCount(0);
    return false;
  }
  // This can still fail on capacity. A record of the default 24 bytes takes at most 20 data bytes.
  return out.Assign(BuildFrame(cmd, data));
}

void SetPacketChecksum(TOutFrame& out) {
  const int32_t c = out.Count();
  if (c < 1) return;
  out.Data()[c - 1] = FrameChecksum({out.Data(), static_cast<size_t>(c - 1)});
}

std::vector<uint8_t> BuildFrame(uint8_t cmd, std::span<const uint8_t> data) {
  // Unlike MakePacket this clamps oversized data to 252 bytes instead of refusing it. Example: cmd
  // 0x8B with no data gives D3 01 8B 5F, since 0xD3 + 0x01 + 0x8B = 0x15F.
  const size_t n = std::min(data.size(), static_cast<size_t>(kFrameMaxN - 1));
  std::vector<uint8_t> f;
  f.reserve(n + 4);
  f.push_back(kFrameStart);
  f.push_back(static_cast<uint8_t>(n + 1));
  f.push_back(cmd);
  f.insert(f.end(), data.begin(), data.begin() + static_cast<long>(n));
  f.push_back(FrameChecksum(f));
  return f;
}

}  // namespace zrx
