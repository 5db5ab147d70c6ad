/*
 * Reads the journal's ring pointer and then the ring itself. TReadJournalHeaderTask fetches the
 * 4-byte pointer. TReadJournalTask is built from that pointer and reads backward from it in chunks
 * of up to 247 bytes, down to the ring start of 264. It then wraps to the journal size and reads
 * down to the pointer again. Each chunk is reversed into the caller's buffer, so the buffer holds
 * the newest byte first and DecodeJournal can walk it.
 */
#include "portage/core/JournalTasks.h"

#include <algorithm>

namespace zrx {

QString JournalPointerErrorText(uint32_t pointer, uint32_t journalSize) {
  return QStringLiteral("указатель журнала (%1) вне памяти журнала (%2 … %3)")
      .arg(pointer)
      .arg(kJournalRingStart)
      .arg(journalSize);
}

TReadJournalHeaderTask::TReadJournalHeaderTask(QString taskName)
    : TProgTask(kFrameStart, std::move(taskName), 0, fcJournal) {}

// The top byte is cast before shifting, so the shift by 24 is done unsigned.
uint32_t TReadJournalHeaderTask::Pointer() const {
  return pointer_[0] | pointer_[1] << 8 | pointer_[2] << 16 | static_cast<uint32_t>(pointer_[3]) << 24;
}

// A valid reply is 10 long, and the four pointer bytes start at byte 8.
TTaskResult TReadJournalHeaderTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString&, bool isLast) {
  if (requestSent && frame.Command() == fcJournal && frame.Length() == 10) {
    const auto bytes = frame.Reader().Bytes(12).subspan(8);
    std::copy(bytes.begin(), bytes.end(), pointer_.begin());
    if (progress) progress(0, 4, 4);
    return trDone;
  }
  if (isLast && frame.Command() == fcProgMode) MakeLongPacket(out, start, fcJournal, 4, kJournalPointerAddress);
  return trContinue;
}

TReadJournalTask::TReadJournalTask(QString taskName, std::span<uint8_t> buffer, uint32_t pointer, uint32_t journalSize)
    : TProgTask(kFrameStart, std::move(taskName), 0, fcJournal),
      buffer_(buffer),
      start_(pointer),
      size_(journalSize),
      current_(pointer) {}

// The count is the smallest of the chunk size, the bytes left before the ring start (or, after the
// wrap, before the pointer) and the room left in the buffer. With pointer 1000, the first request
// reads the 247 bytes 753 through 999.
uint32_t TReadJournalTask::NextCount() const {
  const uint32_t below = wrapped_ ? current_ - start_ : current_ - kJournalRingStart;
  const size_t room = buffer_.size() - stored_;
  return static_cast<uint32_t>(std::min<size_t>({kJournalChunk, below, room}));
}

TTaskResult TReadJournalTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  // A pointer outside the ring would make the counts below negative.
  if (start_ < kJournalRingStart || start_ > size_) {
    message = JournalPointerErrorText(start_, size_);
    return trFailed;
  }
  if (frame.Command() == fcIdle) {
    message = LeftProgModeText();
    return trFailed;
  }
  // The reply echoes the start address of the span, which is the current end minus the count.
  if (requestSent && count_ > 0 && frame.Command() == fcJournal && frame.Length() == count_ + 6 &&
      frame.Reader().U32At(3) == current_ - count_) {
    const auto data = frame.Reader().Bytes(8 + count_).subspan(8);
    current_ -= count_;
    attempts = 0;
    // The last 8 bytes of a block do not count towards "erased"; short blocks count whole.
    const size_t judged = count_ > 8 ? count_ - 8 : count_;
    uint8_t all = 0xFF;
    for (size_t i = 0; i < judged; ++i) all &= data[i];
    const bool erased = all == 0xFF;
    if (!erased) {
      // Reversing each chunk keeps the whole buffer in newest-first order across chunks.
      for (uint32_t i = 0; i < count_; ++i) buffer_[stored_ + i] = data[count_ - 1 - i];
      stored_ += count_;
    }
    count_ = 0;
    // Reaching the ring start continues the read from the top of the ring.
    if (current_ == kJournalRingStart && !wrapped_) {
      wrapped_ = true;
      current_ = size_;
    }
    if (progress) progress(0, static_cast<int>(stored_), static_cast<int>(size_));
    // The whole ring has been read once the read comes back round to the pointer.
    if (erased || stored_ >= buffer_.size() || (wrapped_ && current_ <= start_)) return trDone;
    return trContinue;
  }
  if (isLast && frame.Command() == fcProgMode) {
    // Covers a pointer equal to 264, where nothing lies below it.
    if (!wrapped_ && current_ == kJournalRingStart) {
      // The pointer sits at the bottom: the newest records are at the top.
      wrapped_ = true;
      current_ = size_;
    }
    const uint32_t count = NextCount();
    // A count of 0 means the buffer is full or the read has come back to the pointer.
    if (count == 0) return trDone;
    count_ = count;
    MakeLongPacket(out, start, fcJournal, static_cast<uint8_t>(count), current_);
  }
  return trContinue;
}

}  // namespace zrx
