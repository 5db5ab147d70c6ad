#pragma once
// The event journal lives as a ring in the journal memory from address 264 up to the journal
// size; a 4-byte pointer at the start of that memory tells where the next record goes. Reads
// of command 0x9D name the end address of a span and return the span below it.

#include <array>
#include <cstdint>
#include <span>

#include "link/ProgTask.h"
#include "portage/core/BlockTasks.h"

namespace zrx {

constexpr uint32_t kJournalRingStart = 264;
constexpr uint32_t kJournalPointerAddress = 32;
constexpr int kJournalChunk = 247;

class TReadJournalHeaderTask : public TProgTask {
 public:
  explicit TReadJournalHeaderTask(QString name);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return 45; }
  uint32_t Pointer() const;
  const std::array<uint8_t, 4>& Bytes() const { return pointer_; }
  TProgressFn progress;

 private:
  std::array<uint8_t, 4> pointer_{};
};

// Reads the ring backwards from the pointer, newest byte first, into a buffer the caller has
// filled with 0xFF. Ends at the first erased block, or once the whole ring has been read.
class TReadJournalTask : public TProgTask {
 public:
  TReadJournalTask(QString name, std::span<uint8_t> buffer, uint32_t pointer, uint32_t journalSize);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return 10000; }
  // Bytes stored at the start of the buffer.
  int Stored() const { return static_cast<int>(stored_); }
  TProgressFn progress;

 private:
  uint32_t NextCount() const;

  std::span<uint8_t> buffer_;
  uint32_t start_;
  uint32_t size_;
  uint32_t current_;
  uint32_t count_ = 0;  // of the request under way
  bool wrapped_ = false;
  size_t stored_ = 0;
};

QString JournalPointerErrorText(uint32_t pointer, uint32_t journalSize);

}  // namespace zrx
