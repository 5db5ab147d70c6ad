/*
 * Emulates a controller's programming commands by registering one handler per command code on a
 * TEmuDevice. Each handler reads its request frame and pushes reply frames. The handlers share the
 * controller's public state: the status fields, the config, EEPROM, journal and flash buffers, the
 * test counters, and fault chances drawn from one seeded generator, so the same seed and the same
 * requests give the same faults. ResizeMemories must run after the fields that size memory change,
 * because the handlers index config and journal by their current sizes. A handler that returns
 * false gets no reply at all; one that returns true with no frames gets only the device's
 * invitation.
 */
#include "tools/emu/EmuController.h"

#include <QDateTime>
#include <algorithm>

namespace zrx {

namespace {

// Command codes of requests and replies. Each reply reuses its request's code, except block writes
// (config and EEPROM), which are answered with kWriteEcho, and flash writes, which are answered
// with kFlashAccepted or kFlashFailed.
constexpr uint8_t kReadBlock = 0x81, kWriteBlock = 0x82, kWriteEcho = 0x83, kReadEeprom = 0x85,
                  kWriteEeprom = 0x86, kReadClock = 0x87, kSetClock = 0x88, kStatus = 0x8B, kSerial = 0x8D,
                  kReadFlash = 0x91, kWriteFlash = 0x92, kFlashAccepted = 0x93, kFlashFailed = 0x94,
                  kChangeSpeed = 0x9C, kJournal = 0x9D, kFilesCrc = 0xA2;

constexpr size_t kEepromSize = 2048;
// Checked against address + count before flash grows, so a write can enlarge flash to at most 64
// MiB.
constexpr size_t kFlashLimit = 64u << 20;  // a bound on what a request may make the emulator allocate
// The journal pointer sits in the four bytes just below this offset (28..31), least significant
// first.
constexpr uint32_t kPointerEnd = 32;

// Little-endian 32-bit read at `at`, and the caller has already checked the frame's length. Only
// the top byte is cast, because the lower ones, promoted to int, cannot reach the sign bit.
uint32_t U32(const TEmuFrame& f, size_t at) {
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

// Appends x least significant byte first, the layout U32 reads back.
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// The frame's data bytes (offset 3 up to the checksum).
size_t DataSize(const TEmuFrame& f) { return f.size() >= 4 ? f.size() - 4 : 0; }

}  // namespace

// The EEPROM is fixed at 2048 erased bytes, and config and journal are sized from the default
// status fields before the handlers exist. The handlers capture this, so the controller must
// outlive the device's use of them.
TEmuController::TEmuController(TEmuDevice& device, unsigned seed) : rng_(seed) {
  eeprom.assign(kEepromSize, 0xFF);
  ResizeMemories();
  Install(device);
}

// A zero or negative chance returns before touching rng_, so faults left at 0 do not shift the
// random sequence the other faults see.
bool TEmuController::Chance(double p) {
  if (p <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < p;
}

uint32_t TEmuController::JournalSize() const {
  struct TKey {
    uint8_t key;
    uint32_t size;
  };
  // Each key has a size, and series 11 multiplies it by four: key 7 on series 11 gives 540672 × 4
  // = 2162688 bytes.
  static constexpr TKey kKeys[] = {{7, 540672},   {9, 1081344},  {10, 2162688},
                                   {13, 4325376}, {15, 8650752}, {22, 3145728}};
  for (const auto& k : kKeys)
    if (k.key == journalKey) return series == 11 ? k.size * 4 : k.size;
  // Any key not in the table, including 0xFF, falls back to 4096, which still leaves room for the
  // header and the pointer.
  return 4096;
}

void TEmuController::ResizeMemories() {
  size_t size = 512;
  // Only memory types 0 and 2 with size codes 0..8 get 1 KB << code, so code 5 gives 32768 bytes.
  // Every other combination keeps the 512-byte fallback.
  if ((memoryType == 0 || memoryType == 2) && memorySizeCode <= 8) size = size_t{1} << (memorySizeCode + 10);
  config.assign(size, 0xFF);
  journal.assign(JournalSize(), 0xFF);
  // The journal was just refilled with 0xFF, so the pointer is rewritten at the ring's bottom, and
  // any journal placed earlier is lost.
  SetJournalPointer(kJournalRingBottom);
}

// Needs a journal of at least 32 bytes, which every JournalSize result satisfies.
void TEmuController::SetJournalPointer(uint32_t pointer) {
  for (int i = 0; i < 4; ++i) journal[kPointerEnd - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(pointer >> (8 * i));
}

bool TEmuController::PlaceJournal(std::span<const uint8_t> newestFirst, uint32_t pointer) {
  const uint32_t bottom = kJournalRingBottom, top = static_cast<uint32_t>(journal.size());
  // The pointer must lie in [264, size], and the journal can be at most the ring's length; a
  // journal of exactly that length fills the ring.
  if (pointer < bottom || pointer > top || newestFirst.size() > top - bottom) return false;
  uint32_t at = pointer;
  // Each byte goes just below the previous one, and reaching the bottom jumps to the top. With
  // pointer 300 and 40 bytes, the first 36 land at 299 down to 264 and the last 4 at top-1 down to
  // top-4.
  for (uint8_t b : newestFirst) {
    if (at == bottom) at = top;
    journal[--at] = b;
  }
  SetJournalPointer(pointer);
  return true;
}

uint32_t TEmuController::JournalPointer() const {
  uint32_t p = 0;
  // Rebuilds the pointer from offset 31 (most significant) down to 28, the inverse of
  // SetJournalPointer.
  for (int i = 3; i >= 0; --i) p = p << 8 | journal[kPointerEnd - 4 + static_cast<size_t>(i)];
  return p;
}

std::vector<uint8_t> TEmuController::StatusData() const {
  // An override replaces the whole reply data, boards included.
  if (!statusOverride.empty()) return statusOverride;
  auto pack = [](uint8_t high, uint8_t low) -> uint8_t {
    // A pair with an unknown (0xFF) half is reported as 0xFF instead of being packed. Otherwise
    // only the low nibble of `high` survives the cast.
    if (high == 0xFF || low == 0xFF) return 0xFF;
    return static_cast<uint8_t>(high << 4 | (low & 0x0F));
  };
  std::vector<uint8_t> d = {pack(series, fwMajor),     pack(fwMinor, fwBuild), pack(memoryType, memorySizeCode),
                            model,                     cascadeNumber,          cascadeSize,
                            yearPlanVersion,           journalKey,             static_cast<uint8_t>(blockSize)};
  // Boards follow the nine fixed bytes.
  d.insert(d.end(), boards.begin(), boards.end());
  return d;
}

void TEmuController::Install(TEmuDevice& device) {
  device.Handle(kStatus, [this](TEmuDevice&, const TEmuFrame&, TEmuReply& reply) {
    // With hasStatus off, the request gets no reply at all, not even an invitation.
    if (!hasStatus) return false;
    const auto data = statusOverride.empty() ? StatusData() : statusOverride;
    // A status override of one 0xFE byte stands for an empty reply (N = 1).
    if (data.size() == 1 && data[0] == 0xFE) {
      reply.frames.push_back(EmuFrame(kStatus));
    } else {
      reply.frames.push_back(EmuFrame(kStatus, data));
    }
    return true;
  });

  auto clockReply = [this](uint8_t command) {
    // Host local time shifted by clockOffset. The seven bytes are second, minute, hour, weekday
    // counted from Monday = 0, zero-based day and month, and year minus 2000.
    const QDateTime t = QDateTime::currentDateTime().addSecs(clockOffset);
    const QDate d = t.date();
    const QTime tm = t.time();
    const uint8_t weekday = weekdayOverride != 0xFF ? weekdayOverride : static_cast<uint8_t>(d.dayOfWeek() - 1);
    const uint8_t data[] = {static_cast<uint8_t>(tm.second()), static_cast<uint8_t>(tm.minute()),
                            static_cast<uint8_t>(tm.hour()),   weekday,
                            static_cast<uint8_t>(d.day() - 1), static_cast<uint8_t>(d.month() - 1),
                            static_cast<uint8_t>(d.year() - 2000)};
    return EmuFrame(command, data);
  };
  device.Handle(kReadClock, [clockReply](TEmuDevice&, const TEmuFrame&, TEmuReply& reply) {
    reply.frames.push_back(clockReply(kReadClock));
    return true;
  });
  device.Handle(kSetClock, [this, clockReply](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    if (DataSize(r) != 7) return false;
    // The request data mirrors the clock reply, with day and month zero-based; the weekday byte at
    // offset 6 is ignored.
    const QDate d(2000 + r[9], r[8] + 1, r[7] + 1);
    const QTime t(r[5], r[4], r[3]);
    // An impossible date or time gets no reply and leaves the offset unchanged.
    if (!d.isValid() || !t.isValid()) return false;
    // Only the difference is stored, so later clock reads keep running from the set time. The
    // reply is built afterwards and reports the new clock.
    clockOffset = QDateTime::currentDateTime().secsTo(QDateTime(d, t));
    reply.frames.push_back(clockReply(kSetClock));
    return true;
  });

  device.Handle(kSerial, [this](TEmuDevice&, const TEmuFrame&, TEmuReply& reply) {
    const std::vector<uint8_t> data(serial.begin(), serial.end());
    reply.frames.push_back(EmuFrame(kSerial, data));
    return true;
  });

  device.Handle(kChangeSpeed, [this](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    if (DataSize(r) < 2) return false;
    // The little-endian 16-bit value times 10: bytes 0x11, 0x04 (1041) give 10410. onSpeedChange
    // runs before the handler returns its echo.
    speed = (r[3] | r[4] << 8) * 10;
    const uint8_t data[] = {r[3], r[4]};
    reply.frames.push_back(EmuFrame(kChangeSpeed, data));
    if (onSpeedChange) onSpeedChange(speed);
    return true;
  });

  // Block reads and writes: index byte, then (writes) the block.
  auto blockRead = [this](std::vector<uint8_t>& memory, int block, uint8_t command, const TEmuFrame& r,
                          TEmuReply& reply) {
    if (DataSize(r) < 1) return false;
    // A dropped request returns true with no frames, so only the invitation goes back, and nothing
    // is counted.
    if (Chance(faults.dropReply)) return true;
    ++blockReads;
    uint8_t index = r[3];
    std::vector<uint8_t> data{index};
    // Start = index × block size, and bytes past the memory's end read as 0xFF. With 16-byte
    // blocks, index 3 covers bytes 48..63.
    const size_t at = size_t{index} * static_cast<size_t>(block);
    for (int i = 0; i < block; ++i) data.push_back(at + i < memory.size() ? memory[at + i] : 0xFF);
    bool altered = false;
    if (Chance(faults.readFlip)) {
      // The flip lands on a data byte, never on the index in data[0].
      data[1 + rng_() % static_cast<unsigned>(block)] ^= 0x10;
      altered = true;
    }
    if (Chance(faults.wrongIndex)) {
      data[0] = static_cast<uint8_t>(index + 1);
      altered = true;
    }
    // Both memories share this lambda, so config accesses are recognised by the buffer's address.
    if (&memory == &config) configAccesses.push_back({false, index, altered});
    reply.frames.push_back(EmuFrame(command, data));
    return true;
  };
  auto blockWrite = [this](std::vector<uint8_t>& memory, int block, const TEmuFrame& r, TEmuReply& reply) {
    // Data must be exactly the index plus one block; anything else gets no reply.
    if (DataSize(r) != static_cast<size_t>(block) + 1) return false;
    if (Chance(faults.dropReply)) return true;
    ++blockWrites;
    const uint8_t index = r[3];
    writtenIndexes.push_back(index);
    if (&memory == &config) configAccesses.push_back({true, index, false});
    const size_t at = size_t{index} * static_cast<size_t>(block);
    // The echo is the request's data, index and block, without the start, length, command and
    // checksum bytes.
    std::vector<uint8_t> echo(r.begin() + 3, r.end() - 1);
    for (int i = 0; i < block; ++i)
      if (at + i < memory.size()) memory[at + i] = echo[1 + static_cast<size_t>(i)];
    // The stored byte is changed after the echo was taken, so the echo still matches the request.
    // The modulo keeps the byte inside both the block and the memory.
    if (Chance(faults.corruptStore) && at < memory.size())
      memory[at + rng_() % std::min<size_t>(static_cast<size_t>(block), memory.size() - at)] ^= 0x01;
    if (Chance(faults.badEcho)) echo[1 + rng_() % static_cast<unsigned>(block)] ^= 0x80;
    if (Chance(faults.wrongIndex)) echo[0] = static_cast<uint8_t>(index + 1);
    reply.frames.push_back(EmuFrame(kWriteEcho, echo));
    return true;
  };
  device.Handle(kReadBlock, [this, blockRead](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    // blockSize is read at each request, so a changed size takes effect without reinstalling.
    return blockRead(config, blockSize, kReadBlock, r, reply);
  });
  device.Handle(kWriteBlock, [this, blockWrite](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    return blockWrite(config, blockSize, r, reply);
  });
  device.Handle(kReadEeprom, [this, blockRead](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    return blockRead(eeprom, 16, kReadEeprom, r, reply);
  });
  device.Handle(kWriteEeprom, [this, blockWrite](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    return blockWrite(eeprom, 16, r, reply);
  });

  // Journal memory: the request names the end of a span; the reply carries the span below it.
  device.Handle(kJournal, [this](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    // Data is a 32-bit end offset and a count. The reply gives start, count and the count bytes
    // ending at `end`, so end 32 with count 4 returns the pointer bytes 28..31.
    if (DataSize(r) != 5) return false;
    const uint32_t end = U32(r, 3);
    const uint8_t count = r[7];
    // Rejects a zero count and any span that would start below 0 or end past the journal.
    if (count == 0 || end < count || end > journal.size()) return false;
    if (Chance(faults.dropReply)) return true;
    ++journalReads;
    std::vector<uint8_t> data;
    PutU32(data, end - count);
    data.push_back(count);
    data.insert(data.end(), journal.begin() + (end - count), journal.begin() + end);
    reply.frames.push_back(EmuFrame(kJournal, data));
    return true;
  });

  device.Handle(kWriteFlash, [this](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    if (DataSize(r) < 5) return false;
    const uint32_t address = U32(r, 3);
    const uint8_t count = r[7];
    // Data must be exactly address, count and count bytes. The sum is taken in size_t, so it
    // cannot wrap past the limit.
    if (DataSize(r) != size_t{count} + 5 || size_t{address} + count > kFlashLimit) return false;
    if (Chance(faults.dropReply)) return true;
    // A refused chunk gets a data-less reply and leaves flash unchanged.
    if (Chance(faults.flashFail)) {
      reply.frames.push_back(EmuFrame(kFlashFailed));
      return true;
    }
    ++flashWrites;
    // Flash grows on demand with 0xFF filling any gap, and it never shrinks.
    if (flash.size() < size_t{address} + count) flash.resize(size_t{address} + count, 0xFF);
    // The payload starts at offset 8, after the four address bytes and the count.
    std::copy(r.begin() + 8, r.begin() + 8 + count, flash.begin() + address);
    std::vector<uint8_t> echo(r.begin() + 3, r.end() - 1);
    reply.frames.push_back(EmuFrame(kFlashAccepted, echo));
    return true;
  });
  device.Handle(kReadFlash, [this](TEmuDevice&, const TEmuFrame& r, TEmuReply& reply) {
    if (DataSize(r) != 5) return false;
    const uint32_t address = U32(r, 3);
    const uint8_t count = r[7];
    if (Chance(faults.dropReply)) return true;
    std::vector<uint8_t> data;
    PutU32(data, address);
    data.push_back(count);
    // Reads have no limit check: addresses beyond the stored flash read as 0xFF without growing
    // it.
    for (uint32_t i = 0; i < count; ++i) data.push_back(size_t{address} + i < flash.size() ? flash[address + i] : 0xFF);
    reply.frames.push_back(EmuFrame(kReadFlash, data));
    return true;
  });

  // The CRC list takes a while: one progress frame per file, then the list.
  device.Handle(kFilesCrc, [this](TEmuDevice&, const TEmuFrame&, TEmuReply& reply) {
    // Capped at 255 to fit a byte. The progress frames carry the total and a one-based position,
    // so three files give (3,1), (3,2), (3,3).
    const auto count = static_cast<uint8_t>(std::min<size_t>(fileCrcs.size(), 255));
    for (uint8_t i = 1; i <= count; ++i) {
      const uint8_t progress[] = {count, i};
      reply.frames.push_back(EmuFrame(kFilesCrc, progress));
    }
    std::vector<uint8_t> data{count, 0xFF};
    // A list longer than a frame is cut, and the count still claims all of it.
    for (size_t i = 0; i < fileCrcs.size() && data.size() + 4 <= 252; ++i) PutU32(data, fileCrcs[i]);
    reply.frames.push_back(EmuFrame(kFilesCrc, data));
    return true;
  });
}

}  // namespace zrx
