/*
 * Write turns a Project description into a complete file image. It starts with a zero-filled
 * header: 384 bytes, or at most 169 for versions below 14. The sections follow in a fixed order,
 * and most of their start positions are patched into header fields as they are appended. A Crc16
 * of everything comes last, low byte first. Places maps each field's offset in the 384-byte layout
 * onto the old one, and head32/head8 drop any field that does not fit in the header bytes kept.
 * Version chooses the trend and phase record forms while HeaderSize gates later sections, so any
 * intermediate layout can be built; WithCrc seals bytes a test assembled by other means.
 */
#pragma once
// A small writer of project files of any format version, kept apart from the program's own
// writer: it lays the bytes out from the format's description, so a mistake made the same
// way in the program's writer and reader shows up against it. Tests use it for the old
// versions (the program never writes them) and to pin the current layout byte for byte.

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/Checksums.h"

namespace zrx::fixture {

struct Controller {
  int32_t InternalId = 0;
  uint8_t NoLampHeating = 1;  // 1 when "Все светофоры — ламповые" is off
};

struct Trend {
  // Written verbatim in every trend record; AltTProm goes to its own section only when HeaderSize
  // exceeds 124.
  std::array<uint8_t, 12> TProm{};
  uint8_t RedControl = 0;
  uint8_t GreenControl = 0;
  std::string Name;  // 1251 bytes
  std::array<uint8_t, 12> AltTProm{};
  // SmartEnabled and SmartSlots are written only when Project::SmartSignals is set, one byte plus
  // seven per trend.
  uint8_t SmartEnabled = 0;
  std::array<uint8_t, 7> SmartSlots{};
};

struct Direction {
  uint8_t Kind = 0;  // kind of the first trend
  // Seven pairs written straight after Kind; by default every byte is 255.
  std::array<std::array<uint8_t, 2>, 7> Slots{{{255, 255}, {255, 255}, {255, 255}, {255, 255},
                                               {255, 255}, {255, 255}, {255, 255}}};
  std::vector<Trend> Trends{};  // listed trends only
};

struct StateEntry {
  uint8_t Direction = 0;
  uint8_t Trend = 0;
  uint8_t State = 2;  // not written in the 2-byte form (versions up to 9)
};

struct Phase {
  uint8_t Tmin = 1;
  // Next is written from version 10 on, or in special phases from version 5.
  uint8_t Next = 0;
  std::vector<StateEntry> States;
  // Written as four bytes per phase in the step-flag sections, present only when HeaderSize
  // exceeds 128 (main) or 136 (calls).
  uint32_t StepFlags = 0;
};

struct Cycle {
  // Stored as a 41-byte zero-padded name followed by the durations with no count byte, so their
  // number is not in the file.
  std::string Name;
  std::vector<uint8_t> Durations;  // one per main phase
};

struct ProgramItem {
  uint16_t Duration = 1;
  uint8_t PhaseNumber = 1;
};

struct Program {
  // Written through a uint16_t cast, so a negative offset keeps its two's-complement pattern.
  int16_t Offset = 0;
  std::vector<ProgramItem> Items;
};

struct DayItem {
  double Value = 0;  // minutes / 1440, + 1.0 for a relative item
  uint8_t Cycle = 254;
};

struct DayPlan {
  std::string Name;
  std::vector<DayItem> Items;
};

struct WeekPlan {
  std::string Name;
  std::vector<std::array<uint8_t, 2>> Items;  // weekday, day plan
};

struct YearItem {
  double Date = 36526;
  uint8_t WeekPlan = 0;
};

struct Project {
  // Below 14 the short header layout is used, above 14 trend records carry names, and up to 9
  // phases use the short form.
  uint8_t Version = 15;
  uint32_t HeaderSize = 384;  // stored as is; also decides which sections are written
  uint8_t SystemId = 1;
  std::string Name;  // 1251 bytes
  uint16_t HeaderOptions = 0x0020;
  uint8_t AllRed = 3;
  std::vector<Controller> Controllers;
  std::vector<Direction> Directions;
  std::vector<Phase> Main, Call1, Call2, Special;  // call lists: entry and exit included
  // A negative value leaves that call list out of its phase section; the value itself is stored as
  // a 32-bit pattern, so -1 becomes 0xFFFFFFFF.
  int32_t Call1Direction = -1, Call2Direction = -1;
  std::vector<uint8_t> PhaseNumbers;
  std::vector<Cycle> Cycles;
  std::optional<std::vector<Program>> Programs;  // extended cycles
  std::vector<DayPlan> DayPlans;
  std::vector<WeekPlan> WeekPlans;
  std::vector<YearItem> YearPlan;
  std::vector<uint8_t> SchemeBackground, SchemeObjects;
  std::vector<uint8_t> Dmq;  // raw section (its inner offsets are the caller's business)
  std::vector<uint8_t> Adaptive;  // raw block, written where the program writes it
  // When present, the four-byte entries are written back to back with no count byte.
  std::optional<std::vector<std::array<uint8_t, 4>>> LedLight;
  bool SmartSignals = false;
  // Written at header offsets 356 and 360 whatever the version, as long as those places fit.
  uint32_t YellowBlinkSet = 0, OffSet = 0;
};

// Appends values little-endian, so b.size() is the current write position; Put32 overwrites in
// place and needs at + 4 <= b.size().
class Bytes {
 public:
  std::vector<uint8_t> b;
  size_t Pos() const { return b.size(); }
  void U8(uint8_t v) { b.push_back(v); }
  void U16(uint16_t v) { U8(v & 0xFF), U8(v >> 8); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  // Copies the double's in-memory bytes, so the stored byte order is the host's.
  void F64(double v) {
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
  }
  // Always exactly 41 bytes: longer strings are cut and shorter ones padded with zeros; no length
  // is written here.
  void Name41(const std::string& s) {
    for (size_t i = 0; i < 41; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Append(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
};

// Header places written out from the format description (not from the program's tables).
struct Places {
  size_t shift;  // 0 for the 384-byte header, 215 for the old one
  // Offsets below 265 (size, signature, version, system id, name) stay put and the rest move down
  // by shift: Controllers at 265 lands at 50 and the all-red byte at 315 at 100 in the old header.
  size_t At(size_t currentOffset) const { return currentOffset < 265 ? currentOffset : currentOffset - shift; }
};

// Each list count is stored in one byte through static_cast, so only the low 8 bits of a size are
// kept.
inline std::vector<uint8_t> Write(const Project& p) {
  const bool oldHeader = p.Version < 14;
  const Places at{oldHeader ? 215u : 0u};
  // The old header ends at 169 because offset 380 maps to 165, its last four-byte field; a smaller
  // HeaderSize shortens it further, while the new header is 384 whatever HeaderSize says.
  const size_t headerBytes = oldHeader ? std::min<size_t>(169, p.HeaderSize) : 384;
  const uint32_t hs = p.HeaderSize;
  Bytes w;
  w.b.assign(headerBytes, 0);
  // A field whose mapped place would cross headerBytes is skipped, so in a short stored header it
  // never overwrites what follows.
  auto head32 = [&](size_t offset, uint32_t v) {
    if (at.At(offset) + 4 <= headerBytes) w.Put32(at.At(offset), v);
  };
  auto head8 = [&](size_t offset, uint8_t v) {
    if (at.At(offset) < headerBytes) w.b[at.At(offset)] = v;
  };
  w.Put32(0, p.HeaderSize);
  w.b[4] = 'Z', w.b[5] = 'R', w.b[6] = 'X', w.b[7] = p.Version, w.b[8] = p.SystemId;
  // The name gets 41 bytes in the old header and 256 in the new one, ending exactly where the
  // first mapped field starts (50 or 265).
  for (size_t i = 0; i < p.Name.size() && i < (oldHeader ? 41u : 256u); ++i) w.b[9 + i] = p.Name[i];
  // Fields whose sections stay absent keep 0xFFFFFFFF; 265 and 269 are overwritten at once, while
  // 336, 372, 376 and 380 stay so unless their sections are written.
  for (size_t o : {265, 269, 336, 372, 376, 380}) head32(o, 0xFFFFFFFF);

  const bool longTrends = p.Version > 14;
  const bool shortPhases = p.Version <= 9;

  head32(265, w.Pos());
  w.U8(static_cast<uint8_t>(p.Controllers.size()));
  // Five bytes per controller: the 32-bit id, then the heating flag.
  for (const auto& c : p.Controllers) w.U32(c.InternalId), w.U8(c.NoLampHeating);

  head32(269, w.Pos());
  w.U8(static_cast<uint8_t>(p.Directions.size()));
  for (const auto& d : p.Directions) {
    w.U8(d.Kind);
    for (const auto& s : d.Slots) w.U8(s[0]), w.U8(s[1]);
    w.U8(static_cast<uint8_t>(d.Trends.size()));
    for (const auto& t : d.Trends) {
      for (uint8_t v : t.TProm) w.U8(v);
      w.U8(t.RedControl), w.U8(t.GreenControl);
      // Six zero bytes sit between the control flags and the optional name.
      for (int i = 0; i < 6; ++i) w.U8(0);
      if (longTrends) {
        w.U16(static_cast<uint16_t>(t.Name.size()));
        w.Name41(t.Name);
      }
    }
  }

  auto phases = [&](const std::vector<Phase>& list, bool special) {
    for (const auto& ph : list) {
      w.U8(ph.Tmin);
      w.U8(static_cast<uint8_t>(ph.States.size()));
      // Special phases keep the Next byte from version 5, even in the short form.
      if (!shortPhases || (special && p.Version >= 5)) w.U8(ph.Next);
      for (const auto& s : ph.States) {
        w.U8(s.Direction), w.U8(s.Trend);
        if (!shortPhases) w.U8(s.State);
      }
    }
  };
  // The file stores call lists without their entry and exit phases: a list of 4 is written as its
  // 2 middle phases, and a list of 2 or fewer as none.
  auto inner = [](const std::vector<Phase>& list) {
    return list.size() > 2 ? std::vector<Phase>(list.begin() + 1, list.end() - 1) : std::vector<Phase>{};
  };

  head32(277, w.Pos());
  w.U8(static_cast<uint8_t>(p.Main.size()));
  phases(p.Main, false);
  head32(281, w.Pos());
  // A negative direction writes an empty call list, yet its direction field is still set.
  const auto in1 = p.Call1Direction >= 0 ? inner(p.Call1) : std::vector<Phase>{};
  w.U8(static_cast<uint8_t>(in1.size()));
  phases(in1, false);
  head32(328, p.Call1Direction);
  // Later sections exist only when the stored header size reaches their fields: call 2 needs more
  // than 120 bytes, the special phases more than 108.
  if (hs > 120) {
    head32(324, w.Pos());
    const auto in2 = p.Call2Direction >= 0 ? inner(p.Call2) : std::vector<Phase>{};
    w.U8(static_cast<uint8_t>(in2.size()));
    phases(in2, false);
    head32(332, p.Call2Direction);
  }
  if (hs > 108) {
    head32(316, w.Pos());
    w.U8(static_cast<uint8_t>(p.Special.size()));
    phases(p.Special, true);
    head32(320, w.Pos());
    w.U8(static_cast<uint8_t>(p.PhaseNumbers.size()));
    for (uint8_t n : p.PhaseNumbers) w.U8(n);
  }

  head32(285, w.Pos());
  w.U8(static_cast<uint8_t>(p.Cycles.size()));
  for (const auto& c : p.Cycles) {
    w.Name41(c.Name);
    for (uint8_t d : c.Durations) w.U8(d);
  }
  if (p.Programs) {
    head32(364, w.Pos());
    w.U8(static_cast<uint8_t>(p.Programs->size()));
    // The offset table is zeroed first and then patched as each program starts; the offsets count
    // from the start of the file, header included.
    const size_t table = w.Pos();
    for (size_t i = 0; i < p.Programs->size(); ++i) w.U32(0);
    for (size_t i = 0; i < p.Programs->size(); ++i) {
      const auto& pr = (*p.Programs)[i];
      w.Put32(table + 4 * i, static_cast<uint32_t>(w.Pos()));
      w.U8(static_cast<uint8_t>(pr.Items.size()));
      w.U16(static_cast<uint16_t>(pr.Offset));
      for (const auto& it : pr.Items) w.U16(it.Duration), w.U8(it.PhaseNumber);
    }
  }

  head32(289, w.Pos());
  w.U8(static_cast<uint8_t>(p.DayPlans.size()));
  for (const auto& d : p.DayPlans) {
    w.Name41(d.Name);
    w.U8(static_cast<uint8_t>(d.Items.size()));
    for (const auto& it : d.Items) w.F64(it.Value), w.U8(it.Cycle);
  }
  head32(293, w.Pos());
  w.U8(static_cast<uint8_t>(p.WeekPlans.size()));
  for (const auto& wp : p.WeekPlans) {
    w.Name41(wp.Name);
    w.U8(static_cast<uint8_t>(wp.Items.size()));
    for (const auto& it : wp.Items) w.U8(it[0]), w.U8(it[1]);
  }
  head32(297, w.Pos());
  w.U8(static_cast<uint8_t>(p.YearPlan.size()));
  for (const auto& y : p.YearPlan) w.F64(y.Date), w.U8(y.WeekPlan);

  if (hs > 124) {
    head32(336, w.Pos());
    // Repeats the direction and trend counts, so the second TProm set can be matched back trend by
    // trend.
    w.U8(static_cast<uint8_t>(p.Directions.size()));
    for (const auto& d : p.Directions) {
      w.U8(static_cast<uint8_t>(d.Trends.size()));
      for (const auto& t : d.Trends)
        for (uint8_t v : t.AltTProm) w.U8(v);
    }
  }
  // An empty background leaves both its size and its position unset.
  if (hs > 93 && !p.SchemeBackground.empty()) {
    head32(301, static_cast<uint32_t>(p.SchemeBackground.size()));
    head32(305, w.Pos());
    w.Append(p.SchemeBackground);
  }
  if (hs > 97 && !p.SchemeObjects.empty()) {
    head32(309, w.Pos());
    w.Append(p.SchemeObjects);
  }
  // Unlike the call phase sections, the flag sections take the whole call lists, entry and exit
  // included.
  auto flags = [&](size_t field, const std::vector<Phase>& list) {
    head32(field, w.Pos());
    w.U8(static_cast<uint8_t>(list.size()));
    for (const auto& ph : list) w.U32(ph.StepFlags);
  };
  if (hs > 128) flags(340, p.Main);
  if (hs > 136) flags(344, p.Call1), flags(348, p.Call2);
  if (!p.Dmq.empty()) {
    head32(352, w.Pos());
    w.Append(p.Dmq);
  }
  if (!p.Adaptive.empty()) {
    head32(368, w.Pos());
    w.Append(p.Adaptive);
  }
  if (p.LedLight) {
    head32(372, w.Pos());
    for (const auto& e : *p.LedLight)
      for (uint8_t v : e) w.U8(v);
  }
  if (p.SmartSignals) {
    head32(376, w.Pos());
    w.U8(static_cast<uint8_t>(p.Directions.size()));
    for (const auto& d : p.Directions) {
      w.U8(static_cast<uint8_t>(d.Trends.size()));
      for (const auto& t : d.Trends) {
        w.U8(t.SmartEnabled);
        for (uint8_t s : t.SmartSlots) w.U8(s);
      }
    }
  }
  if (hs > 100) {
    // In the old header the option word and the all-red byte land at 98 to 100.
    if (at.At(313) + 2 <= headerBytes) w.b[at.At(313)] = p.HeaderOptions & 0xFF, w.b[at.At(313) + 1] = p.HeaderOptions >> 8;
    head8(315, p.AllRed);
  }
  head32(356, p.YellowBlinkSet);
  head32(360, p.OffSet);
  // The CRC covers header and sections alike and is appended last, so it lies outside every
  // section.
  w.U16(Crc16(w.b));
  return w.b;
}

// A correct CRC over whatever bytes a test assembled.
inline std::vector<uint8_t> WithCrc(std::vector<uint8_t> body) {
  const uint16_t crc = Crc16(body);
  body.push_back(crc & 0xFF);
  body.push_back(crc >> 8);
  return body;
}

}  // namespace zrx::fixture
