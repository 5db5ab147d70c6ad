#pragma once
// The programming commands of a ZRX controller (and of the speech informer) on top of the
// emulator's framed protocol: status, clock, serial number, speed change, configuration
// memory, EEPROM, journal memory, sound flash and its CRC list, with device-side faults.

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tools/emu/EmuDevice.h"

namespace zrx {

// Faults of the device itself, each a chance per request of its kind.
struct TEmuCommandFaults {
  double corruptStore = 0;  // a written block is stored with one byte changed, echo still right
  double badEcho = 0;       // the echo of a written block differs from what was sent
  double wrongIndex = 0;    // a block reply names another block
  double dropReply = 0;     // the request is lost: only an invitation follows
  double readFlip = 0;      // a read reply carries one changed byte
  double flashFail = 0;     // a flash chunk is refused (0x94)
};

// The journal ring starts above the journal's header.
inline constexpr uint32_t kJournalRingBottom = 264;

class TEmuController {
 public:
  explicit TEmuController(TEmuDevice& device, unsigned seed = 1);

  // Status fields as the status reply carries them (0xFF: unknown).
  uint8_t series = 10;
  uint8_t fwMajor = 2, fwMinor = 1, fwBuild = 0;
  uint8_t memoryType = 0, memorySizeCode = 5;  // external Flash, 32 KB
  uint8_t model = 15;
  uint8_t cascadeNumber = 0, cascadeSize = 1;
  uint8_t yearPlanVersion = 0;
  uint8_t journalKey = 7;
  int blockSize = 16;  // 16 or 128
  std::vector<uint8_t> boards;  // two bytes per board
  // When not empty, sent as the status data instead of the fields (e.g. an empty reply).
  std::vector<uint8_t> statusOverride;
  bool hasStatus = true;  // false: the status request is not understood

  // The device clock runs this many seconds ahead of the host's local time.
  int64_t clockOffset = 0;
  uint8_t weekdayOverride = 0xFF;  // a wrong weekday to report (0xFF: the right one)
  std::string serial = "ZRX00417";  // 1251 bytes
  int speed = 10416;
  std::function<void(int speed)> onSpeedChange;

  // Configuration memory (0x81/0x82, block size from above) and the 2 KB EEPROM (0x85/0x86,
  // 16-byte blocks) holding the crash list in its upper 1536 bytes.
  std::vector<uint8_t> config;
  std::vector<uint8_t> eeprom;
  // Journal memory: the ring from 264 up to its size, the pointer at 28..31 (0x9D with end
  // address 32 and count 4 returns it).
  std::vector<uint8_t> journal;
  // Sound flash and the CRCs the device reports for its files.
  std::vector<uint8_t> flash;
  std::vector<uint32_t> fileCrcs;

  TEmuCommandFaults faults;

  // Sizes the memories after the status fields change (config to the readable size, journal
  // to the key's size), filled as erased memory (0xFF).
  void ResizeMemories();
  void SetJournalPointer(uint32_t pointer);
  // Lays a journal as a read returns it (newest byte first) into the ring below `pointer`,
  // wrapping from the bottom of the ring to its top, and sets the pointer. False when it does
  // not fit or the pointer is outside the ring.
  bool PlaceJournal(std::span<const uint8_t> newestFirst, uint32_t pointer);
  uint32_t JournalPointer() const;
  // Journal size for the current key and series (4096 when the key is unknown).
  uint32_t JournalSize() const;

  // What arrived, for tests.
  int blockWrites = 0;      // accepted block write requests (0x82 and 0x86)
  int blockReads = 0;
  int journalReads = 0;
  int flashWrites = 0;
  std::vector<int> writtenIndexes;
  // Configuration-memory block requests served, in order; `altered` when a fault changed the reply.
  struct TBlockAccess {
    bool write;
    int index;
    bool altered;
  };
  std::vector<TBlockAccess> configAccesses;

 private:
  void Install(TEmuDevice& device);
  bool Chance(double p);
  std::vector<uint8_t> StatusData() const;

  std::mt19937 rng_;
};

}  // namespace zrx
