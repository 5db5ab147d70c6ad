#pragma once
// Block transfers of the configuration memory: read, write and verify in blocks of 16 or 128
// bytes, each request answering the device's newest invitation.

#include <cstdint>
#include <functional>
#include <span>

#include "link/ProgTask.h"

namespace zrx {

// Progress of a transfer: minimum, position, maximum.
using TProgressFn = std::function<void(int min, int pos, int max)>;

// The block index is one byte on the wire, so one transfer covers at most 256 blocks.
constexpr int kMaxBlocks = 256;

class TReadWriteTask : public TProgTask {
 public:
  // `size` bytes starting at block 0. EEPROM transfers always use 16-byte blocks and the
  // EEPROM command codes.
  TReadWriteTask(QString name, uint8_t command, int size, int blockSize, bool eeprom);

  int Size() const { return size_; }
  int BlockSize() const { return block_; }
  int BlockIndex() const { return index_; }
  // Blocks the transfer needs.
  int BlockCount() const { return (size_ + block_ - 1) / block_; }
  TProgressFn progress;

 protected:
  // Common checks before a request: the transfer must move at least one byte and fit the
  // one-byte block index, and a working-mode frame means the device left programming mode.
  bool Refused(const TPacket& frame, QString& message) const;
  bool IsInvitation(const TPacket& frame, bool isLast) const;
  bool IsBlockReply(const TPacket& frame, uint8_t replyCommand) const;
  void Report(int position);
  // Bytes of the current block that lie inside the transfer.
  int BytesInBlock() const;

  int size_;
  int block_;
  int index_ = 0;
};

// Reads `size` bytes into the buffer (which must hold them).
class TReadTask : public TReadWriteTask {
 public:
  TReadTask(QString name, std::span<uint8_t> buffer, int size, int blockSize, bool eeprom);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return 45; }

 private:
  std::span<uint8_t> buffer_;
};

// Writes `size` bytes from the image; bytes of the last block beyond the image go out as 0.
class TWriteTask : public TReadWriteTask {
 public:
  TWriteTask(std::span<const uint8_t> image, int size, int blockSize, bool eeprom);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;

 private:
  uint8_t ByteAt(int offset) const;
  std::span<const uint8_t> image_;
};

// Reads back and compares with the image (0 beyond it, as written).
class TVerifiTask : public TReadWriteTask {
 public:
  TVerifiTask(std::span<const uint8_t> image, int size, int blockSize, bool eeprom);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;

 private:
  std::span<const uint8_t> image_;
};

// How long a block task waits after a request before it answers another invitation, on a
// serial line of this speed: the request, the reply and the next invitation on the wire, plus a
// margin. A device keeps inviting while a long request is still on its way; answering each of
// those invitations would send every block several times.
int BlockPacingMs(int requestBytes, int replyBytes, int speed, bool parity);

// Texts of the block transfers.
QString VerifyErrorText();       // "Ошибка верификации"
QString LeftProgModeText();      // the device fell back to working mode
QString NothingToTransferText(); // a transfer of 0 bytes
QString TooManyBlocksText(int size, int blockSize);

}  // namespace zrx
