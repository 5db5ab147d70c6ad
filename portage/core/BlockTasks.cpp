/*
 * Runs block transfers of device memory as tasks fed one incoming frame at a time, with read,
 * write and verify sharing size, block and index state from TReadWriteTask. Refused is checked
 * first on every frame. After that, a matching reply for the current index moves the task on,
 * resetting attempts and reporting progress until index times block size reaches the size.
 * Otherwise, a last programming-mode frame gets the request for the current block.
 */
#include "portage/core/BlockTasks.h"

#include <algorithm>

namespace zrx {

namespace {

constexpr int kEepromBlock = 16;

uint8_t CommandFor(bool write, int blockSize, bool eeprom) {
  if (eeprom) return write ? fcWriteEeprom : fcReadEeprom;
  (void)blockSize;
  return write ? fcWriteBlock : fcReadBlock;
}

// Only a non-EEPROM transfer asked for 128-byte blocks uses them; any other block size falls back
// to 16, e.g. 64 becomes 16.
int BlockFor(int blockSize, bool eeprom) { return eeprom || blockSize != 128 ? kEepromBlock : 128; }

}  // namespace

QString VerifyErrorText() { return QStringLiteral("Ошибка верификации"); }
QString NothingToTransferText() { return QStringLiteral("нет данных для передачи (0 байт)"); }
QString LeftProgModeText() { return QStringLiteral("устройство вышло из режима программирования"); }
QString TooManyBlocksText(int size, int blockSize) {
  return QStringLiteral("объём данных (%1 байт) больше, чем можно передать блоками по %2 байт (%3 байт)")
      .arg(size)
      .arg(blockSize)
      .arg(kMaxBlocks * blockSize);
}

int BlockPacingMs(int requestBytes, int replyBytes, int speed, bool parity) {
  if (speed <= 0) return 0;
  constexpr int kInvitationBytes = 5;
  constexpr int kMarginMs = 20;
  const int64_t bits = int64_t{requestBytes + replyBytes + kInvitationBytes} * (parity ? 11 : 10);
  // Each byte counts 10 bits, or 11 with parity; the wire time is rounded up to whole milliseconds
  // and the margin added. For example, 20+20+5 bytes with parity at 9600 give 495 bits, 52 ms, so
  // 72 ms.
  return static_cast<int>((bits * 1000 + speed - 1) / speed) + kMarginMs;
}

TReadWriteTask::TReadWriteTask(QString name, uint8_t cmd, int size, int blockSize, bool eeprom)
    : TProgTask(kFrameStart, std::move(name), 0, cmd), size_(std::max(size, 0)), block_(BlockFor(blockSize, eeprom)) {}

bool TReadWriteTask::Refused(const TPacket& frame, QString& message) const {
  if (size_ == 0) {
    // Nothing moved is not a transfer that succeeded.
    message = NothingToTransferText();
    return true;
  }
  // With 16-byte blocks the limit is 4096 bytes; 4097 bytes need 257 blocks and are refused.
  if (BlockCount() > kMaxBlocks) {
    // The one-byte index would wrap and overwrite the first blocks.
    message = TooManyBlocksText(size_, block_);
    return true;
  }
  if (frame.Command() == fcIdle) {
    // Back in working mode the device will never answer; waiting would never end.
    message = LeftProgModeText();
    return true;
  }
  return false;
}

bool TReadWriteTask::IsInvitation(const TPacket& frame, bool isLast) const {
  return isLast && frame.Command() == fcProgMode;
}

bool TReadWriteTask::IsBlockReply(const TPacket& frame, uint8_t replyCommand) const {
  // A frame counts as the reply only after a request went out, with the expected command, a length
  // of block size plus 2 and byte 3 equal to the current index, so stale replies for earlier
  // blocks are ignored.
  return requestSent && frame.Command() == replyCommand && frame.Length() == block_ + 2 && frame.At(3) == index_;
}

void TReadWriteTask::Report(int position) {
  if (progress) progress(0, std::min(position, size_), size_);
}

// The last block may be partial: 40 bytes in 16-byte blocks leave 8 bytes in block 2.
int TReadWriteTask::BytesInBlock() const { return std::min(block_, size_ - index_ * block_); }

TReadTask::TReadTask(QString taskName, std::span<uint8_t> buffer, int size, int blockSize, bool eeprom)
    : TReadWriteTask(std::move(taskName), CommandFor(false, blockSize, eeprom), std::min<int>(size, static_cast<int>(buffer.size())),
                     blockSize, eeprom),
      buffer_(buffer) {}

TTaskResult TReadTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (Refused(frame, message)) return trFailed;
  if (IsBlockReply(frame, command)) {
    // Only the bytes of the block inside the transfer are copied; the rest of a partial last block
    // is dropped.
    const auto data = frame.Reader().Bytes(4 + static_cast<size_t>(block_)).subspan(4);
    const int n = BytesInBlock();
    std::copy_n(data.begin(), n, buffer_.begin() + index_ * block_);
    attempts = 0;
    ++index_;
    Report(index_ * block_);
    return index_ * block_ >= size_ ? trDone : trContinue;
  }
  if (IsInvitation(frame, isLast)) MakeSimplePacket(out, start, command, static_cast<uint8_t>(index_));
  return trContinue;
}

TWriteTask::TWriteTask(std::span<const uint8_t> image, int size, int blockSize, bool eeprom)
    : TReadWriteTask(QStringLiteral("запись в память устройства"), CommandFor(true, blockSize, eeprom), size, blockSize,
                     eeprom),
      image_(image) {}

uint8_t TWriteTask::ByteAt(int offset) const {
  return offset < static_cast<int>(image_.size()) ? image_[static_cast<size_t>(offset)] : 0;
}

TTaskResult TWriteTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (Refused(frame, message)) return trFailed;
  if (IsBlockReply(frame, fcWriteEcho)) {
    const auto echo = frame.Reader().Bytes(4 + static_cast<size_t>(block_)).subspan(4);
    bool same = true;
    // The echo is compared over the whole block, including the zeros sent beyond the image.
    for (int i = 0; i < block_ && same; ++i) same = echo[static_cast<size_t>(i)] == ByteAt(index_ * block_ + i);
    if (same) {
      attempts = 0;
      ++index_;
      Report(index_ * block_);
      if (index_ * block_ >= size_) return trDone;
    }
    // A wrong echo is ignored: the same block goes out at the next invitation.
    return trContinue;
  }
  if (IsInvitation(frame, isLast)) {
    // The write request carries the index byte followed by the full block, zero-padded past the
    // image.
    std::vector<uint8_t> data(static_cast<size_t>(block_ + 1));
    data[0] = static_cast<uint8_t>(index_);
    for (int i = 0; i < block_; ++i) data[static_cast<size_t>(i + 1)] = ByteAt(index_ * block_ + i);
    MakePacket(out, command, data);
  }
  return trContinue;
}

TVerifiTask::TVerifiTask(std::span<const uint8_t> image, int size, int blockSize, bool eeprom)
    : TReadWriteTask(QStringLiteral("верификация данных"), CommandFor(false, blockSize, eeprom), size, blockSize, eeprom),
      image_(image) {}

TTaskResult TVerifiTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (Refused(frame, message)) return trFailed;
  if (IsBlockReply(frame, command)) {
    const auto data = frame.Reader().Bytes(4 + static_cast<size_t>(block_)).subspan(4);
    for (int i = 0; i < block_; ++i) {
      const int offset = index_ * block_ + i;
      // Bytes past the image are expected to read back as 0, matching what TWriteTask sent.
      const uint8_t expected = offset < static_cast<int>(image_.size()) ? image_[static_cast<size_t>(offset)] : 0;
      // A single mismatching byte fails the whole verify at once; there is no retry of the block.
      if (data[static_cast<size_t>(i)] != expected) {
        message = VerifyErrorText();
        return trFailed;
      }
    }
    attempts = 0;
    ++index_;
    Report(index_ * block_);
    return index_ * block_ >= size_ ? trDone : trContinue;
  }
  if (IsInvitation(frame, isLast)) MakeSimplePacket(out, start, command, static_cast<uint8_t>(index_));
  return trContinue;
}

}  // namespace zrx
