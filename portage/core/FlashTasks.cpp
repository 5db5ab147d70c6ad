/*
 * Parses, checks and transfers the speech informer's sound files. ParseSoundBlob and
 * ParseSoundTable turn a blob or a configuration image's sound table into TSoundFile records, and
 * CheckSoundFiles bounds them by the sound memory. The three tasks run one request at a time: each
 * sends its request only on the last frame of a programming-mode poll. Each holds the chunk under
 * way in `pending_` until a matching reply moves `done_` on. TWriteFlashTask places files at
 * page-aligned addresses from FlashLayout, while TReadFlashTask reads from each file's own
 * `location` and rebuilds a blob in the same layout ParseSoundBlob reads.
 */
#include "portage/core/FlashTasks.h"

#include <QTime>
#include <algorithm>

#include "model/ByteStream.h"
#include "model/Checksums.h"

namespace zrx {

namespace {

// Image offset of the 16-bit offset of the sound table.
constexpr size_t kTableOffsetAt = 19;

// Copies the 19 raw header bytes into `header` and decodes the fields from that copy: 32-bit
// values at 0, 4 and 9 and a 16-bit value at 17. Reading the 19 bytes advances `r` past the
// header.
TSoundFile ReadHeader(ByteReader& r) {
  TSoundFile f;
  const auto h = r.Bytes(kSoundHeaderSize);
  std::copy(h.begin(), h.end(), f.header.begin());
  ByteReader hr(h);
  f.location = hr.U32At(0);
  f.length = hr.U32At(4);
  f.crc = hr.U32At(9);
  f.extra = hr.U16At(17);
  return f;
}

// Cannot happen with checked files; says so rather than writing past the blob.
QString BlobOverrunText() { return QStringLiteral("звуковые файлы не помещаются в буфер чтения"); }

// Prefixes a log line with the wall-clock time to the millisecond, e.g. "12:00:01.250 PACK:
// Accepted".
QString Stamp(const char* what) {
  return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1String(what);
}

}  // namespace

QString SoundTableErrorText() {
  return QStringLiteral("Данные повреждены - check sum error at [%1].").arg(QStringLiteral("SoundTable"));
}

// The blob is a count byte followed, per file, by a header and its data. `dataOffset` is taken
// after the header, so it points at the first data byte. Any read or skip past the end throws
// EReadError, and that case leaves `files` empty. A zero count gives an empty list and true.
bool ParseSoundBlob(std::span<const uint8_t> blob, std::vector<TSoundFile>& files, QString& error) {
  files.clear();
  try {
    ByteReader r(blob);
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
      TSoundFile f = ReadHeader(r);
      f.dataOffset = r.Pos();
      r.Skip(f.length);
      files.push_back(f);
    }
    return true;
  } catch (const EReadError&) {
    error = QStringLiteral("данные звуковых файлов повреждены: файл выходит за конец данных");
    files.clear();
    return false;
  }
}

// The 8-bit sum covers every table byte from the count byte through the last file's `extra` bytes.
// The sum byte itself follows and is not included. Both a bad sum and a table running past the
// image give the same error text. A table that parses is then bounded by CheckSoundFiles, and
// `files` is empty on every failure.
bool ParseSoundTable(std::span<const uint8_t> image, std::vector<TSoundFile>& files, QString& error) {
  files.clear();
  try {
    ByteReader r(image);
    const size_t at = r.U16At(kTableOffsetAt);
    r.Seek(at);
    const int count = r.U8();
    for (int i = 0; i < count; ++i) {
      TSoundFile f = ReadHeader(r);
      r.Skip(f.extra);
      files.push_back(f);
    }
    const size_t end = r.Pos();
    const uint8_t sum = r.U8();
    if (ByteSum8(image.subspan(at, end - at)) != sum) {
      error = SoundTableErrorText();
      files.clear();
      return false;
    }
  } catch (const EReadError&) {
    error = SoundTableErrorText();
    files.clear();
    return false;
  }
  if (!CheckSoundFiles(files, error)) {
    files.clear();
    return false;
  }
  return true;
}

// The sums are done in 64 bits, so a location near 2^32 plus a length cannot wrap to a small
// value. For example, location 4325000 with length 500 ends at 4325500, which is over 4325376 and
// refused. Files are numbered from 1 in the error text.
bool CheckSoundFiles(const std::vector<TSoundFile>& files, QString& error) {
  uint64_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const TSoundFile& f = files[i];
    if (uint64_t{f.location} + f.length > kSoundFlashSize) {
      error = QStringLiteral("таблица звуков: файл %1 (адрес %2, длина %3 байт) выходит за пределы памяти звуков (%4 байт)")
                  .arg(i + 1)
                  .arg(f.location)
                  .arg(f.length)
                  .arg(kSoundFlashSize);
      return false;
    }
    total += f.length;
  }
  if (total > kSoundFlashSize) {
    error = QStringLiteral("таблица звуков: файлы вместе (%1 байт) больше памяти звуков (%2 байт)")
                .arg(total)
                .arg(kSoundFlashSize);
    return false;
  }
  return true;
}

// The 1 is the count byte. For two files of 100 and 0 bytes the result is 1 + 119 + 19 = 139.
uint64_t SoundBlobSize(const std::vector<TSoundFile>& files) {
  uint64_t size = 1;
  for (const auto& f : files) size += uint64_t{kSoundHeaderSize} + f.length;
  return size;
}

// Each file starts at the previous start plus its length rounded up to a 264-byte page. For
// lengths 300 and 100, the addresses are 0 and 528, and `end` is 628. `end` is where the last
// file's data stop, not the rounded value, and it is 0 for no files.
std::vector<uint32_t> FlashLayout(const std::vector<TSoundFile>& files, uint64_t* end) {
  std::vector<uint32_t> addresses;
  uint64_t next = 0;
  uint64_t last = 0;
  for (const auto& f : files) {
    addresses.push_back(static_cast<uint32_t>(next));
    last = next + f.length;
    next += (uint64_t{f.length} + kFlashPage - 1) / kFlashPage * kFlashPage;
  }
  if (end) *end = last;
  return addresses;
}

// A blob that cannot be parsed gives the single entry 0. Since files are numbered from 1, that 0
// stands for the blob as a whole.
std::vector<int> BadSoundFiles(std::span<const uint8_t> blob) {
  std::vector<TSoundFile> files;
  QString error;
  std::vector<int> bad;
  if (!ParseSoundBlob(blob, files, error)) return {0};
  for (size_t i = 0; i < files.size(); ++i)
    if (Crc32Standard(blob.subspan(files[i].dataOffset, files[i].length)) != files[i].crc)
      bad.push_back(static_cast<int>(i + 1));
  return bad;
}

TGetFilesCRCTask::TGetFilesCRCTask()
    : TProgTask(kFrameStart, QStringLiteral("чтение контрольных сумм звуковых файлов"), 0, fcFilesCrc) {}

// The reply carries the file count at byte 3 and a marker at byte 4. The CRCs are 32-bit values
// from byte 5 on. Until the first reply, the request is repeated on each last frame of a poll.
TTaskResult TGetFilesCRCTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (requestSent && frame.Command() == fcFilesCrc) {
    replied_ = true;
    const ByteReader r = frame.Reader();
    const int count = r.U8At(3);
    const uint8_t marker = r.U8At(4);
    if (marker != 0xFF) {
      // Still computing: the marker counts the files done.
      attempts = 0;
      if (progress) progress(0, marker - 1, count);
      return trContinue;
    }
    // The count CRCs must end before the frame's final byte. For example, count 3 needs 5 + 12 =
    // 17 <= Size() - 1.
    if (5 + static_cast<size_t>(count) * 4 > frame.Size() - 1) {
      message = QStringLiteral("в ответе %1 контрольных сумм не помещается").arg(count);
      return trFailed;
    }
    crcs_.clear();
    for (int i = 0; i < count; ++i) crcs_.push_back(r.U32At(5 + static_cast<size_t>(i) * 4));
    if (progress) progress(0, count, count);
    return trDone;
  }
  if (!replied_ && isLast) MakePacket(out, fcFilesCrc, {});
  return trContinue;
}

TWriteFlashTask::TWriteFlashTask(std::vector<uint8_t> blob)
    : TProgTask(kFrameStart, QStringLiteral("запись во Flash-память устройства"), 0, fcWriteFlash),
      blob_(std::move(blob)) {}

// Runs once, on the first frame. It fails when the blob does not parse or the page-aligned layout
// ends beyond the sound memory. `total_` sums the data lengths only, so it is what the progress
// shows.
bool TWriteFlashTask::Parse(QString& message) {
  parsed_ = true;
  if (!ParseSoundBlob(blob_, files_, message)) return false;
  uint64_t end = 0;
  addresses_ = FlashLayout(files_, &end);
  if (end > kSoundFlashSize) {
    message = QStringLiteral("звуковые файлы (до адреса %1) не помещаются в память звуков (%2 байт)")
                  .arg(end)
                  .arg(kSoundFlashSize);
    return false;
  }
  for (const auto& f : files_) total_ += f.length;
  return true;
}

// Moves past files that are fully written, zero-length files included, and resets `done_` for the
// file it stops at. Returns false once no bytes remain to write.
bool TWriteFlashTask::NextFile() {
  while (file_ < files_.size() && done_ >= files_[file_].length) {
    ++file_;
    done_ = 0;
  }
  return file_ < files_.size();
}

TTaskResult TWriteFlashTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (!parsed_ && !Parse(message)) return trFailed;
  // Only a failure reply that comes while a chunk is pending ends the task.
  if (requestSent && pending_ > 0 && frame.Command() == fcFlashFailed) {
    if (onLine) onLine(Stamp(" Dev: Write Fail"));
    return trFailed;
  }
  if (requestSent && pending_ > 0 && frame.Command() == fcFlashAccepted) {
    const TSoundFile& f = files_[file_];
    const uint32_t address = addresses_[file_] + done_;
    ByteReader r = frame.Reader();
    // An accepted reply must be exactly `pending_` + 6 long, echo the chunk's flash address at
    // byte 3, and echo the written data from byte 8. Anything else leaves `done_` unchanged, so
    // the next poll sends the same chunk again.
    bool same = frame.Length() == pending_ + 6 && r.U32At(3) == address;
    if (same) {
      const auto echo = r.Bytes(8 + static_cast<size_t>(pending_)).subspan(8);
      same = std::equal(echo.begin(), echo.end(), blob_.begin() + static_cast<long>(f.dataOffset + done_));
    }
    if (onLine) onLine(Stamp(same ? " PACK: Accepted" : " PACK: Addr Error"));
    if (!same) return trContinue;
    done_ += static_cast<uint32_t>(pending_);
    written_ += static_cast<uint64_t>(pending_);
    pending_ = 0;
    attempts = 0;
    if (progress) progress(0, static_cast<int>(written_), static_cast<int>(total_));
    // Ends on bytes written rather than on the file index, so the last chunk's acceptance finishes
    // the task.
    if (written_ >= total_) return trDone;
    return trContinue;
  }
  if (isLast && frame.Command() == fcProgMode) {
    if (!NextFile()) return trDone;
    const TSoundFile& f = files_[file_];
    const uint32_t address = addresses_[file_] + done_;
    // Chunks are at most 132 bytes. A 300-byte file goes out as 132, 132 and 36.
    const int chunk = static_cast<int>(std::min<uint32_t>(kFlashChunk, f.length - done_));
    // Request layout: the 32-bit address low byte first, then the chunk length, then the chunk's
    // bytes from the blob.
    std::vector<uint8_t> data{static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                              static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24),
                              static_cast<uint8_t>(chunk)};
    const auto from = blob_.begin() + static_cast<long>(f.dataOffset + done_);
    data.insert(data.end(), from, from + chunk);
    pending_ = chunk;
    MakePacket(out, fcWriteFlash, data);
  }
  return trContinue;
}

// All checking and allocation happen here. Any refusal is kept in `refused_` and reported at the
// first frame. The blob gets its count byte and the first non-empty file's header before any reply
// arrives.
TReadFlashTask::TReadFlashTask(std::vector<TSoundFile> files, int pacingMs)
    : TProgTask(kFrameStart, QStringLiteral("чтение из Flash-памяти устройства"), 0, fcReadFlash),
      files_(std::move(files)) {
  SetPacing(pacingMs);
  if (!CheckSoundFiles(files_, refused_)) return;
  blob_.assign(static_cast<size_t>(SoundBlobSize(files_)), 0);
  blob_[0] = static_cast<uint8_t>(files_.size());
  pos_ = 1;
  if (!BeginFile()) refused_ = BlobOverrunText();
}

// The first test keeps the unsigned subtraction from wrapping when `pos_` is past the end.
bool TReadFlashTask::Fits(size_t n) const { return pos_ <= blob_.size() && n <= blob_.size() - pos_; }

// Writes each file's stored header at `pos_`. A zero-length file has nothing to read, so the loop
// goes on to the next file. Running out of files also returns true, leaving `file_` at
// files_.size().
bool TReadFlashTask::BeginFile() {
  // Skip empty files: their header is all the blob holds of them.
  while (file_ < files_.size()) {
    if (!Fits(kSoundHeaderSize)) return false;
    std::copy(files_[file_].header.begin(), files_[file_].header.end(), blob_.begin() + static_cast<long>(pos_));
    pos_ += kSoundHeaderSize;
    done_ = 0;
    if (files_[file_].length > 0) return true;
    ++file_;
  }
  return true;
}

// Requests use each file's own `location` plus the bytes already read. A reply counts only if its
// length, command and echoed address match the pending chunk. Its data from byte 8 are appended at
// `pos_`. Finishing a file writes the next header at once, so `pos_` reaching the blob size marks
// the end.
TTaskResult TReadFlashTask::HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) {
  if (!refused_.isEmpty()) {
    message = refused_;
    return trFailed;
  }
  // Reached when every file is empty, or after the last chunk.
  if (file_ >= files_.size()) return trDone;
  const TSoundFile& f = files_[file_];
  const uint32_t address = f.location + done_;
  if (requestSent && pending_ > 0 && frame.Command() == fcReadFlash && frame.Length() == pending_ + 6 &&
      frame.Reader().U32At(3) == address) {
    const auto data = frame.Reader().Bytes(8 + static_cast<size_t>(pending_)).subspan(8);
    if (!Fits(data.size())) {
      message = BlobOverrunText();
      return trFailed;
    }
    std::copy(data.begin(), data.end(), blob_.begin() + static_cast<long>(pos_));
    pos_ += data.size();
    done_ += static_cast<uint32_t>(pending_);
    pending_ = 0;
    attempts = 0;
    if (done_ >= f.length) {
      ++file_;
      if (!BeginFile()) {
        message = BlobOverrunText();
        return trFailed;
      }
    }
    if (progress) progress(0, static_cast<int>(pos_), static_cast<int>(blob_.size()));
    return pos_ >= blob_.size() ? trDone : trContinue;
  }
  if (isLast && frame.Command() == fcProgMode) {
    const int chunk = static_cast<int>(std::min<uint32_t>(kFlashChunk, f.length - done_));
    pending_ = chunk;
    // Asks for `chunk` bytes at `address`; the chunk rule is the same 132-byte limit as for
    // writes.
    MakeLongPacket(out, start, fcReadFlash, static_cast<uint8_t>(chunk), address);
  }
  return trContinue;
}

}  // namespace zrx
