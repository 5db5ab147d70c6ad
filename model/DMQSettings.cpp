/*
 * Holds the DMQ settings page. TDMQBlock keeps, for each position, a controller output (or none)
 * and a dimmed flag. TDMQSettings owns blocks built with its current block size, together with the
 * clock and location values. Free functions map a model's internal id to the page layout, block
 * size and block limit. TCityList starts from the built-in cities, merges in the stored user
 * entries, copies a chosen city into the settings and writes the whole list back through
 * ICitySettings.
 */
#include "model/DMQSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "model/Controller.h"
#include "model/Project.h"
#include "model/Text.h"
#include "model/TrendGroup.h"

namespace zrx {

// ---- TDMQBlock ----

TDMQBlock::TDMQBlock(int positions)
    : positions_(static_cast<size_t>(std::max(positions, 0)), nullptr),
      dimmed_(static_cast<size_t>(std::max(positions, 0)), 0) {}

TControllerOutput* TDMQBlock::Output(int index) const {
  return index >= 0 && index < Count() ? positions_[static_cast<size_t>(index)] : nullptr;
}

void TDMQBlock::SetOutput(int index, TControllerOutput* output) {
  if (index < 0 || index >= Count()) return;
  positions_[static_cast<size_t>(index)] = output;
  // Emptying a position also drops its flag, so an empty position never reads as dimmed.
  if (!output) dimmed_[static_cast<size_t>(index)] = 0;
}

bool TDMQBlock::IsDimmed(int index) const {
  // Any flag of 1 or more counts as dimmed; 0 and negative values do not.
  return index >= 0 && index < Count() && dimmed_[static_cast<size_t>(index)] >= 1;
}

void TDMQBlock::SetDimmed(int index, int flag) {
  if (index >= 0 && index < Count()) dimmed_[static_cast<size_t>(index)] = flag;
}

bool TDMQBlock::HasDimmed() const {
  for (int i = 0; i < Count(); ++i)
    if (IsDimmed(i)) return true;
  return false;
}

void TDMQBlock::Forget(const TControllerOutput* output) {
  for (int i = 0; i < Count(); ++i)
    if (positions_[static_cast<size_t>(i)] == output) SetOutput(i, nullptr);
}

// ---- TDMQSettings ----

TDMQBlock& TDMQSettings::AddBlock(std::optional<int> positions) {
  blocks_.push_back(std::make_unique<TDMQBlock>(positions.value_or(blockSize_)));
  return *blocks_.back();
}

TDMQBlock& TDMQSettings::InsertBlock(int index) {
  // An index below 0 inserts at the front and one past the count appends; e.g. with 3 blocks,
  // index 7 becomes 3.
  const auto at = static_cast<size_t>(std::clamp(index, 0, BlockCount()));
  return **blocks_.insert(blocks_.begin() + static_cast<long>(at), std::make_unique<TDMQBlock>(blockSize_));
}

void TDMQSettings::DeleteBlock(int index) {
  if (index >= 0 && index < BlockCount()) blocks_.erase(blocks_.begin() + index);
}

void TDMQSettings::ForgetController(const TController& controller) {
  for (const TControllerOutput* output : controller.Outputs())
    for (auto& block : blocks_) block->Forget(output);
}

void TDMQSettings::SetBlockSize(int positions) {
  const auto size = static_cast<uint8_t>(std::clamp(positions, 0, 255));
  if (size == blockSize_) return;
  blockSize_ = size;
  // Existing blocks keep the length they were built with, so a new size drops them all; the same
  // size keeps them.
  blocks_.clear();
}

void TDMQSettings::ResetValues() {
  TimeZoneOffset = 0;
  SummerTimeType = 0;
  MaxBrokenBlocks = 0;
  Latitude = 0;
  Longitude = 0;
  BrightnessDay = 100;
  BrightnessNight = 50;
  Horizon = 0;
  city_.clear();
}

void TDMQSettings::SetupForModel(int blockSize) {
  // AddBlock runs last so that the single empty block takes the new size; had it run first, a size
  // change in SetBlockSize would have discarded it.
  ClearBlocks();
  ResetValues();
  SetBlockSize(blockSize);
  AddBlock();
}

void TDMQSettings::SetCity(std::string_view city) { city_ = Utf8Left(city, MaxDmqCityLength); }

std::string TDMQSettings::CheckFailedBlocks() const {
  // An empty text means the limit is acceptable; e.g. 3 blocks with MaxBrokenBlocks 3 gives the
  // message.
  return MaxBrokenBlocks >= BlockCount() ? std::string(DmqFailedBlocksMessage) : std::string();
}

// ---- Page rules ----

TDmqLayout DmqLayoutFor(int internalId) {
  TDmqLayout l;
  // Ids other than the two listed get every part switched off.
  l.FailedBlocks = l.Geography = internalId == DmqModelId15 || internalId == DmqModelId16;
  l.Coordinates = internalId == DmqModelId15;
  l.Horizon = internalId == DmqModelId16;
  return l;
}

int DmqBlockSizeFor(int internalId) {
  switch (internalId) {
    case DmqModelId10: return 9;
    case DmqModelId15:
    case DmqModelId16: return 12;
    // Other ids get size 0, so SetupForModel then creates a block with no positions.
    default: return 0;
  }
}

std::string_view DmqPageCaption(int internalId) { return internalId == DmqModelId10 ? "DMQ" : "KVQ"; }

int MaxDmqBlocksFor(int internalId) {
  switch (internalId) {
    case DmqModelId10: return 125;
    case DmqModelId15:
    case DmqModelId16: return 122;
    // Other ids get 0, so CanAddDmqBlock never allows a new block for them.
    default: return 0;
  }
}

bool CanAddDmqBlock(const TDMQSettings& settings, int internalId) {
  return settings.BlockCount() < MaxDmqBlocksFor(internalId);
}

bool CanDeleteDmqBlock(const TDMQSettings& settings, int focused) {
  // Deleting needs focus on an existing block and always leaves at least one block.
  return focused >= 0 && focused < settings.BlockCount() && settings.BlockCount() > 1;
}

int InsertDmqBlockAfter(TDMQSettings& settings, int focused) {
  // No focus, or focus on the last block, appends; e.g. with 5 blocks, focus 2 inserts at 3 and
  // focus 4 at 5.
  const int at = focused < 0 || focused >= settings.BlockCount() - 1 ? settings.BlockCount() : focused + 1;
  settings.InsertBlock(at);
  return at;
}

std::string DmqCellText(const TProject& project, const TControllerOutput* output) {
  if (!output) return {};
  std::string text = project.OutputName(output);
  if (output->Group()) text += " (" + project.GroupName(*output->Group()) + ")";
  return text;
}

std::optional<uint32_t> DmqCellColour(const TControllerOutput* output) {
  if (!output || !output->Group()) return std::nullopt;
  switch (output->Group()->SlotOf(output)) {
    case osRed: return 0xCD5C5C;
    case osYellow: return 0xFFD700;
    case osGreen: return 0xC0DCC0;
    // A bound output in any other slot gets 0; an unbound output gets no colour.
    default: return 0x000000;
  }
}

std::string_view DmqBrightnessCaption(bool dimmed) {
  // The caption names the action the toggle would take, so it flips with the flag.
  return dimmed ? "Включить контроль яркости" : "Отключить контроль яркости";
}

// ---- Cities ----

const std::vector<TCityGeoParams>& BuiltInCities() {
  // Fields are name, latitude, longitude, time zone and horizon, in the order ParseCityEntry fills
  // them; the list is built on the first call.
  static const std::vector<TCityGeoParams> cities{
      {"Анапа", 45, 37, 180, 0},        {"Барнаул", 53, 83, 360, 0},
      {"Братск", 56, 101, 480, 0},      {"Владивосток", 43, 132, 600, 0},
      {"Душанбе", 38, 68, 300, 0},      {"Екатеринбург", 56, 60, 300, 0},
      {"Казань", 55, 49, 180, 0},       {"Краснодар", 42, 39, 180, 0},
      {"Красноярск", 56, 93, 420, 0},   {"Москва", 55, 37, 180, 0},
      {"Омск", 55, 73, 360, 0},         {"Петропавловск (Казахстан)", 55, 69, 360, 0},
      {"Ростов-на-Дону", 47, 39, 180, 0}, {"Талдыкорган", 45, 78, 300, 0},
      {"Уфа", 54, 56, 300, 0},          {"Челябинск", 55, 61, 300, 0},
      {"Якутск", 62, 129, 540, 0},
  };
  return cities;
}

std::optional<TCityGeoParams> ParseCityEntry(std::string_view name, std::string_view value) {
  std::vector<int> numbers;
  size_t start = 0;
  // The loop runs while start is at most the size, so it also reads the field after a trailing
  // comma; "55,37," and an empty value both fail on an empty field.
  while (start <= value.size()) {
    const size_t comma = std::min(value.find(',', start), value.size());
    const std::string field = Trim(value.substr(start, comma - start));
    int v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    numbers.push_back(v);
    start = comma + 1;
  }
  // E.g. "55,37,180" gives 55, 37 and 180 with horizon 0; fields after the fourth are parsed but
  // ignored.
  if (numbers.size() < 3 || Trim(name).empty()) return std::nullopt;
  TCityGeoParams c{std::string(name), numbers[0], numbers[1], numbers[2], numbers.size() > 3 ? numbers[3] : 0};
  const bool inRange = std::abs(c.Latitude) <= 90 && std::abs(c.Longitude) <= 180 &&
                       std::abs(c.TimeZone) <= MaxTimeZoneOffset && std::abs(c.Horizon) <= 90;
  return inRange ? std::optional(c) : std::nullopt;
}

std::string CityEntryValue(const TCityGeoParams& c) {
  return std::to_string(c.Latitude) + "," + std::to_string(c.Longitude) + "," + std::to_string(c.TimeZone) + "," +
         std::to_string(c.Horizon);
}

TCityList::TCityList(const TCityEntries& userEntries) : items_(BuiltInCities()) {
  for (const auto& [name, value] : userEntries) {
    auto city = ParseCityEntry(name, value);
    // Entries that fail to parse are dropped silently; a valid entry replaces a city of the same
    // name, built-in ones included, or is appended.
    if (!city) continue;
    const int at = IndexOf(city->Name);
    if (at >= 0)
      items_[static_cast<size_t>(at)] = *city;
    else
      items_.push_back(*city);
  }
}

int TCityList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Name == name) return static_cast<int>(i);
  return -1;
}

void TCityList::Choose(int index, TDMQSettings& settings) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  const TCityGeoParams& c = items_[static_cast<size_t>(index)];
  settings.SetCity(c.Name);
  // Entries that passed ParseCityEntry have latitude, longitude and horizon in ranges these
  // narrower types hold.
  settings.Latitude = static_cast<int16_t>(c.Latitude);
  settings.Longitude = static_cast<int16_t>(c.Longitude);
  settings.TimeZoneOffset = static_cast<int16_t>(c.TimeZone);
  settings.Horizon = static_cast<int8_t>(c.Horizon);
}

bool TCityList::Remember(const TDMQSettings& settings) {
  const std::string name = Trim(settings.City());
  if (name.empty()) return false;
  // The city is stored under its trimmed name and replaces any entry with that name.
  TCityGeoParams c{name, settings.Latitude, settings.Longitude, settings.TimeZoneOffset, settings.Horizon};
  const int at = IndexOf(name);
  if (at >= 0)
    items_[static_cast<size_t>(at)] = c;
  else
    items_.push_back(c);
  return true;
}

TCityEntries TCityList::SectionEntries() const {
  std::vector<const TCityGeoParams*> sorted;
  for (const auto& c : items_)
    if (!c.Name.empty()) sorted.push_back(&c);
  // Names are sorted in byte order, and stable_sort keeps list order among equal names; built-in
  // cities are written too.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->Name < b->Name; });
  TCityEntries entries;
  for (const auto* c : sorted) entries.emplace_back(c->Name, CityEntryValue(*c));
  return entries;
}

bool RemembersCityOnSave(int internalId) { return internalId != DmqModelId10; }
bool RemembersCityOnBuild(int internalId) { return internalId == DmqModelId15 || internalId == DmqModelId16; }

void StoreCurrentCity(TCityList& list, const TDMQSettings& settings, ICitySettings& store) {
  // The result of Remember is not checked, so the whole list is written even when the name was
  // empty and nothing was stored.
  list.Remember(settings);
  store.WriteCities(list.SectionEntries());
}

}  // namespace zrx
