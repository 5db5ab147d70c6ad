#pragma once
// The controller models we ship, one row per plug-in library. Texts are written here in UTF-8
// and turned into Windows-1251 at compile time, which is what the plug-in contract hands out.
//
// Outputs are laid out per signal head:
//   vehicle heads      "К<n>", "Ж<n>", "З<n>"   (red, yellow, green)
//   pedestrian heads   "К<n>", "З<n>"            (numbered after the vehicle heads)
//   additional sections "Д1", "Д2"...           (arrow sections)
// or, on boards without a fixed head layout, simply "1".."n".
// The channel mask of an output is one bit. Newer boards wire channels in output order. The
// older lamp boards (IDs 0 to 4, 7 and 8) wire all reds first, then the yellows, the greens and
// the additional sections: the output order of the configurator of their time, which projects
// saved back then still carry and the project loader maps to today's order.
// Control options: 0x1 the output can monitor a red lamp, 0x2 a green lamp, 0x4 its brightness
// can be controlled (the dimmable lamp blocks of KVQ-2Д). Red lamps monitor red and green lamps
// green while yellow lamps stay plain, so the free-output search gives a new direction the
// lamps of one head in their own colours.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zrx::cml {

constexpr char Encode1251(uint32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x410 && cp <= 0x44F) return static_cast<char>(0xC0 + (cp - 0x410));  // А..я
  if (cp == 0x401) return static_cast<char>(0xA8);                                 // Ё
  if (cp == 0x451) return static_cast<char>(0xB8);                                 // ё
  if (cp == 0x2116) return static_cast<char>(0xB9);                                // №
  throw "character outside the table's 1251 subset";
}

// A 1251 text converted from a UTF-8 literal while compiling; a character outside ASCII,
// Cyrillic letters and "№" stops the build. Only ever built in constant expressions (the
// table and the consteval builders); constexpr, not consteval, because older compilers
// refuse an immediate call whose argument is a parameter of the enclosing consteval lambda.
struct Text1251 {
  char bytes[40] = {};

  constexpr Text1251(const char* utf8) {
    size_t n = 0;
    for (size_t i = 0; utf8[i];) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      uint32_t cp;
      if (b < 0x80) {
        cp = b;
        i += 1;
      } else if ((b & 0xE0) == 0xC0) {
        cp = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F);
        i += 2;
      } else if ((b & 0xF0) == 0xE0) {
        cp = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3F);
        i += 3;
      } else {
        throw "unsupported UTF-8 sequence";
      }
      if (n + 1 >= sizeof bytes) throw "text too long";
      bytes[n++] = Encode1251(cp);
    }
  }
};

enum class Wiring : uint8_t { Sequential, ByColour };

struct OutputPlan {
  uint8_t vehicles = 0;
  uint8_t pedestrians = 0;
  uint8_t extras = 0;
  uint8_t numbered = 0;  // when set, outputs "1".."n" instead of signal heads
  Wiring wiring = Wiring::Sequential;
  uint32_t redCtl = 0;
  uint32_t yellowCtl = 0;
  uint32_t greenCtl = 0;
  uint32_t extraCtl = 0;
  uint32_t numberedCtl = 0;
};

struct ModelRow {
  int32_t internalId;
  // The model number the controller reports in its status (1–15) and the image carries in
  // byte 4: the exchange library checks it against the device's series before a write.
  uint8_t revision;
  uint8_t family;
  Text1251 familyName;
  Text1251 description;
  uint32_t flags;
  uint32_t maxRamSize;
  int32_t maxDayplanItems;
  int32_t maxYearplanItems;
  int32_t maxWorkCycles;
  uint8_t inputs;  // pedestrian-call inputs: 0, 1 (ТВП1) or 2 (ТВП1 and ТВП2)
  OutputPlan outputs;
};

// Capability flags, as the configurator reads them.
enum : uint32_t {
  kLamp = 0x0001,
  kYear = 0x0002,
  kCentre = 0x0004,
  kCascade = 0x0008,
  kSeason = 0x0010,
  kKeepDU = 0x0020,
  kFilterOff = 0x0040,
  kUniversal = 0x0080,
  kSpecial = 0x0100,
  kRelative = 0x0800,
  kExtYear = 0x2000,
  kCallExtYear = 0x4000,
  kAdaptive = 0x8000,
};

constexpr uint32_t kRed = 0x1, kGreen = 0x2, kDimmable = 0x4;

inline constexpr ModelRow kModels[] = {
    // First generation: lamp boards, channels grouped by colour, no lamp monitoring.
    {0, 5, 1, "ZRX-1", "ZRX-1.16", kLamp | kSeason, 4096, 8, 1, 4, 0,
     {.vehicles = 4, .pedestrians = 2, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    {1, 4, 1, "ZRX-1", "ZRX-1.24", kLamp | kYear | kSeason, 8192, 12, 16, 8, 1,
     {.vehicles = 8, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    {2, 12, 1, "ZRX-1", "ZRX-1.32", kLamp | kYear | kCentre | kSeason, 8192, 12, 16, 8, 1,
     {.vehicles = 10, .extras = 2, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    // Second generation: red-lamp monitoring, then boards with free output numbering.
    {3, 6, 2, "ZRX-2", "ZRX-2.16", kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff,
     16384, 16, 24, 16, 1,
     {.vehicles = 4, .pedestrians = 2, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    {4, 11, 2, "ZRX-2", "ZRX-2.16Т",
     kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff | kUniversal, 16384, 16, 24, 16, 2,
     {.vehicles = 4, .pedestrians = 2, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    {5, 15, 2, "ZRX-2", "ZRX-2.32",
     kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial, 32768, 16, 32,
     16, 2, {.numbered = 32, .numberedCtl = kRed | kGreen}},
    {6, 1, 2, "ZRX-2", "ZRX-2.32М",
     kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial | kRelative,
     32768, 20, 32, 24, 2, {.numbered = 32, .numberedCtl = kRed | kGreen}},
    // Third generation: red and green monitoring, adaptive control, extended year plan.
    {7, 3, 3, "ZRX-3", "ZRX-3.24",
     kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial | kAdaptive,
     65536, 24, 48, 32, 2, {.vehicles = 8, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen}},
    {8, 2, 3, "ZRX-3", "ZRX-3.32",
     kLamp | kYear | kCentre | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial | kRelative |
         kExtYear | kCallExtYear | kAdaptive,
     65536, 24, 64, 32, 2,
     {.vehicles = 10, .extras = 2, .wiring = Wiring::ByColour, .redCtl = kRed, .greenCtl = kGreen,
      .extraCtl = kGreen}},
    {18, 7, 3, "ZRX-3", "ZRX-3.4Н",
     kLamp | kYear | kCentre | kCascade | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial,
     32768, 16, 32, 16, 1, {.vehicles = 8, .redCtl = kRed, .greenCtl = kGreen}},
    {20, 8, 3, "ZRX-3", "ZRX-3.6Н",
     kLamp | kYear | kCentre | kCascade | kSeason | kKeepDU | kFilterOff | kUniversal | kSpecial |
         kRelative | kExtYear | kCallExtYear | kAdaptive,
     65536, 24, 64, 32, 2,
     {.vehicles = 10, .extras = 2, .redCtl = kRed, .greenCtl = kGreen, .extraCtl = kGreen}},
    // A compact controller for a single crossing, served as its own device kind.
    {19, 9, 4, "ZRX-4", "ZRX-4.12", kLamp | kCentre | kSeason, 4096, 8, 1, 4, 0,
     {.vehicles = 4, .redCtl = kRed, .greenCtl = kGreen}},
    // LED controllers driving lamp blocks through DMQ modules.
    {10, 10, 9, "KVQ", "KVQ-1", kYear | kCentre | kSeason | kKeepDU | kUniversal | kSpecial, 32768,
     16, 32, 16, 1, {.vehicles = 6, .pedestrians = 3, .redCtl = kRed, .greenCtl = kGreen}},
    {15, 13, 9, "KVQ", "KVQ-2",
     kYear | kCentre | kSeason | kKeepDU | kUniversal | kSpecial | kRelative, 65536, 24, 48, 24, 2,
     {.vehicles = 8, .pedestrians = 4, .redCtl = kRed, .greenCtl = kGreen}},
    {16, 14, 9, "KVQ", "KVQ-2Д",
     kYear | kCentre | kSeason | kKeepDU | kUniversal | kSpecial | kRelative | kExtYear |
         kCallExtYear | kAdaptive,
     131072, 32, 64, 32, 2,
     {.vehicles = 8, .pedestrians = 4, .redCtl = kRed | kDimmable,
      .greenCtl = kGreen | kDimmable}},
};

consteval const ModelRow& FindModel(int32_t internalId) {
  for (const auto& m : kModels)
    if (m.internalId == internalId) return m;
  throw "no model with this internal ID in the table";
}

consteval size_t OutputCount(const ModelRow& m) {
  const auto& p = m.outputs;
  return p.numbered ? p.numbered : 3u * p.vehicles + 2u * p.pedestrians + p.extras;
}

struct OutputRow {
  char name[8];
  uint32_t mask;
  uint32_t ctl;
};

// The outputs of a model in output order, with names, channel masks and control options.
template <size_t N>
consteval std::array<OutputRow, N> BuildOutputs(const ModelRow& m) {
  static_assert(N <= 32, "a controller has 32 channels");
  const OutputPlan& p = m.outputs;
  std::array<OutputRow, N> out{};
  size_t n = 0;
  auto add = [&](const char* letter, unsigned number, uint32_t ctl, unsigned channel) consteval {
    OutputRow& row = out[n];
    const Text1251 prefix(letter);
    size_t k = 0;
    for (const char* c = prefix.bytes; *c;) row.name[k++] = *c++;
    if (number >= 10) row.name[k++] = static_cast<char>('0' + number / 10);
    row.name[k++] = static_cast<char>('0' + number % 10);
    row.mask = 1u << (p.wiring == Wiring::Sequential ? n : channel);
    row.ctl = ctl;
    ++n;
  };

  if (p.numbered) {
    for (unsigned i = 1; i <= p.numbered; ++i) add("", i, p.numberedCtl, i - 1);
  } else {
    const unsigned v = p.vehicles, ped = p.pedestrians;
    // Channel of each lamp on the boards wired by colour.
    const unsigned redBase = 0, yellowBase = v + ped, greenBase = yellowBase + v,
                   pedGreenBase = greenBase + v, extraBase = pedGreenBase + ped;
    for (unsigned i = 0; i < v; ++i) {
      add("К", i + 1, p.redCtl, redBase + i);
      add("Ж", i + 1, p.yellowCtl, yellowBase + i);
      add("З", i + 1, p.greenCtl, greenBase + i);
    }
    for (unsigned j = 0; j < ped; ++j) {
      add("К", v + j + 1, p.redCtl, redBase + v + j);
      add("З", v + j + 1, p.greenCtl, pedGreenBase + j);
    }
    for (unsigned e = 0; e < p.extras; ++e) add("Д", e + 1, p.extraCtl, extraBase + e);
  }
  if (n != N) throw "output count mismatch";
  return out;
}

}  // namespace zrx::cml
