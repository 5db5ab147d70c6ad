/*
 * Lays out the DMQ block inside a controller image for the three KVQ model IDs. DmqBlockSize and
 * WriteDmqBlock compute lengths with the same two helpers. This lets the writer place every 16-bit
 * offset before writing the bytes those offsets point to. A final size comparison in WriteDmqBlock
 * catches any disagreement between the two.
 */
#include "files/DmqImage.h"

#include "model/Checksums.h"
#include "model/Controller.h"
#include "model/Errors.h"
#include "model/StrFormat.h"

namespace zrx {

namespace {

// Directory bytes before the block offsets, counting the size and count bytes: ID 15 has 2 + 1 + 2
// + 2 + 1 + 1 = 9, and ID 16 has 2 + 1 + 1 + 1 + 1 + 2 = 8.
size_t HeadSize(int id) {
  switch (id) {
    case DmqModelId10: return 2;
    case DmqModelId15: return 9;
    case DmqModelId16: return 8;
    default: throw EModelError("unknown KVQ controller internal id");
  }
}

bool CarriesDimming(const TDMQBlock& block, int id) { return id == DmqModelId16 && block.HasDimmed(); }

// One index byte per position plus a 2-byte length and a 2-byte sum, and 4 more for the dimming
// set. So a 10-position ID 16 block with a dimmed position takes 18 bytes, and one without takes
// 14.
size_t BlockLength(const TDMQBlock& block, int id) {
  return static_cast<size_t>(block.Count()) + (CarriesDimming(block, id) ? 8 : 4);
}

uint16_t ImageOffset(size_t pos) {
  if (pos > 0xFFFF) throw EModelError("DMQ block lies beyond 64 KiB of the image");
  return static_cast<uint16_t>(pos);
}

void AppendSum(ByteWriter& w, size_t from) {
  w.U16(ByteSum16(std::span<const uint8_t>(w.Data()).subspan(from)));
}

}  // namespace

// Example for ID 16 with two undimmed 10-position blocks: directory 8 + 4 + 2 = 14, blocks 14 +
// 14, phase-count record 5, giving 47.
size_t DmqBlockSize(const TDMQSettings& s, int id) {
  size_t size = HeadSize(id) + 2 * static_cast<size_t>(s.BlockCount()) + 2;
  for (int b = 0; b < s.BlockCount(); ++b) size += BlockLength(s.Block(b), id);
  return size + (id == DmqModelId16 ? 5 : 0);
}

void WriteDmqBlock(ByteWriter& w, const TDMQSettings& s, int id, int mainPhaseCount, int workCycleCount) {
  const size_t h = HeadSize(id);
  const size_t n = static_cast<size_t>(s.BlockCount());
  const size_t directorySize = h + 2 * n + 2;
  // The directory states its own size in one byte.
  if (directorySize > 255)
    throw EModelError(StrFormat("Блоков DMQ в проекте %zu, а в конфигурацию контроллера помещается не более %d.", n,
                                MaxDmqBlocksFor(id)));
  const size_t start = w.Size();
  const size_t total = DmqBlockSize(s, id);
  // Checks the last byte's offset before anything is appended, so this failure leaves the image
  // unchanged.
  ImageOffset(start + total - 1);

  w.U8(static_cast<uint8_t>(directorySize));
  w.U8(static_cast<uint8_t>(n));
  if (id == DmqModelId15) {
    w.U8(s.MaxBrokenBlocks);
    w.I16(s.Latitude);
    w.I16(s.Longitude);
    w.U8(s.BrightnessDay);
    w.U8(s.BrightnessNight);
  } else if (id == DmqModelId16) {
    w.U8(s.MaxBrokenBlocks);
    w.I8(s.Horizon);
    w.U8(s.BrightnessDay);
    w.U8(s.BrightnessNight);
    // The phase-count record occupies the block's last 5 bytes.
    w.U16(ImageOffset(start + total - 5));
  }
  size_t at = start + directorySize;
  for (int b = 0; b < s.BlockCount(); ++b) {
    // Offsets are computed from the same BlockLength used for writing, so each points at the
    // length field of its block.
    w.U16(ImageOffset(at));
    at += BlockLength(s.Block(b), id);
  }
  AppendSum(w, start);

  for (int b = 0; b < s.BlockCount(); ++b) {
    const TDMQBlock& block = s.Block(b);
    const size_t from = w.Size();
    w.U16(static_cast<uint16_t>(BlockLength(block, id)));
    for (int i = 0; i < block.Count(); ++i) {
      const TControllerOutput* o = block.Output(i);
      const int index = o ? o->Index() : -1;
      // A missing output, or an index outside 0..254, is written as 255.
      w.U8(index >= 0 && index < 255 ? static_cast<uint8_t>(index) : 255);
    }
    if (CarriesDimming(block, id)) {
      uint32_t set = 0;
      // Only the first 32 positions fit the mask; bit i stands for position i.
      for (int i = 0; i < block.Count() && i < 32; ++i)
        if (block.IsDimmed(i)) set |= 1u << i;
      w.U32(set);
    }
    AppendSum(w, from);
  }

  if (id == DmqModelId16) {
    const size_t from = w.Size();
    w.U8(5);
    w.U8(static_cast<uint8_t>(mainPhaseCount));
    w.U8(static_cast<uint8_t>(workCycleCount));
    AppendSum(w, from);
  }
  // Catches any disagreement between DmqBlockSize and what was actually appended.
  if (w.Size() - start != total) throw EModelError("Ошибка подсчета размера данных.");
}

}  // namespace zrx
