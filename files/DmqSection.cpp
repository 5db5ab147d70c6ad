/*
 * Writes and reads the DMQ settings section of a project file. Offsets in the section are absolute
 * positions in the writer or reader, so the block tables and the city text are found through them.
 * The writer reserves the offset slots, appends the data, then patches the slots with positions
 * known only afterwards. The reader resets the settings, follows each stored offset, and treats
 * the ID 16 dimming table as present only when the bytes after the city match every block's count.
 */
#include "files/DmqSection.h"

#include <algorithm>
#include <limits>

#include "files/ProjectFileText.h"
#include "model/Controller.h"
#include "model/Cp1251.h"
#include "model/Errors.h"

namespace zrx {

namespace {

// Output byte meaning no output; indexes 255 and above are also written as this.
constexpr uint8_t kNoOutput = 255;
// The city's length is one byte.
static_assert(MaxDmqCityLength <= 255);

uint8_t OutputIndexByte(const TControllerOutput* output) {
  if (!output) return kNoOutput;
  const int index = output->Index();
  return index >= 0 && index < kNoOutput ? static_cast<uint8_t>(index) : kNoOutput;
}

// File offsets are stored in 32 bits; a writer position past that throws instead of wrapping.
uint32_t FileOffset(size_t pos) {
  if (pos > std::numeric_limits<uint32_t>::max()) throw EModelError("DMQ section beyond 4 GiB");
  return static_cast<uint32_t>(pos);
}

// n offsets, then per block a count byte and one byte per position from `value`.
template <class Value>
void WriteBlockTable(ByteWriter& w, const TDMQSettings& s, Value value) {
  // Reserves n zeroed 4-byte slots, then patches slot b with the position where block b's count
  // byte is written. With two blocks the table takes 8 bytes, followed by each block's 1 + count
  // bytes.
  const size_t table = w.Size();
  w.Fill(4 * static_cast<size_t>(s.BlockCount()));
  for (int b = 0; b < s.BlockCount(); ++b) {
    w.PutU32At(table + 4 * static_cast<size_t>(b), FileOffset(w.Size()));
    const TDMQBlock& block = s.Block(b);
    w.U8(static_cast<uint8_t>(block.Count()));
    for (int i = 0; i < block.Count(); ++i) w.U8(value(block, i));
  }
}

}  // namespace

void WriteDmqSection(ByteWriter& w, const TDMQSettings& s, int id) {
  if (!IsDmqModelId(id)) throw EModelError("unknown KVQ controller internal id");
  // Block counts and position counts are stored in single bytes, so anything over 255 is refused
  // before any byte is written.
  if (s.BlockCount() > 255) throw EModelError("Невозможно сохранить настройки DMQ: блоков больше 255.");
  for (int b = 0; b < s.BlockCount(); ++b)
    if (s.Block(b).Count() > 255) throw EModelError("Невозможно сохранить настройки DMQ: в блоке больше 255 позиций.");

  w.I16(s.TimeZoneOffset);
  w.U8(s.SummerTimeType);
  w.U8(static_cast<uint8_t>(s.BlockCount()));
  // Stays 0 for DmqModelId10, which stores no city.
  size_t cityField = 0;
  if (id == DmqModelId15) {
    w.U8(s.MaxBrokenBlocks);
    w.I16(s.Latitude);
    w.I16(s.Longitude);
  } else if (id == DmqModelId16) {
    w.U8(s.MaxBrokenBlocks);
    w.I8(s.Horizon);
  }
  if (id != DmqModelId10) {
    cityField = w.Size();
    // Four bytes of offset and one of length are zero now and patched once the city's position is
    // known.
    w.Fill(5);  // offset and length of the city text, patched below
    w.U8(s.BrightnessDay);
    w.U8(s.BrightnessNight);
  }

  // With no blocks no table is written, and a reader finds n = 0.
  if (s.BlockCount() > 0)
    WriteBlockTable(w, s, [](const TDMQBlock& block, int i) { return OutputIndexByte(block.Output(i)); });

  if (id != DmqModelId10) {
    // The text is stored as ProjectFileText returns it; its length goes into the single byte
    // reserved earlier.
    const std::string city = ProjectFileText(TTextField::City, s.City(), "город в настройках DMQ");
    w.PutU32At(cityField, FileOffset(w.Size()));
    w.PutU8At(cityField + 4, static_cast<uint8_t>(city.size()));
    w.Raw(city);
  }

  // Written only when some block has a dimmed position; the reader then has to recognise the table
  // by its shape.
  if (id == DmqModelId16) {
    bool dimmed = false;
    for (int b = 0; b < s.BlockCount(); ++b) dimmed = dimmed || s.Block(b).HasDimmed();
    if (dimmed)
      WriteBlockTable(w, s, [](const TDMQBlock& block, int i) { return static_cast<uint8_t>(block.IsDimmed(i)); });
  }
}

std::string ReadDmqSection(ByteReader& r, TDMQSettings& s, int id, const TController& controller,
                           std::vector<std::string>* warnings) {
  if (!IsDmqModelId(id)) return "unknown KVQ controller internal id";
  // The settings are reset before reading, so on an error return they hold what was read up to
  // that point.
  s.SetBlockSize(DmqBlockSizeFor(id));
  s.ClearBlocks();
  s.ResetValues();
  try {
    s.TimeZoneOffset = r.I16();
    s.SummerTimeType = r.U8();
    if (!s.IsKnownSummerTimeType() && warnings) warnings->emplace_back(UnknownSummerTimeWarning);
    // The block count byte from the head; the offsets that follow are absolute positions, which
    // the loop below seeks to.
    const int n = r.U8();
    uint32_t cityOffset = 0;
    uint8_t cityLength = 0;
    if (id == DmqModelId15) {
      s.MaxBrokenBlocks = r.U8();
      s.Latitude = r.I16();
      s.Longitude = r.I16();
    } else if (id == DmqModelId16) {
      s.MaxBrokenBlocks = r.U8();
      s.Horizon = r.I8();
    }
    if (id != DmqModelId10) {
      cityOffset = r.U32();
      cityLength = r.U8();
      s.BrightnessDay = r.U8();
      s.BrightnessNight = r.U8();
    }

    std::vector<uint32_t> offsets(static_cast<size_t>(n));
    for (auto& o : offsets) o = r.U32();
    size_t positions = 0;
    for (uint32_t o : offsets) {
      r.Seek(o);
      const int count = r.U8();
      TDMQBlock& block = s.AddBlock(count);
      for (int i = 0; i < count; ++i) {
        const int index = r.U8();
        // An index the controller lacks (a file from another model) leaves the position empty.
        if (index != kNoOutput && index < controller.Outputs().Count()) block.SetOutput(i, controller.Output(index));
      }
      // Total positions across all blocks, used in the size test for the dimming table.
      positions += static_cast<size_t>(count);
    }

    // A zero length leaves the city as reset above.
    if (id != DmqModelId10 && cityLength > 0) {
      r.Seek(cityOffset);
      s.SetCity(Cp1251ToUtf8(r.Raw(cityLength)));
    }

    // The dimming part has no offset of its own: it follows the city text when present.
    // Whatever follows is taken for it only when every record fits its block exactly.
    if (id == DmqModelId16 && n > 0 && r.Has(4 * static_cast<size_t>(n) + positions) &&
        r.U32At(r.Pos()) < r.Size()) {
      // Flags are collected per block and applied only if every block passes. Each offset must lie
      // inside the data and point at a byte equal to that block's count, and the flags after it
      // must all be 0 or 1.
      std::vector<std::vector<uint8_t>> flags;
      bool fits = true;
      std::vector<uint32_t> dimOffsets(static_cast<size_t>(n));
      for (auto& o : dimOffsets) o = r.U32();
      for (int b = 0; b < n && fits; ++b) {
        const uint32_t o = dimOffsets[static_cast<size_t>(b)];
        if (o >= r.Size() || r.U8At(o) != s.Block(b).Count()) {
          fits = false;
          break;
        }
        r.Seek(o + 1);
        if (!r.Has(static_cast<size_t>(s.Block(b).Count()))) {
          fits = false;
          break;
        }
        auto bytes = r.Bytes(static_cast<size_t>(s.Block(b).Count()));
        fits = std::all_of(bytes.begin(), bytes.end(), [](uint8_t f) { return f <= 1; });
        flags.emplace_back(bytes.begin(), bytes.end());
      }
      // Flags are applied only to positions that got an output above; empty positions keep their
      // reset state.
      if (fits)
        for (int b = 0; b < n; ++b)
          for (int i = 0; i < s.Block(b).Count(); ++i)
            if (s.Block(b).Output(i)) s.Block(b).SetDimmed(i, flags[static_cast<size_t>(b)][static_cast<size_t>(i)]);
    }
  } catch (const EReadError& e) {
    // Read errors become the returned text with a section prefix; warnings already added stay.
    return std::string("Настройки DMQ: ") + e.what();
  }
  return {};
}

}  // namespace zrx
