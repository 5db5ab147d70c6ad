#pragma once
// What the window shows and allows for a given project: page buttons, option boxes, actions.
// Pure function of a snapshot, so every rule is testable without widgets.

#include "app/core/DeviceKind.h"
#include "app/core/PageButtons.h"
#include "app/core/OptionBoxes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace zrx {

class TZRXModel;

// Channels of the multifunction controller that have their own pages.
struct MfxChannels {
  bool ethernet = true;
  bool gprs = true;
  bool trafficObject = false;
  bool monitor = false;
  bool sensors = false;
};

struct ProjectFacts {
  TDeviceKind kind = dkZRX;
  uint16_t options = DefaultProjectOptions;
  const TZRXModel* firstModel = nullptr;  // model of the first controller, none without controllers
  int controllerCount = 0;
  bool firstInCascadeMode = false;
  int yearPlanEntries = 1;
  int specialPhases = 0;
  int call1Phases = 0;
  int call2Phases = 0;
  bool adaptiveHasDetectors = false;
  bool modified = false;
  bool mfxTitleEdited = false;  // after such an edit only Save As saves
  MfxChannels mfx;
  bool ewqMeterList = false;
};

struct ButtonState {
  bool visible = false;
  PageKind target = pkNone;
  QString caption;
};

struct OptionBoxState {
  bool visible = true;
  bool enabled = true;
};

struct ControlState {
  std::vector<ButtonState> buttons;  // in PageButtons() order
  OptionBoxState boxes[16];          // by bit number of the option
  bool dispatchGroupVisible = true;
  uint16_t optionsToClear = 0;       // options the project can no longer hold
  bool canOpen = true;
  bool canSave = false;
  bool canSaveAs = true;
  bool canExport = true;
  bool controllerActionsVisible = true;  // passport and scheme editor
  bool canAddController = false;         // plus on the Контроллеры page

  const OptionBoxState& box(TProjectOption o) const;
  bool pageShown(PageKind page) const;
};

ControlState ComputeControlState(const ProjectFacts& facts);

// The page to show when `active` has no visible button any more.
PageKind PageAfterUpdate(const ControlState& state, PageKind active, TDeviceKind kind);

}  // namespace zrx
