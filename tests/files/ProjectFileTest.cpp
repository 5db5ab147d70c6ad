/*
 * Tests the project file writer and reader: BuildProjectFile turns a TProject into bytes,
 * LoadProject and LoadProjectFile read bytes back through a catalogue of controller models, and
 * SaveProject writes them to disk. TReference builds one small project through the model API, and
 * Expected describes the same project as a fixture::Project, which fixture::Write lays out from
 * the format description, so the writer's output is compared with an independent layout. Most
 * other tests alter a copy of that fixture to cover older format versions, damaged or cut input,
 * optional sections and texts the file cannot hold. Many finish by saving what was loaded, loading
 * it again and requiring identical bytes. Header fields are read at fixed offsets through U32At.
 */
#include "files/ProjectFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/DmqSection.h"
#include "files/SchemeBlocks.h"
#include "model/Cp1251.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/files/ProjectFixtureWriter.h"

namespace zrx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using F = THeaderField;

// The catalogue is loaded once per test process, from ZRX_BIN_DIR or the current folder when that
// is unset. Load errors are collected and then dropped, so a missing plug-in shows up only when
// Model throws.
const TModelCatalogue& Catalogue() {
  static const TModelCatalogue catalogue = [] {
    const char* bin = std::getenv("ZRX_BIN_DIR");
    std::vector<std::string> errors;
    return LoadModelCatalogue(std::string(bin ? bin : ".") + "/", errors);
  }();
  return catalogue;
}

// Throws rather than returning null, so a test whose model plug-in is absent fails at once with
// the id in the message.
const TZRXModel& Model(int32_t id) {
  const TZRXModel* m = Catalogue().FindByInternalID(id);
  if (!m) throw std::runtime_error("model plug-in missing: " + std::to_string(id));
  return *m;
}

// Only the catalogue is set; tests that need the output-fix question change a copy of this
// context.
TProjectLoadContext Context() {
  TProjectLoadContext c;
  c.Catalogue = &Catalogue();
  return c;
}

// Returns LoadProject's error text, which is empty on success; the report may be null when the
// test does not look at warnings.
std::string Load(TProject& p, const Bytes& file, TProjectLoadReport* report = nullptr) {
  return LoadProject(p, file, Context(), report);
}

uint32_t U32At(const Bytes& b, size_t at) { return ByteReader(b).U32At(at); }

// memcpy reads the 8 bytes at any offset without needing the double to be aligned.
double F64At(const Bytes& b, size_t at) {
  double v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// Names in the file are compared as Windows-1251 bytes, so fixture texts go through the same
// conversion a scheme label is checked against further down.
std::string Win1251(std::string_view s) { return Utf8ToCp1251(s).bytes; }

// A small project built through the model, and the same project laid out by the fixture
// writer from the format description.
struct TReference {
  TProject project;

  // One controller of model 5, two directions bound to outputs 0 to 2 and 3 to 4, two main phases
  // with durations 30 and 20 in one cycle, and a day plan with three items. Every value set here
  // reappears in Expected, in file form.
  TReference() {
    TProject& p = project;
    p.SetProjectName("Тестовый объект");
    p.SetSystemID(7);
    p.SetAllRedDuration(4);
    p.SetProjectOptions(poSeasonTimeOff | poQuickStart | poSmartLights);
    TController* c = p.AddController(Model(5));
    p.AddTrendGroup(0, false);
    p.AddTrendGroup(1, false);
    TTrend* t = p.TrendByIndex(0);
    TTrend* w = p.TrendByIndex(1);
    p.BindOutput(*t, 0, c->Output(0));
    p.BindOutput(*t, 1, c->Output(1));
    p.BindOutput(*t, 2, c->Output(2));
    p.BindOutput(*w, 0, c->Output(3));
    p.BindOutput(*w, 2, c->Output(4));
    t->SetName("Главная");
    t->SetTProm(tpGreenBlink, 6);
    t->SetTProm(tpYellow, 3);
    t->SetTProm(tpRedYellow, 2);
    t->SetAltTProm(tpYellow, 5);
    w->SetTProm(tpGreenBlink, 4);
    t->SetSmartEnabled(true);
    t->SetSmart(2, true);

    TPhaseStg& s = p.Phases();
    TPhase* ph1 = s.MainPhases().First();
    TPhase* ph2 = s.MainPhases().AppendPhase();
    ph1->SetTmin(10);
    ph1->SetState(t, psGreen);
    ph1->SetState(w, psRed);
    ph2->SetTmin(8);
    ph2->SetState(t, psRed);
    ph2->SetState(w, psGreen);
    NewCycle(p)->SetName("Основной");
    const int cycle = 0;
    ph1->SetDuration(cycle, 30);
    ph2->SetDuration(cycle, 20);
    ph2->SetStepFlags(0x2);

    TPlans& plans = p.Plans();
    TDayPlan* day = plans.DayPlans().First();
    day->SetName("Будни");
    // The first item keeps time 0 and takes the yellow-blink cycle, which Expected stores as cycle
    // code 255. The off cycle is stored as 254, and appending with false makes the 23:10 item
    // relative rather than absolute.
    day->Item(0)->SetCycle(p.WorkCycles().YellowBlinkCycle());
    day->Append(6 * 60 + 30, p.WorkCycles().CycleByIndex(0));
    day->Append(23 * 60 + 10, p.WorkCycles().OffCycle(), false);
    plans.YearPlan().Append(YearDate(6, 1), plans.WeekPlans().First());
  }

  static fixture::Project Expected() {
    fixture::Project f;
    f.SystemId = 7;
    f.AllRed = 4;
    f.Name = Win1251("Тестовый объект");
    // 0x0020 is the seasonal time off bit, as the old-version test also notes; the other two bits
    // stand for the other two options set in the constructor.
    f.HeaderOptions = 0x0020 | 0x0004 | 0x0002;
    f.Controllers = {{5, 1}};
    fixture::Direction t{0};
    t.Slots[0] = {0, 0}, t.Slots[1] = {0, 1}, t.Slots[2] = {0, 2};
    fixture::Trend tt;
    // Each trend has 12 slots. A single setting in the model fills more than one slot here: green
    // blink 6 appears twice and red-yellow 2 appears twice.
    tt.TProm = {0, 6, 6, 3, 0, 0, 2, 2, 0, 0, 0, 0};
    tt.AltTProm = {0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    tt.RedControl = 1, tt.GreenControl = 1;
    tt.Name = Win1251("Главная");
    tt.SmartEnabled = 1;
    tt.SmartSlots[2] = 1;
    t.Trends = {tt};
    fixture::Direction w{1};
    w.Slots[0] = {0, 3}, w.Slots[2] = {0, 4};
    fixture::Trend wt;
    wt.TProm = {0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    wt.GreenControl = 1;
    w.Trends = {wt};
    f.Directions = {t, w};
    // Each state entry is a trend index, a zero and a state code. Code 0 reads back as psGreen and
    // code 2 as psRed, and the last field carries the step flags, 0x2 for the second phase.
    fixture::Phase p1{10, 0, {{0, 0, 0}, {1, 0, 2}}, 0};
    fixture::Phase p2{8, 0, {{0, 0, 2}, {1, 0, 0}}, 0x2};
    f.Main = {p1, p2};
    // Inactive call lists: entry (copy of the last main phase) and exit (of the first).
    f.Call1 = {p2, p1};
    f.Call2 = {p2, p1};
    f.PhaseNumbers = {1, 2};
    f.Cycles = {{Win1251("Основной"), {30, 20}}};
    // Times are fractions of a day: 390/1440 for the absolute 06:30 item, and 1 + 1390/1440 for
    // the relative 23:10 item, with 1 added to mark it relative.
    f.DayPlans = {{Win1251("Будни"), {{0.0, 255}, {390 / 1440.0, 0}, {1.0 + 1390 / 1440.0, 254}}}};
    f.WeekPlans = {{Win1251("Новый недельный план"), {{0, 0}}}};
    f.YearPlan = {{36526, 0}, {36526 + 152, 0}};
    f.SmartSignals = true;
    return f;
  }
};

// The comparison runs byte by byte, so a mismatch reports the first offset that differs instead of
// one bulk inequality.
TEST(ProjectFile, WriterLaysOutEverySectionAsTheFormatSays) {
  TReference ref;
  const Bytes built = BuildProjectFile(ref.project);
  const Bytes expected = fixture::Write(TReference::Expected());
  ASSERT_EQ(built.size(), expected.size());
  for (size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i], expected[i]) << "first difference at byte " << i;
}

// The file comes straight from the fixture writer, so this tests the reader alone. Loading must
// also leave the project unmodified.
TEST(ProjectFile, ReaderTakesBackWhatTheFormatSays) {
  TProject p;
  TProjectLoadReport report;
  ASSERT_EQ(Load(p, fixture::Write(TReference::Expected()), &report), "");
  EXPECT_EQ(report.FormatVersion, 15);
  EXPECT_TRUE(report.Warnings.empty());
  EXPECT_EQ(p.ProjectName(), "Тестовый объект");
  EXPECT_EQ(p.SystemID(), 7);
  EXPECT_EQ(p.AllRedDuration(), 4);
  EXPECT_EQ(p.ProjectOptions(), poSeasonTimeOff | poQuickStart | poSmartLights);
  ASSERT_EQ(p.Controllers().Count(), 1);
  ASSERT_EQ(p.TrendCount(), 2);
  const TTrend* t = p.TrendByIndex(0);
  EXPECT_EQ(t->Name(), "Главная");
  EXPECT_EQ(t->Output(2), p.FirstController()->Output(2));
  EXPECT_TRUE(t->RedControl());
  EXPECT_EQ(t->GetTProm(tpYellow), 3);
  EXPECT_EQ(t->GetAltTProm(tpGreenBlink), 5);
  EXPECT_TRUE(t->GetSmart(2));
  const TPhaseStg& s = p.Phases();
  ASSERT_EQ(s.MainPhases().Count(), 2);
  EXPECT_EQ(s.MainPhases()[1]->GetState(p.TrendByIndex(1)), psGreen);
  EXPECT_EQ(s.MainPhases()[0]->Duration(0), 30);
  EXPECT_EQ(s.MainPhases()[1]->StepFlags(), 0x2u);
  const TDayPlan* day = p.Plans().DayPlans().First();
  ASSERT_EQ(day->Count(), 3);
  EXPECT_EQ(day->Item(1)->Time(), 390);
  EXPECT_TRUE(day->Item(1)->IsAbsolute());
  EXPECT_FALSE(day->Item(2)->IsAbsolute());
  EXPECT_EQ(day->Item(2)->Time(), 1390);
  EXPECT_EQ(p.Plans().YearPlan().Item(1)->Date(), YearDate(6, 1));
  EXPECT_FALSE(p.Modified());
}

// A project read back from the writer's bytes must produce the same bytes again, so no field is
// lost or changed on the way through.
TEST(ProjectFile, RoundTripIsByteIdentical) {
  TReference ref;
  const Bytes first = BuildProjectFile(ref.project);
  TProject again;
  ASSERT_EQ(Load(again, first), "");
  EXPECT_EQ(BuildProjectFile(again), first);
}

TEST(ProjectFile, DayPlanTimesAreDayFractionsPlusOneWhenRelative) {
  TReference ref;
  const Bytes b = BuildProjectFile(ref.project);
  // The value at 289 is where the day-plan section starts. The sum skips the plan count, a length
  // byte with 41 name bytes, and the item count, so items lands on the first 9-byte item record.
  const size_t items = U32At(b, 289) + 1 + 41 + 1;  // count, name, item count
  // 06:30 is 390 minutes, and 390/1440 = 0.2708333.
  EXPECT_DOUBLE_EQ(F64At(b, items + 9), 0.2708333333333333);  // 06:30, absolute
  TDayPlanItem* last = ref.project.Plans().DayPlans().First()->Item(2);
  last->SetTime(7 * 60 + 30);
  last->SetAbsolute(false);
  const Bytes r = BuildProjectFile(ref.project);
  // The third record starts 18 bytes further on. 07:30 is 450/1440 = 0.3125, and being relative
  // adds 1, giving 1.3125.
  EXPECT_DOUBLE_EQ(F64At(r, items + 18), 1.3125);  // 07:30, hourly
}

// Main phases take numbers 1 to 12 and then jump to 16; 13 to 15 are the codes used for
// special-phase successors further down.
TEST(ProjectFile, ThirteenMainPhasesAreNumberedOneToTwelveAndSixteen) {
  TProject p;
  p.AddController(Model(8));
  while (p.Phases().MainPhases().Count() < 13) p.Phases().MainPhases().AppendPhase();
  const Bytes b = BuildProjectFile(p);
  // The value at 320 points at a count byte, followed by one number byte for each main phase.
  const size_t at = U32At(b, 320);
  ASSERT_EQ(b[at], 13);
  const Bytes numbers(b.begin() + static_cast<long>(at) + 1, b.begin() + static_cast<long>(at) + 14);
  EXPECT_EQ(numbers, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16}));
  TProject again;
  ASSERT_EQ(Load(again, b), "");
  EXPECT_EQ(again.Phases().MainPhases()[12]->Number(), 16);
}

// The masks at 356 and 360 have one bit per phase number. Indexes 7 and 19 carry numbers 8 and 23,
// so their yellow-blink bits are 8 and 23. Index 12 carries number 16, which sets lamps-off bit
// 16, and the ordinary phase at index 0 sets no bit.
TEST(ProjectFile, PhaseTypesOfHighNumbersSurviveSaveAndLoad) {
  TProject p;
  p.AddController(Model(8));
  p.AddTrendGroup(0);
  TPhaseList& main = p.Phases().MainPhases();
  while (main.Count() < 20) main.AppendPhase();  // numbers 1..12, 16..23
  const struct {
    int index;
    uint8_t type;
  } cases[] = {{7, ptYellowBlink}, {12, ptLampsOff}, {19, ptYellowBlink}, {0, ptOrdinary}};
  for (const auto& c : cases) main[c.index]->SetPhaseType(c.type);
  const Bytes b = BuildProjectFile(p);
  EXPECT_EQ(U32At(b, 356), (1u << 8) | (1u << 23));
  EXPECT_EQ(U32At(b, 360), 1u << 16);
  TProject again;
  ASSERT_EQ(Load(again, b), "");
  for (const auto& c : cases) EXPECT_EQ(again.Phases().MainPhases()[c.index]->PhaseType(), c.type) << c.index;
  // The yellow-blink type also reaches the direction's state in that phase after loading.
  EXPECT_EQ(again.Phases().MainPhases()[7]->GetState(again.TrendByIndex(0)), psYellowBlink);
}

// The header here asks for neither transitions nor special phases, yet loading a special phase
// turns both options on. With PhaseNumbers 1, 2, 3, the special phase gets number 3, and its
// successor field 2 points at main phase 2.
TEST(ProjectFile, SpecialPhasesSwitchUniversalIntervalsOn) {
  fixture::Project f = TReference::Expected();
  f.HeaderOptions = 0x0020;
  fixture::Phase special{5, 2, {{0, 0, 0}, {1, 0, 2}}};
  f.Special = {special};
  f.PhaseNumbers = {1, 2, 3};
  f.SmartSignals = false;
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  EXPECT_TRUE(p.HasOption(poCalcTransitions));
  EXPECT_TRUE(p.HasOption(poSpecialPhases));
  ASSERT_EQ(p.Phases().SpecialPhases().Count(), 1);
  EXPECT_EQ(p.Phases().SpecialPhases()[0]->Number(), 3);
  EXPECT_EQ(p.Phases().SpecialPhases()[0]->NextPhase(), p.Phases().MainPhases()[1]);
}

// Codes 13 to 15 are not phase numbers. Each makes the special phase lead to the all-red start
// phase, yet the code itself must survive a save and a reload.
TEST(ProjectFile, SpecialSuccessorCodesSurviveOpenAndSave) {
  for (const uint8_t code : {uint8_t(13), uint8_t(14), uint8_t(15)}) {
    fixture::Project f = TReference::Expected();
    f.Special = {fixture::Phase{5, code, {{0, 0, 0}, {1, 0, 2}}}};
    f.PhaseNumbers = {1, 2, 3};
    TProject p;
    ASSERT_EQ(Load(p, fixture::Write(f)), "");
    const TPhase* special = p.Phases().SpecialPhases()[0];
    EXPECT_EQ(special->SuccessorCode(), code);
    EXPECT_EQ(special->NextPhase(), p.Phases().AllRedStartPhase()) << "the controller runs the all-red phase";

    TProject again;
    ASSERT_EQ(Load(again, BuildProjectFile(p)), "");
    EXPECT_EQ(again.Phases().SpecialPhases()[0]->SuccessorCode(), code);
  }
}

// The error names the missing model's internalID, and the project is back to its defaults, shown
// by the default name.
TEST(ProjectFile, UnknownModelIsNamed) {
  fixture::Project f = TReference::Expected();
  f.Controllers = {{77, 1}};
  TProject p;
  EXPECT_EQ(Load(p, fixture::Write(f)), "Отсутствует библиотека CML для модели контроллера internalID=77.");
  EXPECT_EQ(p.Controllers().Count(), 0);  // a failed load leaves a clean project
  EXPECT_EQ(p.ProjectName(), "Новый перекресток");
}

// The directions and every phase state are removed, so the two controllers of model 18 are loaded
// with nothing bound to them.
TEST(ProjectFile, CascadeModelsComeBackInCascadeMode) {
  fixture::Project f = TReference::Expected();
  f.Directions.clear();
  for (auto* list : {&f.Main, &f.Call1, &f.Call2})
    for (auto& ph : *list) ph.States.clear();
  f.SmartSignals = false;
  f.Controllers = {{18, 1}, {18, 1}};
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  ASSERT_EQ(p.Controllers().Count(), 2);
  EXPECT_TRUE(p.Controllers()[0]->CascadeMode());
  EXPECT_TRUE(p.Controllers()[1]->CascadeMode());
}

// Old versions, each laid out by the fixture writer the way that version stored things.
struct TOldCase {
  uint8_t version;
  uint32_t headerSize;
};

class OldVersions : public ::testing::TestWithParam<TOldCase> {};

TEST_P(OldVersions, AreReadAndUpgraded) {
  const auto [version, headerSize] = GetParam();
  fixture::Project f = TReference::Expected();
  f.Version = version;
  f.HeaderSize = headerSize;
  f.Name = Win1251("Старый объект");
  f.SmartSignals = false;
  f.HeaderOptions = 0x0020 | 0x0400;  // seasonal time off, lamp heating
  f.Controllers = {{8, 0}};           // no output renumbering for this model
  // Up to version 9 a phase lists only its green trends, so the reader must supply red for any
  // trend that is not named.
  if (version <= 9) {
    // Short state entries name the trends that are green.
    for (auto* list : {&f.Main, &f.Call1, &f.Call2})
      for (auto& ph : *list) {
        std::vector<fixture::StateEntry> green;
        for (const auto& s : ph.States)
          if (s.State == 0) green.push_back(s);
        ph.States = green;
      }
  }
  TProject p;
  TProjectLoadReport report;
  ASSERT_EQ(Load(p, fixture::Write(f), &report), "");
  EXPECT_EQ(report.FormatVersion, version);
  EXPECT_EQ(p.ProjectName(), "Старый объект");
  ASSERT_EQ(p.TrendCount(), 2);
  const TTrend* t = p.TrendByIndex(0);
  EXPECT_EQ(t->GetTProm(tpYellow), 3);
  EXPECT_EQ(t->Name(), version > 14 ? "Главная" : "");
  EXPECT_EQ(t->Output(1), p.FirstController()->Output(1));
  const TPhaseList& main = p.Phases().MainPhases();
  ASSERT_EQ(main.Count(), 2);
  EXPECT_EQ(main[0]->GetState(t), psGreen);
  EXPECT_EQ(main[0]->GetState(p.TrendByIndex(1)), psRed);
  EXPECT_EQ(main[1]->GetState(p.TrendByIndex(1)), psGreen);
  EXPECT_EQ(main[0]->Tmin(), 10);
  // Options exist from header size 101; the lamp byte of the controller always counts.
  EXPECT_EQ(p.HasOption(poSeasonTimeOff), headerSize > 100);
  EXPECT_TRUE(p.HasOption(poLampHeating));
  // The alternative intervals are read only from header sizes above 124, and the step flags only
  // above 128. For example, {11, 125} brings back 5 for the alternative yellow but 0 for the
  // flags.
  EXPECT_EQ(t->GetAltTProm(tpYellow), headerSize > 124 ? 5 : 0);
  EXPECT_EQ(main[1]->StepFlags(), headerSize > 128 ? 0x2u : 0u);
  // Whatever it came from, it is written back in the current version and reads the same.
  const Bytes current = BuildProjectFile(p);
  TProject again;
  ASSERT_EQ(Load(again, current), "");
  EXPECT_EQ(BuildProjectFile(again), current);
}

INSTANTIATE_TEST_SUITE_P(ProjectFile, OldVersions,
                         ::testing::Values(TOldCase{1, 94}, TOldCase{4, 101}, TOldCase{9, 109}, TOldCase{10, 121},
                                           TOldCase{11, 125}, TOldCase{12, 129}, TOldCase{13, 169},
                                           TOldCase{14, 384}));

// With short entries, a direction of kind 2 named in a phase becomes green blinking rather than
// green; one not named in the phase still reads as red.
TEST(ProjectFile, ShortStateEntriesMakeBlinkingKindsBlink) {
  fixture::Project f = TReference::Expected();
  f.Version = 9;
  f.HeaderSize = 169;
  f.SmartSignals = false;
  f.Directions[1].Kind = 2;  // pedestrian with green blinking
  for (auto* list : {&f.Main, &f.Call1, &f.Call2})
    for (auto& ph : *list) std::erase_if(ph.States, [](const fixture::StateEntry& s) { return s.State != 0; });
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  EXPECT_EQ(p.Phases().MainPhases()[1]->GetState(p.TrendByIndex(1)), psGreenBlink);
  EXPECT_EQ(p.Phases().MainPhases()[0]->GetState(p.TrendByIndex(1)), psRed);
}

// The three cases: an answer of yes gives output 3; an answer of no keeps stored output 1; with
// NoAskAboutFix set and no callback, the fix is made without a question. Every fix also leaves
// CheckOutputsWarning as the last warning.
TEST(ProjectFile, OldOutputTableIsFixedWhenTheUserAgrees) {
  fixture::Project f = TReference::Expected();
  f.Version = 5;
  f.HeaderSize = 101;
  f.SmartSignals = false;
  f.Name = Win1251("Ул. Ленина");
  f.Controllers = {{3, 1}};  // ZRX-2.16: stored 1 is today's 3, stored 2 is 6
  const Bytes file = fixture::Write(f);
  struct Case {
    bool noAsk;
    std::optional<bool> answer;
    int expectedOutput;
    bool asked;
  } cases[] = {{false, true, 3, true}, {false, false, 1, true}, {true, std::nullopt, 3, false}};
  for (const auto& c : cases) {
    TProjectLoadContext context = Context();
    context.NoAskAboutFix = c.noAsk;
    std::string question;
    // The callback is installed only when the case has an answer, so in the third case no question
    // can be asked.
    if (c.answer) context.AskFixOutputs = [&](const std::string& q) {
      question = q;
      return *c.answer;
    };
    TProject p;
    TProjectLoadReport report;
    ASSERT_EQ(LoadProject(p, file, context, &report), "");
    EXPECT_EQ(question, c.asked ? "Проект «Ул. Ленина» создан в старой версии конфигуратора.\r\n"
                                  "Исправить таблицу выходов?"
                                : "");
    const TControllerOutput* yellow = p.TrendByIndex(0)->Output(1);
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->Index(), c.expectedOutput);
    const bool fixed = c.expectedOutput == 3;
    EXPECT_EQ(report.OutputsFixed, fixed);
    EXPECT_EQ(!report.Warnings.empty() && report.Warnings.back() == CheckOutputsWarning, fixed);
  }
}

// Option bit 0x0800 with a programs section gives explicit cycles. Each program has an offset and
// items made of a duration and a phase number, so {40, 2} becomes main phase 2 for 40.
TEST(ProjectFile, ExtendedCyclesAreCheckedAgainstCyclesAndPhases) {
  fixture::Project f = TReference::Expected();
  f.SmartSignals = false;
  f.HeaderOptions |= 0x0800;
  f.Controllers = {{8, 1}};
  f.Cycles = {{Win1251("Резервный цикл"), {10, 8}}, {Win1251("Утро"), {30, 20}}};
  f.Programs = std::vector<fixture::Program>{{0, {{10, 1}, {8, 2}}}, {-5, {{40, 2}, {25, 1}, {12, 2}}}};
  {
    TProject p;
    ASSERT_EQ(Load(p, fixture::Write(f)), "");
    ASSERT_EQ(p.WorkCycles().Count(), 2);
    const TProgram* morning = p.WorkCycles().CycleByIndex(1);
    EXPECT_EQ(morning->Offset(), -5);
    ASSERT_EQ(morning->Count(), 3);
    EXPECT_EQ(morning->Item(0)->Phase(), p.Phases().MainPhases()[1]);
    EXPECT_EQ(morning->Item(0)->Duration(), 40);
    const Bytes again = BuildProjectFile(p);
    TProject q;
    ASSERT_EQ(Load(q, again), "");
    EXPECT_EQ(BuildProjectFile(q), again);
  }
  {
    fixture::Project g = f;
    // One program fewer than there are cycles refuses the load.
    g.Programs->pop_back();
    TProject p;
    EXPECT_EQ(Load(p, fixture::Write(g)), "Число программ не равно числу циклов");
  }
  {
    fixture::Project g = f;
    (*g.Programs)[1].Items[2].PhaseNumber = 9;
    TProject p;
    EXPECT_EQ(Load(p, fixture::Write(g)), "Фаза №9 не найдена для программы 1.");
  }
  {
    // Before version 9 a reserve cycle is always put in front.
    fixture::Project g = f;
    // Version 8 gets a reserve cycle in front of the two stored ones, so three cycles come back,
    // with the stored "Утро" last.
    g.Version = 8;
    g.HeaderSize = 169;
    TProject p;
    ASSERT_EQ(Load(p, fixture::Write(g)), "");
    ASSERT_EQ(p.WorkCycles().Count(), 3);
    EXPECT_EQ(p.WorkCycles().CycleByIndex(0)->Name(), "Резервный цикл");
    EXPECT_EQ(p.WorkCycles().CycleByIndex(2)->Name(), "Утро");
  }
}

// Spaces at either end are dropped, a single line break between words becomes a space, and a blank
// line becomes one CR: "  Утро \r\n  пик\r\n\r\nчас  " comes back as "Утро пик\rчас".
TEST(ProjectFile, CycleNamesAreTidied) {
  fixture::Project f = TReference::Expected();
  f.SmartSignals = false;
  f.Cycles[0].Name = Win1251("  Утро \r\n  пик\r\n\r\nчас  ");
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  EXPECT_EQ(p.WorkCycles().CycleByIndex(0)->Name(), "Утро пик\rчас");
}

// A call list comes back with an entry phase before the added phases and an exit phase after them,
// so one added phase reads as 3 and two as 4.
TEST(ProjectFile, CallListsAndTheirDirectionsComeBack) {
  TReference ref;
  TProject& p = ref.project;
  p.SetOption(poQuickCall, true);
  TPhaseStg& s = p.Phases();
  s.Call1Phases().SetCallEnabled(true);
  s.Call1Phases().AddPhase(1)->SetTmin(7);
  s.Call2Phases().SetCallEnabled(true);
  s.Call2Phases().AddPhase(1);
  s.Call2Phases().AddPhase(2);
  const Bytes b = BuildProjectFile(p);
  EXPECT_EQ(U32At(b, 328), 2u);  // the first call direction follows the two others
  EXPECT_EQ(U32At(b, 332), 3u);
  TProject q;
  ASSERT_EQ(Load(q, b), "");
  EXPECT_EQ(q.Phases().Call1Phases().Call(), q.TrendGroups()[2]);
  EXPECT_EQ(q.Phases().Call2Phases().Call(), q.TrendGroups()[3]);
  ASSERT_EQ(q.Phases().Call1Phases().Count(), 3);
  EXPECT_EQ(q.Phases().Call1Phases()[1]->Tmin(), 7);
  EXPECT_EQ(q.Phases().Call1Phases()[0]->PhaseType(), ptAllRedEntry);
  EXPECT_EQ(q.Phases().Call2Phases().Count(), 4);
  EXPECT_EQ(BuildProjectFile(q), b);
}

TEST(ProjectFile, StepFlagsOfAListOfAnotherLengthAreIgnored) {
  fixture::Project f = TReference::Expected();
  f.SmartSignals = false;
  Bytes file = fixture::Write(f);
  // The last two bytes are the checksum, which WithCrc recomputes once the count byte is changed.
  file.resize(file.size() - 2);
  const size_t at = U32At(file, 340);
  ASSERT_EQ(file[at], 2);
  file[at] = 1;  // one flag word less than there are main phases
  TProject p;
  ASSERT_EQ(Load(p, fixture::WithCrc(file)), "");
  // The whole flag list is ignored, not just its missing word, so the second phase loses its 0x2.
  EXPECT_EQ(p.Phases().MainPhases()[1]->StepFlags(), 0u);
}

// The reference's two trends: a trajectory and a label on the first, a pictogram on the
// second, then the step flags that end the block.
Bytes HandSchemeBlock() {
  return {2, 0, 0, 0,  0, 0, 0, 0,  2, 0, 0, 0,
          100, 0, 3, 2, 0, 0, 0,  10, 0, 0, 0, 140, 0, 0, 0, 0, 0,  10, 0, 0, 0, 10, 0, 0, 0, 20, 0,  1,
          200, 0, 30, 0, 0, 0, 40, 0, 0, 0, 2, 0xCD, '1',
          1, 0, 0, 0,  1, 0, 0, 0,
          44, 1, 5, 0, 0, 0, 6, 0, 0, 0, 37, 0, 0, 0, 38, 0, 0, 0, 2, 0, 0, 0, 1, 0x00, 0x00, 0xB4, 0x42};
}

// The background kind is recognised from the leading bytes. A kind that is not recognised is still
// kept and written back, so every case must rebuild to the same file.
TEST(ProjectFile, SchemeBlocksRoundTripByteForByte) {
  fixture::Project f = TReference::Expected();
  f.SchemeObjects = HandSchemeBlock();
  // An Exif JPEG and a PNG are shown; bytes nobody recognises are still written back.
  const std::vector<Bytes> backgrounds{{0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD9},
                                       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0},
                                       {'R', 'I', 'F', 'F', 1, 2, 3}};
  const TSchemeBackgroundKind kinds[] = {TSchemeBackgroundKind::Jpeg, TSchemeBackgroundKind::Png,
                                         TSchemeBackgroundKind::Unknown};
  for (size_t k = 0; k < backgrounds.size(); ++k) {
    SCOPED_TRACE(k);
    f.SchemeBackground = backgrounds[k];
    const Bytes file = fixture::Write(f);
    TProject p;
    ASSERT_EQ(Load(p, file), "");
    EXPECT_EQ(p.Scheme().Background().Kind, kinds[k]);
    ASSERT_EQ(p.Scheme().TotalCount(), 3);
    // Objects are addressed by trend group and position: group 0 holds the arrow and group 1 the
    // image.
    const auto* arrow = dynamic_cast<const TqzArrow*>(p.Scheme().Object(0, 0));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->Points.Points[1], (TqzArrowPoint{10, 10, 20}));
    const auto* image = dynamic_cast<const TqzImage*>(p.Scheme().Object(1, 0));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Angle, 90.0f);
    EXPECT_EQ(BuildProjectFile(p), file);
  }
}

TEST(ProjectFile, SchemeObjectsEndWhereTheNextSectionStarts) {
  fixture::Project f = TReference::Expected();
  // The label claims 9 text bytes; the block holds 2 before the step flags begin.
  f.SchemeObjects = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 200, 0, 1, 0, 0, 0, 2, 0, 0, 0, 9, 'a', 'b'};
  TProject p;
  EXPECT_EQ(Load(p, fixture::Write(f)), "Данные повреждены - объекты схемы выходят за границу своего блока.");
  EXPECT_EQ(p.TrendCount(), 0);

  // Object code 150 is not a known kind, so loading stops with that text.
  f.SchemeObjects = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 150, 0};
  EXPECT_EQ(Load(p, fixture::Write(f)), "Unknown Scheme Object");

  // A refused trajectory is skipped whole and named in a warning.
  Bytes skipped{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 100, 0, 3, 77, 0, 0, 0};
  // The trajectory's 77 points take 77 * 10 + 1 bytes; the reader skips exactly that much and
  // still finds the label that follows.
  skipped.resize(skipped.size() + 77 * 10 + 1, 0);
  for (uint8_t byte : Bytes{200, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 'a'}) skipped.push_back(byte);
  f.SchemeObjects = skipped;
  TProjectLoadReport report;
  ASSERT_EQ(Load(p, fixture::Write(f), &report), "");
  ASSERT_EQ(p.Scheme().TotalCount(), 1);
  EXPECT_TRUE(dynamic_cast<const TqzTrendLabel*>(p.Scheme().Object(0, 0)));
  ASSERT_EQ(report.Warnings.size(), 1u);
  EXPECT_NE(report.Warnings[0].find("77"), std::string::npos);
}

// Adds a LED-light direction, a scheme label, a detector and a GIF background, and then checks
// their blocks at the offsets the header gives.
TEST(ProjectFile, EditorBlocksAreCarriedThrough) {
  TReference ref;
  TProject& p = ref.project;
  p.SetOption(poLedLight, true);
  p.AddTrendGroup(12, false);
  p.Scheme().SetBackground(MakeSchemeBackground({'G', 'I', 'F', '8', '9', 'a', 1, 2, 3}));
  // The reference's two trends and the LED-light direction's one; the label on the last.
  ASSERT_EQ(p.Scheme().GroupCount(), 3);
  auto* label = p.Scheme().Add<TqzTrendLabel>(2);
  label->Top = 20;
  label->Text = "A";
  const Bytes objectsBlock{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                           2, 0, 0, 0, 1, 0, 0, 0, 200, 0, 10, 0, 0, 0, 20, 0, 0, 0, 1, 'A'};
  // Detector 5 of the call algorithm on phase 3, weight 100, comment "xy"; parameters at defaults.
  TPhase* third = p.Phases().MainPhases().AppendPhase();
  ASSERT_EQ(third->Number(), 3);
  TDetector detector;
  detector.Algorithm = 2;
  detector.Number = 5;
  detector.Target = TDetectorTarget::Of(third);
  detector.Comment = "xy";
  p.Adaptive().Append(detector);
  const Bytes detectorRecord{13, 0, 2, 4, 0, 0, 0, 3, 100, 2, 0, 'x', 'y'};
  const Bytes parameterRecords{4, 0, 0, 4, 4, 0, 1, 4, 4, 0, 2, 0, 4, 0, 3, 4, 4, 0, 4, 0};
  ASSERT_EQ(p.LedLight().Count(), 1);
  p.LedLight()[0].AllPhases = p.LedLight()[0].InCall1 = p.LedLight()[0].InCall2 = true;
  const Bytes b = BuildProjectFile(p);

  EXPECT_EQ(U32At(b, 301), 9u);
  const size_t adaptiveAt = U32At(b, 368);
  ASSERT_GT(adaptiveAt, 0u);
  EXPECT_EQ(b[adaptiveAt], 16);
  // The record positions inside the adaptive block are file offsets: the detector record starts 16
  // bytes in, and the parameters start 13 bytes later, after the detector record's 13 bytes.
  EXPECT_EQ(U32At(b, adaptiveAt + 8), adaptiveAt + 16);       // positions are absolute
  EXPECT_EQ(U32At(b, adaptiveAt + 12), adaptiveAt + 16 + 13);
  const auto at = [&](size_t from, size_t n) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
  };
  EXPECT_EQ(at(adaptiveAt + 16, detectorRecord.size()), detectorRecord);
  EXPECT_EQ(at(adaptiveAt + 16 + 13, parameterRecords.size()), parameterRecords);
  const size_t ledAt = U32At(b, 372);
  EXPECT_EQ(at(ledAt, 4), (Bytes{1, 0, 1, 1}));
  EXPECT_EQ(at(U32At(b, 309), objectsBlock.size()), objectsBlock);

  TProject q;
  ASSERT_EQ(Load(q, b), "");
  EXPECT_TRUE(q.Scheme().SameContent(p.Scheme()));
  EXPECT_EQ(q.Scheme().Background().Kind, TSchemeBackgroundKind::Gif);
  ASSERT_EQ(q.LedLight().Count(), 1);
  EXPECT_EQ(q.LedLight()[0].Direction, q.TrendGroups().Last());
  // The three flags set above come back as 0xD, which has three bits set.
  EXPECT_EQ(q.LedLight()[0].SwitchWord(), 0xDu);
  ASSERT_EQ(q.Adaptive().Count(), 1);
  EXPECT_EQ(q.Adaptive().Detector(0)->Target.Phase, q.Phases().PhaseByNumber(3));
  EXPECT_EQ(BuildProjectFile(q), b);

  // The same blocks further along in a bigger file keep their content; a new direction
  // renames the label after its trend.
  q.AddTrendGroup(0);
  TProject r;
  ASSERT_EQ(Load(r, BuildProjectFile(q)), "");
  EXPECT_EQ(r.Scheme().Background(), p.Scheme().Background());
  ASSERT_EQ(r.Scheme().GroupCount(), q.TrendCount());
  ASSERT_EQ(r.Scheme().ObjectCount(2), 1);
  const auto* read = dynamic_cast<const TqzTrendLabel*>(r.Scheme().Object(2, 0));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Top, 20);
  EXPECT_EQ(read->Text, Utf8ToCp1251(r.TrendName(*r.TrendByIndex(2))).bytes);
  EXPECT_EQ(r.Adaptive().Detector(0)->Comment, "xy");
}

// Without its option, the smart-signals offset at 376 is -1, and so is the LED-light offset at 372
// here. The switches set before the save come back off, since the LED-light entry is rebuilt with
// its direction.
TEST(ProjectFile, LedLightAndSmartSignalsNeedTheirOptions) {
  TReference ref;
  TProject& p = ref.project;
  p.AddTrendGroup(12, false);
  for (int i = 0; i < 4; ++i) p.LedLight()[0].Switch(i) = true;
  p.SetOption(poSmartLights, false);
  const Bytes b = BuildProjectFile(p);
  EXPECT_EQ(static_cast<int32_t>(U32At(b, 372)), -1);
  EXPECT_EQ(static_cast<int32_t>(U32At(b, 376)), -1);
  TProject q;
  ASSERT_EQ(Load(q, b), "");
  ASSERT_EQ(q.LedLight().Count(), 1);  // made with its direction, every switch off
  EXPECT_EQ(q.LedLight()[0].SwitchWord(), 0u);
  EXPECT_FALSE(q.TrendByIndex(0)->SmartEnabled());
}

// For model 16 the DMQ settings get a section whose offset at 352 is not zero. The block's output
// binding, its dimmed flag and the city must come back and rebuild byte for byte.
TEST(ProjectFile, DmqSettingsOfKvqControllersTravelWithTheProject) {
  TProject p;
  TController* c = p.AddController(Model(16));
  p.AddTrendGroup(0);
  TDMQSettings& dmq = p.DmqSettings();
  dmq.SetBlockSize(12);
  dmq.TimeZoneOffset = 180;
  dmq.SetCity("Казань");
  dmq.Horizon = -6;
  dmq.AddBlock().SetOutput(0, c->Output(5));
  dmq.Block(0).SetDimmed(0, 1);
  const Bytes b = BuildProjectFile(p);
  EXPECT_GT(U32At(b, 352), 0u);
  TProject q;
  ASSERT_EQ(Load(q, b), "");
  ASSERT_EQ(q.DmqSettings().BlockCount(), 1);
  EXPECT_EQ(q.DmqSettings().Block(0).Output(0), q.FirstController()->Output(5));
  EXPECT_TRUE(q.DmqSettings().Block(0).IsDimmed(0));
  EXPECT_EQ(q.DmqSettings().City(), "Казань");
  EXPECT_EQ(BuildProjectFile(q), b);
}

// A text the file cannot hold as typed is refused with its field named, never saved with «?»
// for a character or with its tail cut off; what fits its field comes back unchanged.
TEST(ProjectFile, TextsAreSavedWholeOrRefusedWithTheirFieldNamed) {
  // Decides what a 42-character text does to each field: the project name and the DMQ city take it
  // whole, cycle and plan names are refused, and a direction's name is shortened by the model
  // first.
  enum class Long { Kept, Refused, CutByModel };  // what happens to 42 characters
  struct Field {
    const char* what;
    Long long42;
    void (*set)(TProject&, const std::string&);
    std::string (*get)(const TProject&);
  };
  // The model keeps at most 41 characters of a direction's name (its editor takes no more),
  // so of the 41-character fields only the names of cycles and plans can reach the file longer.
  const Field fields[] = {
      {"название объекта", Long::Kept, [](TProject& p, const std::string& t) { p.SetProjectName(t); },
       [](const TProject& p) { return p.ProjectName(); }},
      {"название направления №1", Long::CutByModel,
       [](TProject& p, const std::string& t) { p.TrendByIndex(0)->SetName(t); },
       [](const TProject& p) { return p.TrendByIndex(0)->Name(); }},
      {"название цикла №1", Long::Refused,
       [](TProject& p, const std::string& t) { p.WorkCycles().CycleByIndex(0)->SetName(t); },
       [](const TProject& p) { return p.WorkCycles().CycleByIndex(0)->Name(); }},
      {"название суточного плана №1", Long::Refused,
       [](TProject& p, const std::string& t) { p.Plans().DayPlans().First()->SetName(t); },
       [](const TProject& p) { return p.Plans().DayPlans().First()->Name(); }},
      {"название недельного плана №1", Long::Refused,
       [](TProject& p, const std::string& t) { p.Plans().WeekPlans().First()->SetName(t); },
       [](const TProject& p) { return p.Plans().WeekPlans().First()->Name(); }},
      {"город в настройках DMQ", Long::Kept, [](TProject& p, const std::string& t) { p.DmqSettings().SetCity(t); },
       [](const TProject& p) { return p.DmqSettings().City(); }},
  };
  // 42 repeats of one letter make the text one character longer than the 41-character fields.
  std::string long42;
  for (int i = 0; i < 42; ++i) long42 += "ж";
  // The first three contain characters that Windows-1251 lacks (Kazakh letters, an arrow, a
  // combining accent), so every field must refuse them.
  const std::string texts[] = {"Ақтөбе", "Север → юг", "Е\u0301лки", long42};
  for (const Field& f : fields) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(f.what) + ": " + text);
      // The model has already shortened a direction's name, so the 42-character text would not
      // reach the file as typed and is skipped for that field.
      if (text == long42 && f.long42 == Long::CutByModel) continue;
      TProject p;
      p.AddController(Model(16));
      p.AddTrendGroup(0);
      NewCycle(p);
      f.set(p, text);
      // Any text the encoding cannot hold, and a long text in a field that refuses it, must throw
      // with the field and the text quoted. Every other text must come back unchanged.
      if (text != long42 || f.long42 == Long::Refused) {
        try {
          BuildProjectFile(p);
          ADD_FAILURE() << "saved";
        } catch (const EProjectSaveError& e) {
          EXPECT_NE(std::string(e.what()).find(std::string(f.what) + " «" + text + "»"), std::string::npos)
              << e.what();
        }
      } else {
        TProject q;
        ASSERT_EQ(Load(q, BuildProjectFile(p)), "");
        EXPECT_EQ(f.get(q), text);
      }
    }
  }
}

// Whatever stops a load, the caller is left with a clean project, not the one it held before.
TEST(ProjectFile, EveryFailedLoadLeavesACleanProject) {
  // Every load here starts from a full project held in a TReference and must leave one that builds
  // the same bytes as a fresh TProject.
  TReference ref;
  const Bytes good = BuildProjectFile(ref.project);
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes badCrc = good, badSignature = good, newer = good;
  // Flipping a bit at byte 20 breaks only the checksum. For the signature and version cases,
  // WithCrc recomputes the sum over the body without its old two bytes, so only the byte at 4 or 7
  // is wrong. Version 16 is newer than the 15 this reader reports.
  badCrc[20] ^= 1;
  badSignature[4] = 'Q';
  newer[7] = 16;
  const Case cases[] = {
      {"check sum", badCrc},
      {"signature", fixture::WithCrc(Bytes(badSignature.begin(), badSignature.end() - 2))},
      {"newer version", fixture::WithCrc(Bytes(newer.begin(), newer.end() - 2))},
  };
  TProject fresh;
  const Bytes clean = BuildProjectFile(fresh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TReference held;
    EXPECT_NE(Load(held.project, c.file), "");
    EXPECT_EQ(BuildProjectFile(held.project), clean);
  }
  TReference held;
  EXPECT_NE(LoadProjectFile(held.project, "/nonexistent/x.zrx", Context()), "");
  EXPECT_EQ(BuildProjectFile(held.project), clean);
}

// Every cut at a multiple of 7 bytes, from an empty file on, gets a fresh checksum and must still
// be refused with a text, leaving no controllers. The BMP background adds a section near the end
// for the cuts to land in.
TEST(ProjectFile, TruncatedOrCutFilesGiveATextAndACleanProject) {
  TReference ref;
  ref.project.Scheme().SetBackground(MakeSchemeBackground({'B', 'M', 1, 2}));
  Bytes body = BuildProjectFile(ref.project);
  body.resize(body.size() - 2);
  for (size_t cut = 0; cut < body.size(); cut += 7) {
    const Bytes file = fixture::WithCrc(Bytes(body.begin(), body.begin() + static_cast<long>(cut)));
    TProject p;
    p.SetProjectName("прежний");
    const std::string error = Load(p, file);
    EXPECT_FALSE(error.empty()) << cut;
    EXPECT_EQ(p.Controllers().Count(), 0) << cut;
  }
}

TEST(ProjectFile, OffsetsPointingOutsideTheFileAreRefused) {
  TReference ref;
  Bytes body = BuildProjectFile(ref.project);
  body.resize(body.size() - 2);
  for (size_t field : {265, 269, 277, 285, 289, 297, 340}) {
    // 0xFFFFFFF0 is too large to add a size to without wrapping around 32 bits, and size + 1
    // points just past the body. Both must be refused as damaged data.
    for (uint32_t bad : {0xFFFFFFF0u, static_cast<uint32_t>(body.size() + 1)}) {
      Bytes b = body;
      for (int i = 0; i < 4; ++i) b[field + i] = static_cast<uint8_t>(bad >> (8 * i));
      TProject p;
      EXPECT_EQ(Load(p, fixture::WithCrc(b)).rfind("Данные повреждены - ", 0), 0u) << field;
    }
  }
}

// Each spoil is a value outside what its section allows: state 6, cycle 3 of one cycle, a day time
// earlier than the one before it, day plan 4 of one, date 40000 and direction kind 14.
TEST(ProjectFile, BadReferencesInsideSectionsAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(fixture::Project&);
  } cases[] = {
      {"state", [](fixture::Project& f) { f.Main[0].States[0].State = 6; }},
      {"cycle", [](fixture::Project& f) { f.DayPlans[0].Items[1].Cycle = 3; }},
      {"time order", [](fixture::Project& f) { f.DayPlans[0].Items[2].Value = 0.1; }},
      {"day plan", [](fixture::Project& f) { f.WeekPlans[0].Items[0][1] = 4; }},
      {"date", [](fixture::Project& f) { f.YearPlan[1].Date = 40000; }},
      {"kind", [](fixture::Project& f) { f.Directions[0].Kind = 14; }},
  };
  for (const auto& c : cases) {
    fixture::Project f = TReference::Expected();
    c.spoil(f);
    TProject p;
    const std::string error = Load(p, fixture::Write(f));
    EXPECT_EQ(error.rfind("Данные повреждены - ", 0), 0u) << c.what << ": " << error;
  }
}

// The added direction has no outputs, so neither red nor green monitoring is turned on, and the
// file it produces must rebuild byte for byte.
TEST(ProjectFile, TrendsWithoutARecordMonitorOnlyWhatTheirOutputsAllow) {
  fixture::Project f = TReference::Expected();
  f.SmartSignals = false;
  fixture::Direction bare{0};  // a transport direction without outputs and without records
  f.Directions.push_back(bare);
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  const TTrend* t = p.TrendByIndex(2);
  EXPECT_FALSE(t->RedControl());
  EXPECT_FALSE(t->GreenControl());
  const Bytes first = BuildProjectFile(p);
  TProject q;
  ASSERT_EQ(Load(q, first), "");
  EXPECT_EQ(BuildProjectFile(q), first);
}

// Version 9 with a 109-byte header has no call directions. A kind 8 direction, when present, takes
// the list, so the inner phase stays and the list is active; without one, the inner phase goes,
// the list stays inactive and the warning is given.
TEST(ProjectFile, CallPhasesWithoutACallDirectionAreDroppedWithAWord) {
  // Before version 10 the header has no call directions: a ТВП direction of the project is
  // attached to the list; without one the phases cannot be kept.
  for (bool withCall : {false, true}) {
    fixture::Project f = TReference::Expected();
    f.Version = 9;
    f.HeaderSize = 109;
    f.SmartSignals = false;
    const fixture::Phase inner{6, 0, {{0, 0, 2}, {1, 0, 0}}};
    f.Call1 = {f.Call1[0], inner, f.Call1[1]};
    f.Call1Direction = 0;  // makes the writer store the inner phase; the field is past the header
    if (withCall) {
      fixture::Direction call{8};
      call.Trends = {fixture::Trend{}};
      f.Directions.push_back(call);
    }
    f.PhaseNumbers = {1, 2, 3};
    TProject p;
    TProjectLoadReport report;
    ASSERT_EQ(Load(p, fixture::Write(f), &report), "") << withCall;
    const TPhaseList& call1 = p.Phases().Call1Phases();
    EXPECT_EQ(call1.Count(), withCall ? 3 : 2);
    EXPECT_EQ(call1.Active(), withCall);
    const bool warned = std::find(report.Warnings.begin(), report.Warnings.end(),
                                  "Фазы ТВП1 удалены: в проекте нет вызывного направления для них.") !=
                        report.Warnings.end();
    EXPECT_EQ(warned, !withCall);
    const Bytes first = BuildProjectFile(p);
    TProject q;
    ASSERT_EQ(Load(q, first), "");
    EXPECT_EQ(BuildProjectFile(q), first);
  }
}

// Version 13 with a 137-byte header has option 0x0800 but no programs section. The single cycle
// turns into a reserve cycle plus an explicit cycle whose items take the durations 30 and 20.
TEST(ProjectFile, ExtendedOptionWithoutItsSectionTurnsTheCyclesIntoExplicitOnes) {
  fixture::Project f = TReference::Expected();
  f.Version = 13;
  f.HeaderSize = 137;  // the header ends before the extended cycles' offset
  f.SmartSignals = false;
  f.HeaderOptions |= 0x0800;
  TProject p;
  ASSERT_EQ(Load(p, fixture::Write(f)), "");
  ASSERT_EQ(p.WorkCycles().Count(), 2);
  EXPECT_EQ(p.WorkCycles().CycleByIndex(0)->Name(), "Резервный цикл");
  EXPECT_TRUE(ReserveIsValid(p));
  const TProgram* main = p.WorkCycles().CycleByIndex(1);
  ASSERT_EQ(main->Count(), 2);
  EXPECT_EQ(main->Item(0)->Duration(), 30);
  EXPECT_EQ(main->Item(1)->Duration(), 20);
  const Bytes first = BuildProjectFile(p);
  TProject q;
  ASSERT_EQ(Load(q, first), "");
  EXPECT_EQ(BuildProjectFile(q), first);
}

// A call phase in an explicit cycle saves only while the call list is enabled; with the call off,
// the same cycle refers to a phase the file has no place for.
TEST(ProjectFile, ACycleRunningAPhaseTheFileCannotHoldIsRefused) {
  TReference ref;
  TProject& p = ref.project;
  TPhaseList& call1 = p.Phases().Call1Phases();
  call1.SetCallEnabled(true);
  TPhase* callPhase = call1.AddPhase(1);
  ToExtendedForm(p);
  AddItem(*p.WorkCycles().CycleByIndex(1), callPhase);
  EXPECT_NO_THROW(BuildProjectFile(p));
  call1.SetCallEnabled(false);  // the phases stay, but the file keeps none without a call
  EXPECT_THROW(BuildProjectFile(p), EProjectSaveError);
}

TEST(ProjectFile, ExplicitCyclesNeedPhaseNumbersThatTellPhasesApart) {
  TProject p;
  p.AddController(Model(8));
  TPhaseList& main = p.Phases().MainPhases();
  while (main.Count() < 28) main.AppendPhase();
  NewCycle(p);
  ToExtendedForm(p);
  EXPECT_NO_THROW(BuildProjectFile(p));
  main.AppendPhase();  // the 29th phase shares number 32 with none yet
  main.AppendPhase();  // the 30th does: the reserve cycle could not be read back
  // Converting back and forth rebuilds the cycles, so the reserve cycle now covers both new phases
  // and their shared number shows.
  ToOrdinaryForm(p);
  ToExtendedForm(p);
  EXPECT_EQ(main[28]->Number(), main[29]->Number());
  EXPECT_THROW(BuildProjectFile(p), EProjectSaveError);
}

// Each run works in a temporary folder named after the process id, created in SetUp and removed
// whole in TearDown.
class SaveProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zrx-save-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static Bytes Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

// The name is given without an extension; .zrx is appended, the name actually written is returned,
// and the file holds exactly what BuildProjectFile gives.
TEST_F(SaveProjectTest, AppendsTheExtensionAndReturnsTheNameWritten) {
  TReference ref;
  const std::string written = SaveProject(ref.project, (dir_ / "перекресток").string());
  EXPECT_EQ(written, (dir_ / "перекресток.zrx").string());
  EXPECT_EQ(Read(written), BuildProjectFile(ref.project));
  TProject p;
  EXPECT_EQ(LoadProjectFile(p, written, Context()), "");
}

TEST_F(SaveProjectTest, AppendedNameNeverReplacesAFileUnasked) {
  TReference ref;
  const fs::path existing = dir_ / "a.zrx";
  std::ofstream(existing) << "keep";
  // Appending .zrx would hit an existing file, so the save throws and "keep" stays. A third
  // argument of true allows the overwrite, and a name that already ends in .zrx is written without
  // one.
  EXPECT_THROW(SaveProject(ref.project, (dir_ / "a").string()), EProjectSaveError);
  EXPECT_EQ(Read(existing), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(SaveProject(ref.project, (dir_ / "a").string(), true), existing.string());
  EXPECT_EQ(SaveProject(ref.project, existing.string()), existing.string());
}

TEST_F(SaveProjectTest, AProjectTheFormatCannotHoldLeavesTheFileAlone) {
  TReference ref;
  const fs::path target = dir_ / "b.zrx";
  std::ofstream(target) << "old";
  // 256 extra cycles are more than the file can hold, so the build fails before anything is
  // written and the old bytes survive.
  for (int i = 0; i < 256; ++i) NewCycle(ref.project);
  EXPECT_THROW(SaveProject(ref.project, target.string()), EProjectSaveError);
  EXPECT_EQ(Read(target), (Bytes{'o', 'l', 'd'}));
}

TEST(ProjectFile, LoadProjectFileReportsAMissingFile) {
  TProject p;
  const std::string error = LoadProjectFile(p, "/nonexistent/x.zrx", Context());
  // The error must start with the quoted path, so the caller can show which file failed.
  EXPECT_EQ(error.rfind("Не удалось открыть файл «/nonexistent/x.zrx»", 0), 0u) << error;
}

}  // namespace
}  // namespace zrx
