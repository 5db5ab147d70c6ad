#pragma once
// Reads a controller configuration image without the project it came from: prints its
// structure and checks everything the controller relies on (checksums, successor offsets, the
// record chain reaching every phase record, plan references, the tail after the image).
// Every byte is read through ByteReader, so damaged or hostile input only yields problems.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zrx {

struct TAuditedRecord {
  size_t Offset = 0;
  uint8_t Size = 0;
  uint8_t Kind = 0;  // byte 1 as stored
  bool IsPhase = false;
  uint8_t Number = 0;  // phase number without the call mark
  bool CallPhase = false;
  uint32_t OnMask = 0;
  uint32_t SteadyMask = 0;
  uint8_t Duration = 0;  // Tmin for a phase record
  std::vector<uint8_t> Extras;
  uint16_t Next = 0xFFFF, AltNext = 0xFFFF, Call1Next = 0xFFFF, Call2Next = 0xFFFF;
};

struct TImageAudit {
  uint8_t HeaderSize = 0;
  size_t ImageSize = 0;  // N from the header
  bool Call2 = false;    // "ZRx": records carry Call2Next
  bool Extended = false; // a schedule block follows the image
  // Records reached from the start record, in offset order.
  std::vector<TAuditedRecord> Records;
  // The printed structure and what is wrong with it.
  std::vector<std::string> Lines;
  std::vector<std::string> Problems;

  bool Ok() const { return Problems.empty(); }
};

// Audits a plain image (as restored from a file, possibly followed by padding, the schedule
// block and file filler).
TImageAudit AuditImage(std::span<const uint8_t> image);

}  // namespace zrx
