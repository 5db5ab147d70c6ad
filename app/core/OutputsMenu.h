#pragma once
// The outputs menu of the Направления and DMQ pages and the add-direction menu: which items
// there are, how they read, which are enabled and checked.

#include "app/core/DeviceKind.h"

#include <string>
#include <vector>

namespace zrx {

class TControllerOutput;
class TDMQSettings;
class TProject;
class TTrend;

inline constexpr std::string_view NoOutputCaption = "[нет]";
// A new column of a controller's sub-menu begins after this many items.
inline constexpr int OutputsMenuColumnLength = 8;
// The model whose DMQ positions may have their brightness monitoring switched.
inline constexpr int BrightnessModelId = 16;

struct TOutputItem {
  TControllerOutput* Output = nullptr;
  std::string Caption;
  uint8_t Capabilities = 0;  // the picture
  bool Enabled = true;
  bool Checked = false;
  int Column = 0;  // 0, 1, ...: items 1-8, 9-16, ...
};

struct TOutputSubMenu {
  std::string Caption;  // "%d. %s": controller number, model description
  std::vector<TOutputItem> Items;
};

struct TOutputsMenu {
  bool HasBrightnessItem = false;  // some controller is of the brightness model
  bool BrightnessVisible = false;
  std::string BrightnessCaption;
  std::vector<TOutputSubMenu> Controllers;
};

// The menu as it drops down under an output cell of `trend`'s row, slot `slot`. Outputs bound
// to no direction are enabled; with `certified`, slot 1 of a ТВП trend may also take an output
// another direction holds (one output then serves both), but not the one it already holds.
TOutputsMenu TrendOutputsMenu(const TProject& project, const TTrend& trend, int slot, bool certified);

// The menu over DMQ block position (`block`, `position`); block -1: no block row focused.
// Every output but the one already there is enabled; a bound output names its direction.
TOutputsMenu DmqOutputsMenu(const TProject& project, const TDMQSettings& settings, int block, int position);

// --- Adding a direction ---
struct TAddDirectionItem {
  std::string Caption;
  int Tag = 0;
  bool Visible = true;
};
// "Транспортное" ... "Информационная секция"; "Светильник" only for device kind 12. A tag
// gives its trend kind through TrendKindForTag.
std::vector<TAddDirectionItem> AddDirectionMenu(TDeviceKind kind);

// Plus on the Направления page: empty when allowed, else the message (a controller project
// without a controller refuses).
std::string TrendAddRefusal(bool hasController);
// Minus on the Направления page: the selected trend exists and is neither a tram's combined
// trend nor a ТВП call.
bool CanDeleteTrend(const TTrend* trend);

}  // namespace zrx
