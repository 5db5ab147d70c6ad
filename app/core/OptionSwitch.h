#pragma once
// Switching a project option from the Контроллеры page. Some options carry data with them:
// the extended year plan keeps its cycles in another form, special phases and the extended
// year plan live only with universal transitional intervals. The switch asks what the user
// must agree to, then converts or removes the data; a refusal leaves the project as it was.

#include "app/core/DeviceKind.h"
#include "model/ProjectOptions.h"

#include <QString>

namespace zrx {

class TProject;
class UserDialogs;

inline constexpr char kDeleteSpecialPhasesQuestion[] = "В проекте имеются спецфазы. Удалить их?";
inline constexpr char kDeleteDetectorsQuestion[] = "В проекте имеются детекторы адаптивного управления. Удалить их?";
inline constexpr char kRelativeTimesQuestion[] =
    "У %1 элементов суточных планов указано относительное время, \n"
    "которое не поддерживается в расширенном годовом плане.\n"
    "Отключить относительное время автоматически?";
inline constexpr char kDeleteCallPhasesQuestion[] =
    "Данная модель контроллера не поддерживает ТВП совместно с расширенным годовым планом.\n"
    "Удалить все фазы ТВП?";
inline constexpr char kLeaveExtendedYearPlanQuestion[] =
    "При отключении расширенного годового плана некоторые рабочие циклы\n"
    "автоматически удалятся (вместе с элементами суточных планов, к которым они привязаны),\n"
    "т.к. их формат несовместим с базовым.\n"
    "Выключить расширенный годовой план?";

// Inner phases of a call list (between its entry and exit phases).
int CallPhaseCount(const TProject& project, int callList);

// Sets or clears the option with everything it drags along. Every question is asked before
// anything changes, so No keeps the project untouched. Returns whether the project changed.
bool SwitchOption(TProject& project, TDeviceKind kind, TProjectOption option, bool on, UserDialogs& dialogs);

}  // namespace zrx
