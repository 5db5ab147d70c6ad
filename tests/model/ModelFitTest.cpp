/*
 * Tests how a project is checked against a controller model and cut down to fit it.
 * ModelMismatches lists numbered texts for what the model cannot hold, and FitProjectToModel
 * removes those parts, so that a second check comes out empty. Each table row starts from a roomy
 * model, takes away one flag or limit and adds the matching project data; FakeAdaptive supplies
 * hand-set adaptive facts and counts the calls that remove or retarget detectors. Further tests
 * cover the question and notice texts, cycles cut together with the day-plan entries that use
 * them, call phases, week plans, options, the adaptive cut, the order of export pre-checks and
 * clearing an unused special-phases option.
 */
#include "model/ModelFit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

// All sixteen low flag bits are set, so RoomyModel supports every feature unless the caller
// removes it.
constexpr uint32_t kAllFlags = 0xFFFF;

// A model that runs everything; rows take away what they test.
TZRXModel RoomyModel(uint32_t withoutFlags = 0, int calls = 2) {
  // calls is the number of ТВП the model offers: 1 gives the one-call case, and 0 gives none, as
  // in the last AdaptiveCut row.
  TZRXModel m = test::MakeModel({}, 3, kAllFlags & ~withoutFlags, "ZRX-T", calls);
  // The limits are high enough that a default project fits, so each row trips only the limit it
  // lowers.
  m.MaxWorkCyclesCount = 240;
  m.MaxDayplanItemsCount = 84;
  m.MaxYearplanItemsCount = 63;
  return m;
}

// Adaptive facts a test sets by hand.
struct FakeAdaptive : IAdaptiveFacts {
  bool detectors = false, phase = false, call1 = false;
  std::string first, second;
  int removed = 0, retargeted = 0;
  bool HasDetectors() const override { return detectors; }
  bool HasPhaseInUse() const override { return phase; }
  std::string FirstWarning() const override { return first; }
  std::string SecondWarning() const override { return second; }
  bool TargetsCall1() const override { return call1; }
  // RemoveDetectors clears every fact, so a recheck finds no detectors; RetargetCalls only stops
  // the detectors from targeting ТВП1.
  void RemoveDetectors() override { ++removed, detectors = phase = call1 = false; }
  void RetargetCalls() override { ++retargeted, call1 = false; }
};

void AddCycles(TProject& p, int n) {
  for (int i = 0; i < n; ++i) NewCycle(p);
}
void AddCallPhase(TProject& p, int call) {
  TPhaseList& list = call == 1 ? p.Phases().Call1Phases() : p.Phases().Call2Phases();
  list.AddPhase(1);
}
int CallPhaseCount(const TProject& p, int call) {
  const TPhaseList& list = call == 1 ? p.Phases().Call1Phases() : p.Phases().Call2Phases();
  return list.Count() - 2;  // without the entry and exit phases
}
TDayPlan& Day(TProject& p, int i = 0) { return *p.Plans().DayPlans()[i]; }

struct MismatchRow {
  const char* name;
  std::function<void(TProject&, TZRXModel&, FakeAdaptive&)> setup;
  std::string expected;
};

// Each expected text numbers its items from 1 and ends each item with CRLF; the row with no setup
// must give an empty string.
const MismatchRow kMismatchRows[] = {
    {"none", [](TProject&, TZRXModel&, FakeAdaptive&) {}, ""},
    {"cycles",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       AddCycles(p, 12);
       m.MaxWorkCyclesCount = 8;
     },
     "1. Модель поддерживает не более 8 рабочих циклов. Сейчас в проекте 12 рабочих циклов.\r\n"},
    {"dayPlanEntries",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // Appending four entries takes the first day plan past the limit of 3, and the text counts
       // the plans that exceed it, here one.
       for (int i = 0; i < 4; ++i) Day(p).InsertAfter(Day(p).Count() - 1);
       m.MaxDayplanItemsCount = 3;
     },
     "1. В 1 рабочих планах число элементов превышает максимально допустимое для данноей модели количество: "
     "в каждом суточном плане может быть не более 3 элементов.\r\n"},
    {"relativeUnsupported",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // Only an entry inserted after the first is made relative, so the text counts one entry.
       Day(p).InsertAfter(0)->SetAbsolute(false);
       m.Flags &= ~mfRelativeDayPlan;
     },
     "1. У 1 элементов суточных планов указано относительное время, которое данная модель не поддерживает.\r\n"},
    {"relativeWithExtendedPlan",
     [](TProject& p, TZRXModel&, FakeAdaptive&) {
       Day(p).InsertAfter(0)->SetAbsolute(false);
       Day(p).InsertAfter(1)->SetAbsolute(false);
       p.SetOption(poExtendedYearPlan, true);
     },
     "1. У 2 элементов суточных планов указано относительное время, которое не поддерживается в расширенном "
     "годовом плане.\r\n"},
    {"weekPlansWithoutYearPlan",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // A new project already holds one week plan, so this makes two. Both rows without a year
       // plan expect the same two-sentence item, with the week-plan count first.
       p.Plans().NewWeekPlan();
       m.Flags &= ~mfYearPlan;
     },
     "1. Модель не поддерживает годовой план, из-за чего в проекте может быть не более одного недельного плана. "
     "Сейчас в проекте 2 недельных планов.\r\nГодовой план может содержать только одну запись.\r\n"},
    {"yearEntriesWithoutYearPlan",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // The year plan starts with one entry, and this insert makes two; that alone gives the item
       // even though there is only one week plan.
       p.Plans().YearPlan().InsertAfter(0);
       m.Flags &= ~mfYearPlan;
     },
     "1. Модель не поддерживает годовой план, из-за чего в проекте может быть не более одного недельного плана. "
     "Сейчас в проекте 1 недельных планов.\r\nГодовой план может содержать только одну запись.\r\n"},
    {"yearEntriesOverLimit",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // Two inserts give three year entries, which is above the limit of 2.
       p.Plans().YearPlan().InsertAfter(0);
       p.Plans().YearPlan().InsertAfter(1);
       m.MaxYearplanItemsCount = 2;
     },
     "1. В годовом плане 3 элементов, что превышает максимально допустимое для данной модели количество "
     "(2 элементов).\r\n"},
    {"noCalls",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       AddCallPhase(p, 1);
       // Clearing Inputs leaves the model with no call, while resize(1) keeps one.
       m.Inputs.clear();
     },
     "1. Модель не поддерживает ТВП. Фазы ТВП1 и ТВП2 должны быть удалены.\r\n"},
    {"oneCall",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       AddCallPhase(p, 1);
       AddCallPhase(p, 2);
       m.Inputs.resize(1);
     },
     "1. Модель поддерживает только одно ТВП. Фазы ТВП2 должны быть удалены\r\n"},
    {"callsWithExtendedPlan",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       AddCallPhase(p, 1);
       p.SetOption(poExtendedYearPlan, true);
       m.Flags &= ~mfCallWithExtendedYearPlan;
     },
     "1. Модель не поддерживает ТВП совместно с расширенным годовым планом. \r\nВсе фазы ТВП должны быть "
     "удалены.\r\n"},
    {"specialPhases",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poSpecialPhases, true);
       m.Flags &= ~mfSpecialPhases;
     },
     "1. Модель не поддерживает спецфазы. Флаг должен быть снят, а все спецфазы - удалены.\r\n"},
    {"calcTransitions",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poCalcTransitions, true);
       m.Flags &= ~mfCalcTransitions;
     },
     "1. Модель не поддерживает вычисляемые промтакты. Флаг должен быть снят.\r\n"},
    {"lampHeating",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poLampHeating, true);
       m.Flags &= ~mfLampHeating;
     },
     "1. Модель не поддерживает функцию подогрева ламп (ШИМ). Флаг \"Все светофоры - ламповые\" должен быть "
     "снят.\r\n"},
    {"extendedYearPlan",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poExtendedYearPlan, true);
       m.Flags &= ~mfExtendedYearPlan;
     },
     "1. Модель не поддерживает расширенный годовой план. Соответствующий флаг должен быть снят, а все рабочие "
     "циклы и ссылающиеся на них элементы суточных планов - удалены.\r\n"},
    {"adaptive",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poAdaptive, true);
       m.Flags &= ~mfAdaptive;
     },
     "1. Модель не поддерживает адаптивное управление. Соответствующий флаг должен быть снят, а записи датчиков "
     "- удалены.\r\n"},
    {"keepDispatchBit",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poKeepDispatchBit, true);
       m.Flags &= ~mfKeepDispatchBit;
     },
     "1. Модель не поддерживает сохранение бита диспетчерского управления. Флаг \"Запоминать бит ДУ\" должен "
     "быть снят.\r\n"},
    {"filterOff",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       p.SetOption(poFilterOff, true);
       m.Flags &= ~mfFilterOff;
     },
     "1. Модель не поддерживает функцию отключения фильтра АСУДД. Флаг должен быть снят.\r\n"},
    {"detectorsOnMissingCall",
     [](TProject& p, TZRXModel& m, FakeAdaptive& a) {
       // Detectors aimed at ТВП1 on a model without calls give their own item even though no call
       // phases exist.
       p.SetOption(poAdaptive, true);
       a.call1 = true;
       m.Inputs.clear();
     },
     "1. Модель не поддерживает ТВП. Однако для датчиков адаптивного управления в алгоритме вызова ТВП или фазы "
     "указано ТВП1.\r\n"},
    {"numberedInOrder",
     [](TProject& p, TZRXModel& m, FakeAdaptive&) {
       // Several mismatches appear in a fixed order numbered 1, 2 and 3: cycles, then lamp
       // heating, then filter off, whatever order the setup uses.
       AddCycles(p, 3);
       m.MaxWorkCyclesCount = 2;
       p.SetOption(poFilterOff, true);
       p.SetOption(poLampHeating, true);
       m.Flags &= ~(mfFilterOff | mfLampHeating);
     },
     "1. Модель поддерживает не более 2 рабочих циклов. Сейчас в проекте 3 рабочих циклов.\r\n"
     "2. Модель не поддерживает функцию подогрева ламп (ШИМ). Флаг \"Все светофоры - ламповые\" должен быть "
     "снят.\r\n"
     "3. Модель не поддерживает функцию отключения фильтра АСУДД. Флаг должен быть снят.\r\n"},
};

class MismatchTable : public ::testing::TestWithParam<MismatchRow> {};

// Each row also checks that the cut leaves nothing for the model to object to.
TEST_P(MismatchTable, ListsExactTextAndTheCutClearsIt) {
  TProject p;
  TZRXModel m = RoomyModel();
  FakeAdaptive a;
  // The setup may change the project, the model and the adaptive facts before the first check.
  GetParam().setup(p, m, a);
  EXPECT_EQ(ModelMismatches(p, m, a), GetParam().expected);
  // The last argument is the export mode, which is off here; AdaptiveCut sets it in the same
  // place.
  FitProjectToModel(p, m, a, false);
  EXPECT_EQ(ModelMismatches(p, m, a), "");
}

// Row names become the test names, so each name must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Rows, MismatchTable, ::testing::ValuesIn(kMismatchRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFit, QuestionAndNoticeTexts) {
  TZRXModel m = RoomyModel();
  m.Description = "ZRX-2.16";
  EXPECT_EQ(MismatchQuestion(m, "1. X\r\n"),
            "Параметры контроллера ZRX-2.16 не соответствуют текущим данным проекта:\r\n\r\n1. X\r\n\r\n"
            "Продолжить и отсечь неподдерживаемые данные автоматически?");
  EXPECT_EQ(FitDoneNotice(m),
            "Данные проекта были исправлены под модель контроллера ZRX-2.16.\r\n"
            "Внимательно всё проверьте перед формированием конфигурации!");
}

// True when every day-plan entry runs either a pseudo cycle or a cycle still in the list.
bool NoDanglingCycle(const TProject& p) {
  for (const TDayPlan* plan : p.Plans().DayPlans())
    for (int i = 0; i < plan->Count(); ++i) {
      const TCycle* c = plan->Item(i)->Cycle();
      if (!p.WorkCycles().IsPseudo(c) && p.WorkCycles().CycleIndex(c) < 0) return false;
    }
  return true;
}

TEST(ModelFit, TwelveCyclesCutToEightWithTheirDayPlanEntries) {
  TProject p;
  AddCycles(p, 12);
  TWorkCycles& cycles = p.WorkCycles();
  TDayPlan& first = Day(p);
  // Trace: the first plan runs cycles 0, 9 and 11. With cycles 8 to 11 cut, the entries for 9 and
  // 11 go and only the entry for 0 stays.
  first.Item(0)->SetCycle(cycles.CycleByIndex(0));
  first.InsertAfter(0)->SetCycle(cycles.CycleByIndex(9));
  first.InsertAfter(1)->SetCycle(cycles.CycleByIndex(11));
  // This plan's only entry runs cut cycle 10; the entry stays, but it is switched to the off
  // cycle.
  TDayPlan& lone = *p.Plans().NewDayPlan();
  lone.Item(0)->SetCycle(cycles.CycleByIndex(10));
  TDayPlan& startsCut = *p.Plans().NewDayPlan();  // its first entry runs a cycle that goes
  startsCut.Item(0)->SetCycle(cycles.CycleByIndex(8));
  // The entry on cycle 2 outlives the cut of cycle 8 and moves to time 0 as the plan's first
  // entry.
  startsCut.InsertAfter(0)->SetCycle(cycles.CycleByIndex(2));
  // Cleared here, so that Modified afterwards proves the fit marked the project as changed.
  p.SetModified(false);

  TZRXModel m = RoomyModel();
  m.MaxWorkCyclesCount = 8;
  FakeAdaptive a;
  FitProjectToModel(p, m, a, false);

  EXPECT_EQ(cycles.Count(), 8);
  ASSERT_EQ(first.Count(), 1);
  EXPECT_EQ(first.Item(0)->Cycle(), cycles.CycleByIndex(0));
  ASSERT_EQ(lone.Count(), 1);
  EXPECT_EQ(lone.Item(0)->Cycle(), cycles.OffCycle());
  ASSERT_EQ(startsCut.Count(), 1);
  EXPECT_EQ(startsCut.Item(0)->Time(), 0);
  EXPECT_EQ(startsCut.Item(0)->Cycle(), cycles.CycleByIndex(2));
  EXPECT_TRUE(NoDanglingCycle(p));
  EXPECT_TRUE(p.Modified());
}

TEST(ModelFit, OneCallModelDropsOnlyTheSecondCallPhases) {
  TProject p;
  AddCallPhase(p, 1);
  AddCallPhase(p, 2);
  AddCallPhase(p, 2);
  // With one call, the call-1 phase stays and both call-2 phases go.
  TZRXModel m = RoomyModel(0, 1);
  FakeAdaptive a;
  EXPECT_EQ(ModelMismatches(p, m, a), "1. Модель поддерживает только одно ТВП. Фазы ТВП2 должны быть удалены\r\n");
  FitProjectToModel(p, m, a, false);
  EXPECT_EQ(CallPhaseCount(p, 1), 1);
  EXPECT_EQ(CallPhaseCount(p, 2), 0);
}

TEST(ModelFit, WeekPlansWithoutYearPlanLeaveTheFirst) {
  TProject p;
  // The first week plan is the one kept, and year entries are pointed back at it.
  TWeekPlan* kept = p.Plans().WeekPlans().First();
  p.Plans().NewWeekPlan();
  p.Plans().NewWeekPlan();
  // The year entry pointing at the third week plan must end up on the kept plan, and the year plan
  // keeps only one entry.
  p.Plans().YearPlan().InsertAfter(0)->SetWeekPlan(p.Plans().WeekPlans()[2]);
  TZRXModel m = RoomyModel(mfYearPlan);
  FakeAdaptive a;
  FitProjectToModel(p, m, a, false);
  ASSERT_EQ(p.Plans().WeekPlans().Count(), 1);
  EXPECT_EQ(p.Plans().WeekPlans().First(), kept);
  ASSERT_EQ(p.Plans().YearPlan().Count(), 1);
  EXPECT_EQ(p.Plans().YearPlan().Item(0)->WeekPlan(), kept);
}

TEST(ModelFit, UnsupportedOptionsAndSpecialPhasesGo) {
  TProject p;
  p.Phases().SpecialPhases().AppendPhase();
  // Each option matches a flag taken from the model, so all are cleared and the special phase is
  // deleted.
  p.SetProjectOptions(poSpecialPhases | poSeasonTimeOff | poCalcTransitions | poKeepDispatchBit);
  TZRXModel m = RoomyModel(mfSpecialPhases | mfSeasonTime | mfCalcTransitions | mfKeepDispatchBit);
  FakeAdaptive a;
  FitProjectToModel(p, m, a, false);
  EXPECT_EQ(p.ProjectOptions(), 0);
  EXPECT_EQ(p.Phases().SpecialPhases().Count(), 0);
}

// Adaptive control goes with its detectors when the model lacks it, or on export when no
// detector is usable; a model without calls retargets detectors that call ТВП1.
TEST(ModelFit, AdaptiveCut) {
  struct Row {
    uint32_t without;
    int calls;
    bool exportMode, phase, call1;
    bool keepsOption;
    int removed, retargeted;
  };
  // Row 1: the model lacks adaptive, so the option goes and detectors are removed once. Row 2:
  // export with no phase in use does the same. Row 3: not exporting keeps the option. Row 4: no
  // calls with detectors on ТВП1 keeps the option and retargets once.
  const Row rows[] = {
      {mfAdaptive, 2, false, true, false, false, 1, 0},
      {0, 2, true, false, false, false, 1, 0},
      {0, 2, false, false, false, true, 0, 0},
      {0, 0, false, true, true, true, 0, 1},
  };
  for (const Row& r : rows) {
    TProject p;
    p.SetOption(poAdaptive, true);
    FakeAdaptive a;
    a.detectors = true;
    a.phase = r.phase;
    a.call1 = r.call1;
    FitProjectToModel(p, RoomyModel(r.without, r.calls), a, r.exportMode);
    EXPECT_EQ(p.HasOption(poAdaptive), r.keepsOption);
    EXPECT_EQ(a.removed, r.removed);
    EXPECT_EQ(a.retargeted, r.retargeted);
  }
}

TEST(ModelFit, ExportPreChecksInOrder) {
  TProject p;  // day plans run nothing but ОС
  p.SetOption(poAdaptive, true);
  TZRXModel kvq = RoomyModel();
  kvq.Family = 9;
  FakeAdaptive a;
  // Only the first failing check is reported: here the day plans run only the off cycle.
  auto steps = ExportPreChecks(p, kvq, a);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].Text, OnlyOffCycleMessage);

  // A real cycle clears the first check, and a DMQ block with MaxBrokenBlocks of 1 then gives a
  // DMQ step whose text comes from CheckFailedBlocks.
  Day(p).Item(0)->SetCycle(NewCycle(p));
  p.DmqSettings().AddBlock();
  p.DmqSettings().MaxBrokenBlocks = 1;
  steps = ExportPreChecks(p, kvq, a);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_TRUE(steps[0].FocusDmq);
  EXPECT_EQ(steps[0].Text, p.DmqSettings().CheckFailedBlocks());

  // With 0 broken blocks allowed, the DMQ check passes, and adaptive with no usable detector gives
  // a question that switches adaptive off.
  p.DmqSettings().MaxBrokenBlocks = 0;
  steps = ExportPreChecks(p, kvq, a);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].StepKind, TPreCheckStep::Question);
  EXPECT_EQ(steps[0].Text, AdaptiveUnusableQuestion);
  EXPECT_TRUE(steps[0].SwitchesOffAdaptive);

  // With detectors and a phase in use, the two warnings from the adaptive facts come as a question
  // and then a refusal, in that order.
  a.detectors = a.phase = true;
  a.first = "first";
  a.second = "second";
  steps = ExportPreChecks(p, kvq, a);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].StepKind, TPreCheckStep::Question);
  EXPECT_EQ(steps[0].Text, "first");
  EXPECT_EQ(steps[1].StepKind, TPreCheckStep::Refusal);
  EXPECT_EQ(steps[1].Text, "second");
}

TEST(ModelFit, UnusedSpecialPhasesOptionCleared) {
  TProject p;
  p.SetOption(poSpecialPhases, true);
  // Returns true when it clears the option because no special phase exists; with one phase present
  // it returns false and keeps the option.
  EXPECT_TRUE(ClearUnusedSpecialPhases(p));
  EXPECT_FALSE(p.HasOption(poSpecialPhases));
  p.SetOption(poSpecialPhases, true);
  p.Phases().SpecialPhases().AppendPhase();
  EXPECT_FALSE(ClearUnusedSpecialPhases(p));
  EXPECT_TRUE(p.HasOption(poSpecialPhases));
}

}  // namespace
}  // namespace zrx
