#pragma once
// Settings of the DMQ modules that controllers of the KVQ family (internal IDs 10, 15, 16)
// drive: time zone and seasonal change, lamp brightness, geography for the day/night
// switch, tolerated failed blocks, and the lamp blocks with the outputs behind each
// position. Also the city list and the rules the DMQ page follows, so the page stays thin.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zrx {

class TControllerOutput;
class TController;
class TProject;

// Internal IDs of the KVQ family.
inline constexpr int DmqModelId10 = 10;
inline constexpr int DmqModelId15 = 15;
inline constexpr int DmqModelId16 = 16;
inline constexpr bool IsDmqModelId(int id) { return id == DmqModelId10 || id == DmqModelId15 || id == DmqModelId16; }

inline constexpr int DefaultDmqBlockSize = 9;
inline constexpr size_t MaxDmqCityLength = 100;
inline constexpr int MinTimeZoneOffset = -1439, MaxTimeZoneOffset = 1439, TimeZoneOffsetStep = 30;
inline constexpr int MaxMaxBrokenBlocks = 8;

// Seasonal change kinds, by value.
inline constexpr std::string_view SummerTimeTypeNames[] = {"Нет перехода", "Переход по умолчанию"};
inline constexpr int SummerTimeTypeCount = 2;
inline constexpr std::string_view UnknownSummerTimeWarning =
    "Неизвестный тип перехода на летнее время. Необходимо обновить конфигуратор.";
inline constexpr std::string_view DmqFailedBlocksMessage =
    "Допустимое количество неработающих блоков должно быть меньше общего числа блоков.";

class TDMQBlock {
 public:
  explicit TDMQBlock(int positions);

  int Count() const { return static_cast<int>(positions_.size()); }
  // None outside the block.
  TControllerOutput* Output(int index) const;
  // Clearing a position also clears its dimming flag. Ignored outside the block.
  void SetOutput(int index, TControllerOutput* output);
  // False outside the block or when the flag is below 1.
  bool IsDimmed(int index) const;
  void SetDimmed(int index, int flag);
  bool HasDimmed() const;
  // Empties every position holding the output (it is about to be destroyed).
  void Forget(const TControllerOutput* output);

 private:
  std::vector<TControllerOutput*> positions_;
  std::vector<int> dimmed_;
};

class TDMQSettings {
 public:
  TDMQSettings() = default;
  TDMQSettings(const TDMQSettings&) = delete;
  TDMQSettings& operator=(const TDMQSettings&) = delete;

  // --- Blocks ---
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  TDMQBlock& Block(int index) const { return *blocks_.at(static_cast<size_t>(index)); }
  // Appends an empty block of BlockSize positions (or `positions` when given, as a loaded
  // block keeps its own length).
  TDMQBlock& AddBlock(std::optional<int> positions = std::nullopt);
  // Inserts an empty block at the index (clamped to the end).
  TDMQBlock& InsertBlock(int index);
  void DeleteBlock(int index);
  void ClearBlocks() { blocks_.clear(); }
  // Empties every position holding an output of the controller (before it is deleted).
  void ForgetController(const TController& controller);

  uint8_t BlockSize() const { return blockSize_; }
  // A new size empties the block list.
  void SetBlockSize(int positions);

  // Back to the defaults (blocks are kept; SetupForModel clears them).
  void ResetValues();
  // A controller of the KVQ family was added: no blocks, default values, the block size of
  // the model and one empty block.
  void SetupForModel(int blockSize);

  // --- Values ---
  int16_t TimeZoneOffset = 0;  // minutes
  uint8_t SummerTimeType = 0;
  uint8_t MaxBrokenBlocks = 0;
  int16_t Latitude = 0;   // whole degrees
  int16_t Longitude = 0;  // whole degrees
  uint8_t BrightnessDay = 100;
  uint8_t BrightnessNight = 50;
  int8_t Horizon = 0;  // degrees above the horizon where day and night change

  const std::string& City() const { return city_; }
  // Keeps at most 100 characters.
  void SetCity(std::string_view city);

  bool IsKnownSummerTimeType() const { return SummerTimeType < SummerTimeTypeCount; }
  // Empty when the tolerated failed blocks are fewer than the blocks, else the message.
  std::string CheckFailedBlocks() const;

 private:
  std::vector<std::unique_ptr<TDMQBlock>> blocks_;
  uint8_t blockSize_ = DefaultDmqBlockSize;
  std::string city_;
};

// ---- Rules of the DMQ page by model ----

struct TDmqLayout {
  bool FailedBlocks = false;  // "Допустимое количество неработающих блоков"
  bool Geography = false;     // city, brightness, and coordinates or horizon
  bool Coordinates = false;   // "Широта", "Долгота"
  bool Horizon = false;       // "Поправка угла горизонта"
  // Time zone and seasonal change are always shown.
};
TDmqLayout DmqLayoutFor(int internalId);
// Positions of a new block: 9 for ID 10, 12 for IDs 15 and 16; 0 for other models.
int DmqBlockSizeFor(int internalId);
// Blocks the image directory of the model can list (its size is one byte): 125 for ID 10,
// 122 for IDs 15 and 16, whose directory head is longer; 0 for other models.
int MaxDmqBlocksFor(int internalId);
// Page button caption: "DMQ" for ID 10, "KVQ" for IDs 15 and 16.
std::string_view DmqPageCaption(int internalId);

// Plus inserts after the focused block (appends without focus or after the last) while
// fewer blocks exist than the model's image can list; Minus needs a focused block and more
// than one block.
bool CanAddDmqBlock(const TDMQSettings& settings, int internalId);
bool CanDeleteDmqBlock(const TDMQSettings& settings, int focused);
// Index of the new block.
int InsertDmqBlockAfter(TDMQSettings& settings, int focused);

// Text of a position cell: the output name, with " (direction)" when the output is bound.
std::string DmqCellText(const TProject& project, const TControllerOutput* output);
// Cell background as 0xRRGGBB; nullopt means the window colour.
inline constexpr uint32_t DmqNumberColumnColour = 0xFFFFDA;
std::optional<uint32_t> DmqCellColour(const TControllerOutput* output);
// Caption of the brightness item of the outputs menu for a position.
std::string_view DmqBrightnessCaption(bool dimmed);

// ---- Cities ----

struct TCityGeoParams {
  std::string Name;
  int Latitude = 0;
  int Longitude = 0;
  int TimeZone = 0;  // minutes
  int Horizon = 0;
  bool operator==(const TCityGeoParams&) const = default;
};

// Keys and values of the "Cities" section of the settings file.
using TCityEntries = std::vector<std::pair<std::string, std::string>>;
inline constexpr std::string_view CitiesSection = "Cities";

// The settings file's "Cities" section, as the program's settings provide it.
class ICitySettings {
 public:
  virtual ~ICitySettings() = default;
  virtual TCityEntries ReadCities() = 0;
  // Replaces the whole section.
  virtual void WriteCities(const TCityEntries& entries) = 0;
};

const std::vector<TCityGeoParams>& BuiltInCities();
// "lat,lon,tz[,horizon]": at least three whole numbers within their ranges; nullopt otherwise.
std::optional<TCityGeoParams> ParseCityEntry(std::string_view name, std::string_view value);
// "%d,%d,%d,%d"
std::string CityEntryValue(const TCityGeoParams& city);

class TCityList {
 public:
  // The built-in cities followed by the user's; a user entry replaces a built-in one of
  // the same name. Malformed entries are skipped.
  explicit TCityList(const TCityEntries& userEntries = {});

  const std::vector<TCityGeoParams>& Items() const { return items_; }
  int IndexOf(std::string_view name) const;
  // Choosing a city stores its name and fills the coordinates, time zone and horizon.
  void Choose(int index, TDMQSettings& settings) const;
  // Keeps the settings' current city with its current values (nothing for an empty name).
  bool Remember(const TDMQSettings& settings);
  // The whole list sorted by name, for rewriting the section.
  TCityEntries SectionEntries() const;

 private:
  std::vector<TCityGeoParams> items_;
};

// When the current city is kept: on saving a project (IDs other than 10) and on building
// an image (IDs 15 and 16).
bool RemembersCityOnSave(int internalId);
bool RemembersCityOnBuild(int internalId);
// Keeps the current city in the list and rewrites the section.
void StoreCurrentCity(TCityList& list, const TDMQSettings& settings, ICitySettings& store);

}  // namespace zrx
