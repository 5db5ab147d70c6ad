/*
 * Compares a project against a controller model's limits and capability flags and cuts what the
 * model cannot run. ModelMismatches builds the numbered list, and ExportPreChecks yields the
 * refusals and questions asked before an image is built. FitProjectToModel removes the same
 * unsupported data in a fixed sequence. Adaptive-control facts go through IAdaptiveFacts:
 * ProjectAdaptiveFacts forwards each one to the project's detector list, while helpers in the
 * anonymous namespace count call phases and over-long day plans for both the check and the cut.
 */
#include "model/ModelFit.h"

#include "model/DMQSettings.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {

// Each method forwards to the project's adaptive detector list, so the answers follow that list as
// it changes.
bool ProjectAdaptiveFacts::HasDetectors() const { return project_.Adaptive().Count() > 0; }
bool ProjectAdaptiveFacts::HasPhaseInUse() const { return project_.Adaptive().HasUsableDetectors(); }
std::string ProjectAdaptiveFacts::FirstWarning() const { return project_.Adaptive().CycleEndWarning(); }
std::string ProjectAdaptiveFacts::SecondWarning() const { return project_.Adaptive().Call2Warning(); }
bool ProjectAdaptiveFacts::TargetsCall1() const { return project_.Adaptive().UsesCall1(); }
void ProjectAdaptiveFacts::RemoveDetectors() { project_.Adaptive().Clear(); }
void ProjectAdaptiveFacts::RetargetCalls() { project_.Adaptive().RetargetCall1(); }

namespace {

// ТВП phases of a call list beyond its entry and exit phases.
int CallPhases(const TProject& project, int call) {
  const TPhaseList& list = call == 1 ? project.Phases().Call1Phases() : project.Phases().Call2Phases();
  // Example: a call list of 5 phases gives 3, and lists of 2 phases or fewer give 0.
  return list.Count() > 2 ? list.Count() - 2 : 0;
}

// The checks below read the input count as the number of calls: 0 means no ТВП, 1 allows only
// ТВП1.
int CallInputs(const TZRXModel& model) { return static_cast<int>(model.Inputs.size()); }

int DayPlansOverLimit(const TProject& project, int limit) {
  int n = 0;
  // Each plan over the limit adds one, through the bool converted to int.
  for (const TDayPlan* plan : project.Plans().DayPlans()) n += plan->Count() > limit;
  return n;
}

// Relative times must go: the model cannot run them, or the extended year plan forbids them.
bool RelativeTimesBanned(const TProject& project, const TZRXModel& model) {
  return !HasRelativeDayPlan(model) || project.HasOption(poExtendedYearPlan);
}

bool CallsBannedWithExtendedPlan(const TProject& project, const TZRXModel& model) {
  // True only when the project uses the extended year plan, the model supports that plan but not
  // calls with it, and ТВП1 has phases beyond entry and exit. ТВП2 phases alone do not trigger it.
  return project.HasOption(poExtendedYearPlan) && HasExtendedYearPlan(model) &&
         !HasCallWithExtendedYearPlan(model) && CallPhases(project, 1) > 0;
}

// Keeps the list's first (base) phase; the entry and exit phases are rebuilt afterwards.
void DeleteCallPhases(TProject& project, int call) {
  TPhaseList& list = call == 1 ? project.Phases().Call1Phases() : project.Phases().Call2Phases();
  // Deleting from the end keeps the remaining indices valid. UpdateCallLists runs once, after all
  // deletions.
  for (int i = list.Count() - 1; i >= 1; --i) list.DeletePhase(i);
  project.Phases().UpdateCallLists();
}

void DeleteSpecialPhases(TProject& project) {
  TPhaseList& list = project.Phases().SpecialPhases();
  // Every special phase goes, index 0 included, working from the end.
  for (int i = list.Count() - 1; i >= 0; --i) list.DeletePhase(i);
}

}  // namespace


std::vector<TPreCheckStep> ExportPreChecks(const TProject& project, const TZRXModel& model,
                                           const IAdaptiveFacts& adaptive) {
  std::vector<TPreCheckStep> steps;
  // A cycle refusal ends the list at once, so no later step is asked.
  if (std::string refusal = CheckCyclesForImage(project); !refusal.empty()) {
    steps.push_back({TPreCheckStep::Refusal, std::move(refusal)});
    return steps;
  }
  // Only KVQ-family models check the DMQ failed blocks, and that refusal asks the caller to focus
  // the DMQ page.
  if (model.IsKvqFamily()) {
    if (std::string refusal = project.DmqSettings().CheckFailedBlocks(); !refusal.empty()) {
      steps.push_back({TPreCheckStep::Refusal, std::move(refusal), true});
      return steps;
    }
  }
  // Without the adaptive option nothing more is checked.
  if (!project.HasOption(poAdaptive)) return steps;
  // With usable detectors, the first warning is a question and the second a refusal. Both may be
  // listed, the question first.
  if (adaptive.HasDetectors() && adaptive.HasPhaseInUse()) {
    if (std::string first = adaptive.FirstWarning(); !first.empty())
      steps.push_back({TPreCheckStep::Question, std::move(first)});
    if (std::string second = adaptive.SecondWarning(); !second.empty())
      steps.push_back({TPreCheckStep::Refusal, std::move(second)});
  } else {
    // No detectors, or no phase in use: one question whose Yes switches adaptive control off.
    steps.push_back({TPreCheckStep::Question, std::string(AdaptiveUnusableQuestion), false, true});
  }
  return steps;
}

std::string ModelMismatches(const TProject& project, const TZRXModel& model, const IAdaptiveFacts& adaptive) {
  std::string list;
  // Each failing check pre-increments `line`, so the list is numbered from 1 without gaps. For
  // example, if only the cycle and special-phase checks fail, they read "1." and "2.".
  int line = 0;
  auto add = [&](const std::string& text) { list += text + "\r\n"; };
  const TPlans& plans = project.Plans();
  const bool extended = project.HasOption(poExtendedYearPlan);

  if (const int cycles = project.WorkCycles().Count(); cycles > model.MaxWorkCyclesCount)
    add(StrFormat("%d. Модель поддерживает не более %d рабочих циклов. Сейчас в проекте %d рабочих циклов.", ++line,
                  model.MaxWorkCyclesCount, cycles));
  if (const int over = DayPlansOverLimit(project, model.MaxDayplanItemsCount); over > 0)
    add(StrFormat("%d. В %d рабочих планах число элементов превышает максимально допустимое для данноей модели "
                  "количество: в каждом суточном плане может быть не более %d элементов.",
                  ++line, over, model.MaxDayplanItemsCount));
  // The relative-time line names its cause: the extended year plan when that option is set,
  // otherwise the model.
  if (const int relative = plans.RelativeItemCount(); relative > 0 && RelativeTimesBanned(project, model))
    add(StrFormat("%d. У %d элементов суточных планов указано относительное время, ", ++line, relative) +
        (extended ? "которое не поддерживается в расширенном годовом плане." : "которое данная модель не поддерживает."));
  const int weekPlans = plans.WeekPlans().Count();
  const int yearEntries = plans.YearPlan().Count();
  // Without a year plan, more than one week plan or more than one year entry fails. The count in
  // the text is of week plans only.
  if (!HasYearPlan(model) && (weekPlans > 1 || yearEntries > 1))
    add(StrFormat("%d. Модель не поддерживает годовой план, из-за чего в проекте может быть не более одного "
                  "недельного плана. Сейчас в проекте %d недельных планов.\r\n"
                  "Годовой план может содержать только одну запись.",
                  ++line, weekPlans));
  if (HasYearPlan(model) && yearEntries > model.MaxYearplanItemsCount)
    add(StrFormat("%d. В годовом плане %d элементов, что превышает максимально допустимое для данной модели "
                  "количество (%d элементов).",
                  ++line, yearEntries, model.MaxYearplanItemsCount));
  const int call1 = CallPhases(project, 1), call2 = CallPhases(project, 2);
  // With no call inputs, both lists are reported together; with one input, only ТВП2 is. The
  // extended-plan check below can add another line about the same phases.
  if (CallInputs(model) == 0 && (call1 > 0 || call2 > 0))
    add(StrFormat("%d. Модель не поддерживает ТВП. Фазы ТВП1 и ТВП2 должны быть удалены.", ++line));
  if (CallInputs(model) == 1 && call2 > 0)
    add(StrFormat("%d. Модель поддерживает только одно ТВП. Фазы ТВП2 должны быть удалены", ++line));
  if (CallsBannedWithExtendedPlan(project, model))
    add(StrFormat("%d. Модель не поддерживает ТВП совместно с расширенным годовым планом. \r\n"
                  "Все фазы ТВП должны быть удалены.",
                  ++line));
  if (project.HasOption(poSpecialPhases) && !HasSpecialPhases(model))
    add(StrFormat("%d. Модель не поддерживает спецфазы. Флаг должен быть снят, а все спецфазы - удалены.", ++line));
  if (project.HasOption(poCalcTransitions) && !HasCalcTransitions(model))
    add(StrFormat("%d. Модель не поддерживает вычисляемые промтакты. Флаг должен быть снят.", ++line));
  if (project.HasOption(poLampHeating) && !HasLampHeating(model))
    add(StrFormat("%d. Модель не поддерживает функцию подогрева ламп (ШИМ). Флаг \"Все светофоры - ламповые\" "
                  "должен быть снят.",
                  ++line));
  if (extended && !HasExtendedYearPlan(model))
    add(StrFormat("%d. Модель не поддерживает расширенный годовой план. Соответствующий флаг должен быть снят, а все "
                  "рабочие циклы и ссылающиеся на них элементы суточных планов - удалены.",
                  ++line));
  if (project.HasOption(poAdaptive) && !HasAdaptive(model))
    add(StrFormat("%d. Модель не поддерживает адаптивное управление. Соответствующий флаг должен быть снят, а записи "
                  "датчиков - удалены.",
                  ++line));
  if (project.HasOption(poKeepDispatchBit) && !HasKeepDispatchBit(model))
    add(StrFormat("%d. Модель не поддерживает сохранение бита диспетчерского управления. Флаг \"Запоминать бит ДУ\" "
                  "должен быть снят.",
                  ++line));
  if (project.HasOption(poFilterOff) && !HasFilterOff(model))
    add(StrFormat("%d. Модель не поддерживает функцию отключения фильтра АСУДД. Флаг должен быть снят.", ++line));
  // This line's own text already ends the line.
  if (project.HasOption(poAdaptive) && CallInputs(model) == 0 && adaptive.TargetsCall1())
    list += StrFormat("%d. Модель не поддерживает ТВП. Однако для датчиков адаптивного управления в алгоритме вызова "
                      "ТВП или фазы указано ТВП1.\r\n",
                      ++line);
  return list;
}

// The mismatch list is inserted as it is, since it already ends each line with CRLF.
std::string MismatchQuestion(const TZRXModel& model, const std::string& mismatches) {
  return "Параметры контроллера " + model.Description + " не соответствуют текущим данным проекта:\r\n\r\n" +
         mismatches + "\r\nПродолжить и отсечь неподдерживаемые данные автоматически?";
}

std::string FitDoneNotice(const TZRXModel& model) {
  return "Данные проекта были исправлены под модель контроллера " + model.Description +
         ".\r\nВнимательно всё проверьте перед формированием конфигурации!";
}

// Each step works on the project as earlier steps left it, and deletions run from the last index
// down. Year and day plans stop at index 1, so each keeps one entry even with a limit of 0. Cycles
// go down to index 0, so a limit of 0 removes every cycle. Example: a limit of 10 with 14 day-plan
// items deletes indices 13 to 10.
void FitProjectToModel(TProject& project, const TZRXModel& model, IAdaptiveFacts& adaptive, bool exportMode) {
  TPlans& plans = project.Plans();
  TYearPlan& year = plans.YearPlan();
  // 1. One week plan and one year entry; extra week plans alone are enough to start it.
  if (!HasYearPlan(model) && (year.Count() > 1 || plans.WeekPlans().Count() > 1)) {
    // The one remaining year entry is pointed at the first week plan before the other week plans
    // are deleted, so it refers to the plan that stays.
    for (int i = year.Count() - 1; i >= 1; --i) year.DeleteEntry(i);
    if (year.Count() > 0) year.Item(0)->SetWeekPlan(plans.WeekPlans().First());
    for (int i = plans.WeekPlans().Count() - 1; i >= 1; --i) plans.DeleteWeekPlan(i);
  }
  // 2. The year plan within the model's limit.
  if (HasYearPlan(model))
    for (int i = year.Count() - 1; i >= model.MaxYearplanItemsCount && i >= 1; --i) year.DeleteEntry(i);
  // 3. Every day plan within the limit.
  for (TDayPlan* plan : plans.DayPlans())
    for (int i = plan->Count() - 1; i >= model.MaxDayplanItemsCount && i >= 1; --i) plan->DeleteEntry(i);
  // 4. Cycles beyond the limit, with the day-plan entries that run them.
  for (int i = project.WorkCycles().Count() - 1; i >= model.MaxWorkCyclesCount && i >= 0; --i) DeleteCycle(project, i);
  // 5. Absolute times only.
  if (RelativeTimesBanned(project, model)) plans.MakeAllAbsolute();
  // 6. Unsupported options.
  if (!HasSeasonTime(model)) project.SetOption(poSeasonTimeOff, false);
  // Each option is cleared whenever the model lacks the matching flag, whether or not the project
  // had it set.
  if (!HasKeepDispatchBit(model)) project.SetOption(poKeepDispatchBit, false);
  if (!HasFilterOff(model)) project.SetOption(poFilterOff, false);
  if (!HasLampHeating(model)) project.SetOption(poLampHeating, false);
  // ToOrdinaryForm runs only when the extended year plan option is actually set.
  if (!HasExtendedYearPlan(model) && project.HasOption(poExtendedYearPlan)) ToOrdinaryForm(project);
  // Special phases are deleted before their option is cleared.
  if (!HasSpecialPhases(model)) {
    DeleteSpecialPhases(project);
    project.SetOption(poSpecialPhases, false);
  }
  if (!HasCalcTransitions(model)) project.SetOption(poCalcTransitions, false);
  // 7. ТВП.
  const int calls = CallInputs(model);
  // With no inputs both call lists lose their phases; with one input only ТВП2 does.
  if (calls < 2 && CallPhases(project, 2) > 0) DeleteCallPhases(project, 2);
  if (calls < 1 && CallPhases(project, 1) > 0) DeleteCallPhases(project, 1);
  // Evaluated after the option steps, so it sees the options as step 6 left them.
  if (CallsBannedWithExtendedPlan(project, model)) {
    DeleteCallPhases(project, 1);
    DeleteCallPhases(project, 2);
  }
  // 8. Adaptive control.
  if (!HasAdaptive(model) || (exportMode && project.HasOption(poAdaptive) && !adaptive.HasPhaseInUse())) {
    // Adaptive control goes when the model lacks it, or in export mode when the option is set but
    // no detector has a phase in use. The detectors are removed along with it.
    project.SetOption(poAdaptive, false);
    adaptive.RemoveDetectors();
  }
  // If adaptive control is still on but the model has no call inputs, detectors aimed at ТВП1 lose
  // their target instead of being removed.
  if (project.HasOption(poAdaptive) && calls == 0 && adaptive.TargetsCall1()) adaptive.RetargetCalls();
  // 9.
  project.TransitionsChanged();
  project.SetModified();
}

bool ClearUnusedSpecialPhases(TProject& project) {
  // Nothing changes when the option is off or at least one special phase exists.
  if (!project.HasOption(poSpecialPhases) || project.Phases().SpecialPhases().Count() > 0) return false;
  project.SetOption(poSpecialPhases, false);
  project.SetModified();
  return true;
}

}  // namespace zrx
