/*
 * Reads and writes the scheme-objects block and tells background picture formats apart by their
 * leading bytes. The block holds a group count, then for each group its position and object count,
 * then the objects. Each object starts with a 16-bit type code followed by fields for that type.
 * Reading first clears the scheme's objects and reads no more groups than the scheme has. It drops
 * trajectories with too many points but records their counts, and turns any read past the block's
 * end into ESchemeFormat.
 */
#include "files/SchemeBlocks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zrx {
namespace {

// Bytes per trajectory point: X and Y as 32 bits each, R as 16 bits, in the order WriteObject
// writes them.
constexpr size_t PointBytes = 4 + 4 + 2;

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> head) {
  return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

const std::string BlockOverrun = "Данные повреждены - объекты схемы выходят за границу своего блока.";

ESchemeFormat NegativeCount(const char* what) {
  return ESchemeFormat(std::string("Данные повреждены - отрицательное число ") + what + " в блоке объектов схемы.");
}

// Arrows, labels and images write their fields after the code; any other object writes only its
// code. A label's text is cut to MaxTextBytes so its length fits the single length byte.
void WriteObject(ByteWriter& w, const TqzSchemeObject& object) {
  w.U16(static_cast<uint16_t>(object.TypeCode()));
  if (const auto* arrow = dynamic_cast<const TqzArrow*>(&object)) {
    w.U8(arrow->Flags);
    w.I32(arrow->Points.Count());
    for (const TqzArrowPoint& p : arrow->Points.Points) {
      w.I32(p.X);
      w.I32(p.Y);
      w.I16(p.R);
    }
    w.U8(arrow->Points.HeadFlags);
  } else if (const auto* label = dynamic_cast<const TqzTrendLabel*>(&object)) {
    w.I32(label->Left);
    w.I32(label->Top);
    const size_t length = std::min(label->Text.size(), TqzTrendLabel::MaxTextBytes);
    w.U8(static_cast<uint8_t>(length));
    w.Raw(label->Text.substr(0, length));
  } else if (const auto* image = dynamic_cast<const TqzImage*>(&object)) {
    w.I32(image->Left);
    w.I32(image->Top);
    w.I32(image->Right);
    w.I32(image->Bottom);
    w.I32(image->Picture);
    w.U8(image->Address);
    w.F32(image->Angle);
  }
}

// Null for a trajectory that is refused (its bytes are skipped).
std::unique_ptr<TqzSchemeObject> ReadObject(ByteReader& r, TSchemeReadResult& result) {
  // A code that matches no case leaves the switch and ends in the unknown-object error.
  const uint16_t code = r.U16();
  switch (static_cast<TSchemeObjectCode>(code)) {
    case TSchemeObjectCode::Arrow: {
      auto arrow = std::make_unique<TqzArrow>();
      arrow->Flags = r.U8();
      const int32_t count = r.I32();
      if (count < 0) throw NegativeCount("точек траектории");
      if (count > TqzArrowPoints::MaxPoints) {
        // Skipped whole, so whatever follows is read where it starts.
        r.Skip(static_cast<size_t>(count) * PointBytes + 1);
        result.RefusedTrajectories.push_back(count);
        return nullptr;
      }
      // Checked before resizing, so the point vector is only allocated when the block really holds
      // the points and the head-flags byte.
      if (!r.Has(static_cast<size_t>(count) * PointBytes + 1)) throw EReadError("points");
      arrow->Points.Points.resize(static_cast<size_t>(count));
      for (TqzArrowPoint& p : arrow->Points.Points) {
        p.X = r.I32();
        p.Y = r.I32();
        p.R = r.I16();
      }
      arrow->Points.HeadFlags = r.U8();
      return arrow;
    }
    case TSchemeObjectCode::Label: {
      auto label = std::make_unique<TqzTrendLabel>();
      label->Left = r.I32();
      label->Top = r.I32();
      label->Text = r.Raw(r.U8());
      return label;
    }
    case TSchemeObjectCode::Image: {
      auto image = std::make_unique<TqzImage>();
      image->Left = r.I32();
      image->Top = r.I32();
      image->Right = r.I32();
      image->Bottom = r.I32();
      image->Picture = r.I32();
      image->Address = r.U8();
      image->Angle = r.F32();
      // The picture is checked only after all its fields are read, and an invalid one stops the
      // whole block.
      if (!TqzImage::IsValidPicture(image->Picture)) throw ESchemeFormat(MissingPictogramText);
      return image;
    }
  }
  throw ESchemeFormat(UnknownSchemeObjectText);
}

}  // namespace

TSchemeBackgroundKind RecogniseSchemeBackground(std::span<const uint8_t> b) {
  using K = TSchemeBackgroundKind;
  if (b.empty()) return K::None;
  // Checked in this order. An EMF is recognised by its signature at offset 40 and needs at least
  // 100 bytes, and the GIF check ignores letter case.
  if (b.size() >= 100 && std::memcmp(b.data() + 40, " EMF", 4) == 0) return K::Emf;
  if (b.size() >= 22 && StartsWith(b, {0xD7, 0xCD, 0xC6, 0x9A})) return K::Wmf;
  if (b.size() >= 3 && std::toupper(b[0]) == 'G' && std::toupper(b[1]) == 'I' && std::toupper(b[2]) == 'F')
    return K::Gif;
  if (b.size() >= 14 && StartsWith(b, {'B', 'M'})) return K::Bmp;
  // Any JPEG, not only one with a JFIF header: camera files start with an Exif segment.
  if (StartsWith(b, {0xFF, 0xD8, 0xFF})) return K::Jpeg;
  if (StartsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return K::Png;
  return K::Unknown;
}

TSchemeBackground MakeSchemeBackground(std::vector<uint8_t> bytes) {
  TSchemeBackground background;
  background.Kind = RecogniseSchemeBackground(bytes);
  background.Bytes = std::move(bytes);
  return background;
}

void WriteSchemeObjects(ByteWriter& w, const TScheme& scheme) {
  w.I32(scheme.GroupCount());
  for (int g = 0; g < scheme.GroupCount(); ++g) {
    w.I32(g);
    w.I32(scheme.ObjectCount(g));
    for (int i = 0; i < scheme.ObjectCount(g); ++i) WriteObject(w, *scheme.Object(g, i));
  }
}

std::vector<uint8_t> EncodeSchemeObjects(const TScheme& scheme) {
  ByteWriter w;
  WriteSchemeObjects(w, scheme);
  return w.Take();
}

TSchemeReadResult ReadSchemeObjects(std::span<const uint8_t> block, TScheme& scheme) {
  scheme.ClearObjects();
  TSchemeReadResult result;
  ByteReader r(block);
  try {
    const int32_t stored = r.I32();
    if (stored < 0) throw NegativeCount("групп");
    // Groups beyond the trends that exist are not read; nor are trends beyond the stored groups.
    const int groups = std::min(scheme.GroupCount(), static_cast<int>(stored));
    for (int g = 0; g < groups; ++g) {
      r.I32();  // the group's position, implied by its place
      const int32_t count = r.I32();
      if (count < 0) throw NegativeCount("объектов");
      for (int32_t i = 0; i < count; ++i)
        if (auto object = ReadObject(r, result)) scheme.Add(g, std::move(object));
    }
  } catch (const EReadError&) {
    // A running out of bytes anywhere in the block, including inside an object, is reported as
    // objects crossing their block's end.
    throw ESchemeFormat(BlockOverrun);
  }
  return result;
}

}  // namespace zrx
