/*
 * Builds the outputs menus. A shared skeleton lists every controller's outputs as a numbered
 * sub-menu split into columns. The trend and DMQ variants then set which items are enabled and how
 * they read. The file also provides the add-direction list, the refusal text for adding a
 * direction and the test for deleting one.
 */
#include "app/core/OutputsMenu.h"

#include "app/core/PhaseRules.h"
#include "model/Controller.h"
#include "model/DMQSettings.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/ZRXModel.h"

namespace zrx {
namespace {

constexpr int CallTrendKind = 8;

// Controllers are numbered from 1 in project order. An output's index divided by the column length
// picks its column: index 9 lands in column 1.
TOutputsMenu OutputsMenuSkeleton(const TProject& project) {
  TOutputsMenu menu;
  int c = 0;
  for (const TController* controller : project.Controllers()) {
    ++c;
    // One controller of the brightness model is enough to set the flag for the whole menu.
    if (controller->Model().InternalID == BrightnessModelId) menu.HasBrightnessItem = true;
    TOutputSubMenu sub;
    sub.Caption = StrFormat("%d. %s", c, controller->Model().Description.c_str());
    int i = 0;
    for (TControllerOutput* output : controller->Outputs()) {
      TOutputItem item;
      item.Output = output;
      item.Caption = project.OutputName(output);
      item.Capabilities = output->ModelOutput().Capabilities;
      item.Column = i++ / OutputsMenuColumnLength;
      sub.Items.push_back(std::move(item));
    }
    menu.Controllers.push_back(std::move(sub));
  }
  return menu;
}

}  // namespace

TOutputsMenu TrendOutputsMenu(const TProject& project, const TTrend& trend, int slot, bool certified) {
  TOutputsMenu menu = OutputsMenuSkeleton(project);
  // `slot` matters only here, and sharing is allowed only while certified, in slot 1 of a call
  // trend.
  const bool sharedCall = certified && slot == 1 && trend.Kind() == CallTrendKind;
  for (TOutputSubMenu& sub : menu.Controllers) {
    for (TOutputItem& item : sub.Items) {
      const TTrendGroup* holder = item.Output->Group();
      // A free output is enabled. A held one is re-enabled only in the sharing case, when a
      // different group holds it and it is not already this trend's slot-1 output.
      item.Enabled = !holder;
      // Another direction holding it is no hindrance to a call's slot 1 while certified.
      if (holder && sharedCall && holder != trend.Group() && trend.Output(1) != item.Output) item.Enabled = true;
    }
  }
  return menu;
}

TOutputsMenu DmqOutputsMenu(const TProject& project, const TDMQSettings& settings, int block, int position) {
  TOutputsMenu menu = OutputsMenuSkeleton(project);
  // An out-of-range block, such as -1, leaves no current output, so every item is enabled and the
  // brightness item stays hidden.
  const bool focused = block >= 0 && block < settings.BlockCount();
  const TControllerOutput* current = focused ? settings.Block(block).Output(position) : nullptr;
  for (TOutputSubMenu& sub : menu.Controllers) {
    for (TOutputItem& item : sub.Items) {
      item.Enabled = item.Output != current;
      // The skeleton's caption is replaced, so that a bound output names its direction.
      item.Caption = DmqCellText(project, item.Output);
    }
  }
  // The brightness item needs a brightness-model controller, a block in range and an output at
  // that position.
  menu.BrightnessVisible = menu.HasBrightnessItem && focused && current;
  if (menu.BrightnessVisible)
    menu.BrightnessCaption = std::string(DmqBrightnessCaption(settings.Block(block).IsDimmed(position)));
  return menu;
}

std::vector<TAddDirectionItem> AddDirectionMenu(TDeviceKind kind) {
  // The tags are spaced apart and are not consecutive.
  return {
      {"Транспортное", 0},
      {"Пешеходное", 10},
      {"Пешеходное ЗМ", 20},
      {"Стрелка", 30},
      {"Стрелка ЗМ", 35},
      {"Трамвайное", 40},
      {"Реверсивное", 60},
      {"Реверсивное с желтым", 65},
      {"Светильник", 70, kind == dkZRXGroupB},
      {"Информационная секция", 75},
  };
}

std::string TrendAddRefusal(bool hasController) {
  return hasController ? std::string() : std::string(NoControllerText);
}

// A null trend cannot be deleted, and neither can trends of kind 7 or of the call kind.
bool CanDeleteTrend(const TTrend* trend) { return trend && trend->Kind() != 7 && trend->Kind() != CallTrendKind; }

}  // namespace zrx
