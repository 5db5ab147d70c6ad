#include "files/ProjectHeader.h"

#include <algorithm>

#include "model/ProjectOptions.h"

namespace zrx {
namespace {

using F = THeaderField;

// Field sizes in file order; both layouts hold the same fields, only the name differs.
constexpr std::array<uint16_t, HeaderFieldCount> kCurrentSizes = {
    4, 3, 1, 1, 256,                 // size, signature, version, system ID, name
    4, 4, 4, 4, 4, 4, 4, 4, 4,       // controllers .. year plan
    4, 4, 4,                         // scheme background size, background, objects
    2, 1,                            // options, all-red duration
    4, 4, 4, 4, 4, 4,                // special phases .. second transitional set
    4, 4, 4, 4,                      // step flags x3, DMQ
    4, 4, 4, 4, 4, 4, 4,             // phase-type sets, extended cycles .. reserved
};

constexpr THeaderLayout MakeLayout(uint16_t nameSize) {
  THeaderLayout layout{};
  uint16_t offset = 0;
  for (size_t i = 0; i < HeaderFieldCount; ++i) {
    const uint16_t size = i == static_cast<size_t>(F::Name) ? nameSize : kCurrentSizes[i];
    layout.Fields[i] = {offset, size};
    offset = static_cast<uint16_t>(offset + size);
  }
  layout.Size = offset;
  return layout;
}

constexpr THeaderLayout kCurrent = MakeLayout(256);
constexpr THeaderLayout kOld = MakeLayout(41);

// The places every reader of these files knows by heart.
static_assert(kCurrent.Size == 384 && kOld.Size == 169);
static_assert(kCurrent[F::Controllers].Offset == 265 && kCurrent[F::Options].Offset == 313);
static_assert(kCurrent[F::AllRedDuration].Offset == 315 && kCurrent[F::SpecialPhases].Offset == 316);
static_assert(kCurrent[F::AltTransitions].Offset == 336 && kCurrent[F::Dmq].Offset == 352);
static_assert(kCurrent[F::LedLight].Offset == 372 && kCurrent[F::Reserved2].Offset == 380);
static_assert(kOld[F::Controllers].Offset == 50 && kOld[F::Options].Offset == 98);
static_assert(kOld[F::AllRedDuration].Offset == 100 && kOld[F::SpecialPhases].Offset == 101);
static_assert(kOld[F::SmartSignals].Offset == 161);

uint32_t ReadLE(const uint8_t* p, size_t size) {
  uint32_t v = 0;
  for (size_t i = size; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

}  // namespace

const THeaderLayout CurrentHeaderLayout = kCurrent;
const THeaderLayout OldHeaderLayout = kOld;

const std::array<TOptionBit, 13> OptionBits = {{
    {poSmartLights, 0x0002},
    {poQuickStart, 0x0004},
    {poQuickCall, 0x0001},
    {poCalcTransitions, 0x0008},
    {poSeasonTimeOff, 0x0020},
    {poFilterOff, 0x0040},
    {poKeepDispatchBit, 0x0080},
    {0x0080, 0x0100},  // no editor sets it; kept so that a file's bit survives a round trip
    {poSpecialPhases, 0x0200},
    {poLampHeating, 0x0400},
    {poExtendedYearPlan, 0x0800},
    {poAdaptive, 0x1000},
    {poLedLight, 0x4000},
}};

uint16_t OptionsToHeader(uint16_t options) {
  uint16_t word = 0;
  for (const auto& b : OptionBits)
    if (options & b.Option) word |= b.HeaderBit;
  return word;
}

uint16_t OptionsFromHeader(uint16_t headerWord) {
  uint16_t options = 0;
  for (const auto& b : OptionBits)
    if (headerWord & b.HeaderBit) options |= b.Option;
  return options;
}

bool TProjectHeader::SignatureOk() const {
  return Signature[0] == 'Z' && Signature[1] == 'R' && Signature[2] == 'X';
}

TProjectHeader DecodeProjectHeader(std::span<const uint8_t> file) {
  // The version byte decides the layout, so it is probed within the smaller header.
  std::array<uint8_t, 169> probe{};
  std::copy_n(file.begin(), std::min(file.size(), probe.size()), probe.begin());
  const uint8_t version = probe[kOld[F::FormatVersion].Offset];
  const THeaderLayout& layout = version < FirstLongHeaderVersion ? kOld : kCurrent;

  const uint32_t stored = ReadLE(probe.data(), 4);
  const size_t take = std::min<size_t>({stored, layout.Size, file.size()});
  std::vector<uint8_t> bytes(layout.Size, 0);
  std::copy_n(file.begin(), take, bytes.begin());
  // Size, signature and version are read even from a header that claims to be shorter:
  // they are what tells a project file from anything else.
  std::copy_n(probe.begin(), 8, bytes.begin());

  TProjectHeader h;
  for (size_t i = 0; i < HeaderFieldCount; ++i) {
    const auto& place = layout.Fields[i];
    if (i == static_cast<size_t>(F::Name) || i == static_cast<size_t>(F::Signature)) continue;
    h.Values[i] = ReadLE(bytes.data() + place.Offset, place.Size);
  }
  std::copy_n(bytes.begin() + layout[F::Signature].Offset, 3, h.Signature.begin());
  const auto& name = layout[F::Name];
  const auto* first = bytes.data() + name.Offset;
  h.Name.assign(reinterpret_cast<const char*>(first),
                std::find(first, first + name.Size, 0) - first);
  return h;
}

std::vector<uint8_t> EncodeProjectHeader(const TProjectHeader& header, const THeaderLayout& layout) {
  std::vector<uint8_t> bytes(layout.Size, 0);
  for (size_t i = 0; i < HeaderFieldCount; ++i) {
    const auto& place = layout.Fields[i];
    if (i == static_cast<size_t>(F::Name) || i == static_cast<size_t>(F::Signature)) continue;
    for (size_t b = 0; b < place.Size; ++b)
      bytes[place.Offset + b] = static_cast<uint8_t>(header.Values[i] >> (8 * b));
  }
  std::copy(header.Signature.begin(), header.Signature.end(), bytes.begin() + layout[F::Signature].Offset);
  const auto& name = layout[F::Name];
  std::copy_n(header.Name.begin(), std::min<size_t>(header.Name.size(), name.Size), bytes.begin() + name.Offset);
  return bytes;
}

}  // namespace zrx
