#pragma once
// The model check as the window runs it: the refusals before an image is built, the numbered
// list of what the model cannot run, the question, and the automatic cut on Yes. Every text
// goes through the dialog interface.

#include <functional>

namespace zrx {

class IAdaptiveFacts;
class TProject;
class TZRXModel;
class UserDialogs;

struct ModelCheckHooks {
  // A refusal about the DMQ failed blocks: show the DMQ page with its box focused.
  std::function<void()> showDmqFailedBlocks;
  // After the cut: rebuild the plan trees, the phase grids and the programs frame.
  std::function<void()> projectCut;
};

// Export mode runs the refusals first and, after a cut, stops so the user can look at the
// result. False: the caller does not go on.
bool RunModelCheck(TProject& project, const TZRXModel& model, bool exportMode, UserDialogs& dialogs,
                   IAdaptiveFacts& adaptive, const ModelCheckHooks& hooks = {});

// Before an image (not for the lighting kind): special phases asked for but none exist; the
// option is cleared after the warning.
void RunSpecialPhaseCheck(TProject& project, UserDialogs& dialogs);

}  // namespace zrx
