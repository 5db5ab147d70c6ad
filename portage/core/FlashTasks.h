#pragma once
// The speech informer's sound files in its flash memory: the CRC list of what is stored, and
// chunked writes and reads of the files.
//
// The files travel in a blob: a file count, then per file a 19-byte header (location, length,
// CRC-32 of the data, extra table bytes) followed by the file's data.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "link/ProgTask.h"
#include "portage/core/BlockTasks.h"

namespace zrx {

constexpr int kSoundHeaderSize = 19;
constexpr uint32_t kFlashPage = 264;
constexpr int kFlashChunk = 132;
// The speech informer's sound memory: no file of its table may lie beyond it.
constexpr uint64_t kSoundFlashSize = 4325376;

struct TSoundFile {
  std::array<uint8_t, kSoundHeaderSize> header{};
  uint32_t location = 0;  // blob offset of the data (blob) or flash address (device table)
  uint32_t length = 0;
  uint32_t crc = 0;       // standard CRC-32 of the data
  uint16_t extra = 0;     // table bytes that follow the header in the device's table
  size_t dataOffset = 0;  // where the data sit in the blob
};

// Parses a blob; false with a reason when a header or its data run past the end.
bool ParseSoundBlob(std::span<const uint8_t> blob, std::vector<TSoundFile>& files, QString& error);

// The sound table of a speech-informer configuration image: its offset is the 16-bit number at
// image offset 19; the table ends with the 8-bit sum of its bytes. A table naming a file that
// does not fit the sound memory is refused (see CheckSoundFiles).
bool ParseSoundTable(std::span<const uint8_t> image, std::vector<TSoundFile>& files, QString& error);
// False with a reason when a file's length, its address + length, or all lengths together
// exceed the sound memory: the device's table is outside data and sizes what we allocate.
bool CheckSoundFiles(const std::vector<TSoundFile>& files, QString& error);
// 1 + Σ(19 + length), summed in 64 bits.
uint64_t SoundBlobSize(const std::vector<TSoundFile>& files);
// Flash address of each file when written one after another, each starting on a page; `end`
// gets where the last file ends.
std::vector<uint32_t> FlashLayout(const std::vector<TSoundFile>& files, uint64_t* end = nullptr);

class TGetFilesCRCTask : public TProgTask {
 public:
  TGetFilesCRCTask();
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int TimeoutMs() const override { return 20000; }
  const std::vector<uint32_t>& Crcs() const { return crcs_; }
  TProgressFn progress;

 private:
  bool replied_ = false;
  std::vector<uint32_t> crcs_;
};

// Writes the blob's files to flash. `onLine` receives the lines of each reply
// ("12:00:01.250 PACK: Accepted").
class TWriteFlashTask : public TProgTask {
 public:
  explicit TWriteFlashTask(std::vector<uint8_t> blob);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return 100; }
  TProgressFn progress;
  std::function<void(const QString&)> onLine;

 private:
  bool Parse(QString& message);
  bool NextFile();

  std::vector<uint8_t> blob_;
  bool parsed_ = false;
  std::vector<TSoundFile> files_;
  std::vector<uint32_t> addresses_;
  size_t file_ = 0;
  uint32_t done_ = 0;     // bytes of the current file written
  uint64_t written_ = 0;  // of all files
  uint64_t total_ = 0;
  int pending_ = 0;       // chunk of the request under way
};

// Reads the files named by the device's table into a blob of SoundBlobSize bytes, pacing its
// requests at one a second unless a reply arrives sooner. Files that CheckSoundFiles refuses
// make the task fail at its first frame without allocating anything.
class TReadFlashTask : public TProgTask {
 public:
  TReadFlashTask(std::vector<TSoundFile> files, int pacingMs = 1000);
  TTaskResult HandleFrame(const TPacket& frame, TOutFrame& out, QString& message, bool isLast) override;
  int MaxAttempts() const override { return 100; }
  const std::vector<uint8_t>& Blob() const { return blob_; }
  TProgressFn progress;

 private:
  // Writes the next non-empty file's header; false when it would not fit the blob.
  bool BeginFile();
  // n more bytes fit the blob at the current position.
  bool Fits(size_t n) const;
  std::vector<TSoundFile> files_;
  QString refused_;  // why the files cannot be read, when they cannot
  std::vector<uint8_t> blob_;
  size_t file_ = 0;
  size_t pos_ = 0;     // next blob byte
  uint32_t done_ = 0;  // bytes of the current file read
  int pending_ = 0;
};

// Files whose data do not match their header's CRC, numbered from 1.
std::vector<int> BadSoundFiles(std::span<const uint8_t> blob);

QString SoundTableErrorText();  // "Данные повреждены - check sum error at [SoundTable]."

}  // namespace zrx
