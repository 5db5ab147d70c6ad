// Explicit work cycles through editing, saving and reopening: reopening may renumber the
// phases, yet every cycle item must run the phase it ran before, and no cycle may come or go.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tests/files/ProjectFixtureWriter.h"

namespace zrx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Returns the variable's value, or "." when it is unset, so paths fall back to the working
// directory.
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : ".";
}

// Built once, on the first call, from the folder in ZRX_BIN_DIR. Loader errors are collected and
// dropped, so a failed load only shows later, for example as FindByInternalID returning null.
const TModelCatalogue& Catalogue() {
  static const TModelCatalogue catalogue = [] {
    std::vector<std::string> errors;
    return LoadModelCatalogue(EnvFolder("ZRX_BIN_DIR") + "/", errors);
  }();
  return catalogue;
}

// The context every load here shares. Only the catalogue is set, and it points at the static
// above, so the pointer outlives each project.
TProjectLoadContext Context() {
  TProjectLoadContext c;
  c.Catalogue = &Catalogue();
  return c;
}

// Reads the whole file as raw bytes for byte-for-byte comparison. A missing file reads as an empty
// vector.
Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one cycle item runs: the phase by its place, its minimal time and states, and how long.
struct TRun {
  // List is the ListKind of the list that owns the phase, and Index is its place in that list.
  // Naming a phase this way lets runs from two separate TProject instances be compared, even when
  // reopening has changed the phase numbers.
  int List = 0;
  int Index = 0;
  int Tmin = 0;
  // One state per trend, in trend index order.
  std::vector<int> States;
  int Duration = 0;
  // Defaulted equality compares all five fields, which EXPECT_EQ needs to compare whole Runs()
  // results.
  bool operator==(const TRun&) const = default;
};

// gtest finds this through argument-dependent lookup, so failed comparisons print readable runs
// instead of raw bytes.
void PrintTo(const TRun& r, std::ostream* os) {
  *os << "list " << r.List << " #" << r.Index << " Tmin " << r.Tmin << " for " << r.Duration << " s, states";
  for (int s : r.States) *os << ' ' << s;
}

// Snapshots every work cycle, in cycle order, as its items in item order. Each phase is identified
// by list and position rather than by number, so two snapshots stay equal across a renumbering.
std::vector<std::vector<TRun>> Runs(const TProject& p) {
  std::vector<std::vector<TRun>> cycles;
  for (const TProgram* cycle : p.WorkCycles()) {
    std::vector<TRun> runs;
    for (int i = 0; i < cycle->Count(); ++i) {
      const TProgramPhase* item = cycle->Item(i);
      const TPhase* phase = item->Phase();
      TRun run{phase->Owner()->ListKind(), phase->Owner()->IndexOf(phase), phase->Tmin(), {}, item->Duration()};
      // The trend states are recorded too. Two phases with equal Tmin and duration are then still
      // told apart.
      for (int t = 0; t < p.TrendCount(); ++t) run.States.push_back(phase->GetState(p.TrendByIndex(t)));
      runs.push_back(std::move(run));
    }
    cycles.push_back(std::move(runs));
  }
  return cycles;
}

// Three main phases, a call phase and a special phase, all run by explicit cycles.
void PhasesOfEveryList(TProject& p) {
  p.SetProjectName("Циклы из фаз всех списков");
  p.SetProjectOptions(DefaultProjectOptions | poCalcTransitions | poSpecialPhases);
  // ASSERT_NE in a void helper only returns from this builder. The test checks HasFatalFailure
  // afterwards to stop.
  const TZRXModel* model = Catalogue().FindByInternalID(8);
  ASSERT_NE(model, nullptr);
  p.AddController(*model);
  // The value AddTrendGroup returns is used directly as a trend index.
  TTrend* a = p.TrendByIndex(p.AddTrendGroup(0));
  TTrend* b = p.TrendByIndex(p.AddTrendGroup(0));
  TTrend* walk = p.TrendByIndex(p.AddTrendGroup(1));
  TPhaseStg& s = p.Phases();
  TPhaseList& main = s.MainPhases();
  // The main list already holds one phase, and it is reused as f1 instead of appending a fourth.
  TPhase* f1 = main[0];
  TPhase* f2 = main.AppendPhase();
  TPhase* f3 = main.AppendPhase();
  f1->SetTmin(10);
  f1->SetState(a, psGreen);
  f2->SetTmin(7);
  f2->SetState(b, psGreen);
  f3->SetTmin(12);
  f3->SetState(walk, psGreen);
  TPhaseList& call = s.Call1Phases();
  // The call list is enabled before its phase is added.
  call.SetCallEnabled(true);
  TPhase* onCall = call.AddPhase(1);
  onCall->SetTmin(6);
  onCall->SetState(a, psGreen);
  onCall->SetState(walk, psGreen);
  // The special phase blinks on trend b, so its states differ from every main phase.
  TPhase* special = s.SpecialPhases().AppendPhase();
  special->SetTmin(20);
  special->SetState(b, psGreenBlink);
  // Two cycles are created in ordinary form and converted to the extended form. After conversion
  // they are reached at indices 1 and 2.
  NewCycle(p)->SetName("Утро");
  NewCycle(p)->SetName("Вечер");
  ToExtendedForm(p);
  TProgram* morning = p.WorkCycles().CycleByIndex(1);
  // The morning cycle is rebuilt from phases of all three lists. Its last item goes through
  // AddItem, which takes no duration, unlike Append.
  morning->ClearItems();
  morning->Append(f3, 30);
  morning->Append(special, 25);
  morning->Append(f1, 40);
  AddItem(*morning, onCall);
  TProgram* evening = p.WorkCycles().CycleByIndex(2);
  // A negative offset is set so that signed offsets go through the save and the load.
  evening->SetOffset(-7);
  evening->Append(f2, 14);
  TDayPlan* day = p.Plans().DayPlans().First();
  // The day plan starts on the evening cycle and switches to morning at 7 * 60 = 420.
  day->Item(0)->SetCycle(evening);
  day->Append(7 * 60, morning, true);
}

// Templates are read from the source tree named by ZRX_SOURCE_DIR.
std::string TemplateFile(const char* name) {
  return EnvFolder("ZRX_SOURCE_DIR") + "/tools/templates/Шаблоны перекрестков/" + name;
}

void ExtendedTemplate(TProject& p) {
  // Both ASSERTs leave only this helper. The test's HasFatalFailure check turns them into a stop.
  ASSERT_EQ(LoadProjectFile(p, TemplateFile("Расширенный годовой план.zrx"), Context()), "");
  ASSERT_TRUE(p.HasOption(poExtendedYearPlan));
}

// The ordinary template once the extended form is switched on.
void PeriodsTemplateExtended(TProject& p) {
  ASSERT_EQ(LoadProjectFile(p, TemplateFile("Годовой план с периодами.zrx"), Context()), "");
  // The file on disk is in ordinary form. Only the loaded project is converted, so the first save
  // is the first extended write.
  ToExtendedForm(p);
}

// A named way to build the starting project; `what` labels the trace.
struct TSource {
  const char* what;
  void (*build)(TProject&);
};

// Edits of the main phases as the phase editor makes them through the model.
struct TEdit {
  const char* what;
  void (*apply)(TPhaseList& main);
};

class ExtendedCyclesRoundTrip : public ::testing::Test {
 protected:
  // The folder name carries the process id, so separate test processes don't share files. Within
  // one run every combination overwrites the same three file names.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zrx-cycles-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  // Removes the folder and everything saved into it.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Runs 3 sources × 3 edits × 2 numbering choices = 18 combinations, each from a fresh project.
TEST_F(ExtendedCyclesRoundTrip, EveryItemRunsTheSamePhaseAfterEditsAndReopening) {
  const TSource sources[] = {
      {"phases of every list", &PhasesOfEveryList},
      {"extended year plan template", &ExtendedTemplate},
      {"year periods template, extended", &PeriodsTemplateExtended},
  };
  // Each edit shifts the positions of the phases that follow it, so a cycle item that followed its
  // phase by position would go wrong.
  const TEdit edits[] = {
      {"delete a middle phase", [](TPhaseList& main) { main.DeletePhase(main.Count() / 2); }},
      {"insert a phase at the front", [](TPhaseList& main) { main.AddPhase(0); }},
      {"duplicate a phase", [](TPhaseList& main) { main.DuplicatePhase(main[0]); }},
  };
  for (const TSource& source : sources)
    for (const TEdit& edit : edits)
      // The numbers as the model gives them (reopening normalises them), or renumbered.
      for (bool renumber : {false, true}) {
        // Names the combination in every failure message raised inside this iteration.
        SCOPED_TRACE(std::string(source.what) + ", " + edit.what + (renumber ? ", renumbered" : ""));
        TProject p;
        source.build(p);
        // A builder's fatal failure returns only from the builder, so the test must stop here
        // itself.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ReserveIsValid(p));
        edit.apply(p.Phases().MainPhases());
        if (renumber) p.Phases().NormalizeNumbers();
        ASSERT_TRUE(ReserveIsValid(p));
        // Snapshot taken after the edit and before any save. Every reopened project must reproduce
        // it.
        const auto runs = Runs(p);
        const int cycles = p.WorkCycles().Count();
        // Recorded before saving. It predicts whether the reader will have to normalise the
        // numbers and warn.
        const bool normal = p.Phases().NumbersAreNormal();
        const std::string first = SaveProject(p, Path("first.zrx"));

        TProject reopened;
        TProjectLoadReport report;
        ASSERT_EQ(LoadProjectFile(reopened, first, Context(), &report), "");
        // The reader warns exactly when the saved numbers were not normal.
        EXPECT_EQ(report.Warnings.empty(), normal);
        EXPECT_EQ(reopened.WorkCycles().Count(), cycles);
        EXPECT_TRUE(ReserveIsValid(reopened));
        // Compared by list and position, so renumbering on load must not move any item onto
        // another phase.
        EXPECT_EQ(Runs(reopened), runs);

        // The second save starts from the reopened project and already has normalised numbers.
        const std::string second = SaveProject(reopened, Path("second.zrx"));
        TProject again;
        ASSERT_EQ(LoadProjectFile(again, second, Context()), "");
        EXPECT_EQ(Runs(again), runs);
        const std::string third = SaveProject(again, Path("third.zrx"));
        // After one round trip the file is stable: saving, reopening and saving again gives the
        // same bytes.
        EXPECT_EQ(Read(third), Read(second));
        // Numbers that needed no normalising come back as they were saved.
        if (normal) {
          // When nothing needed normalising, the reader changed nothing, so the first and second
          // saves match.
          EXPECT_EQ(Read(second), Read(first));
        }
      }
}

// Laid out by hand: phase numbers the reader has to normalise, and items that name the
// phases by the numbers stored.
TEST(ExtendedCyclesInAFile, ItemsNameTheirPhasesByTheNumbersTheFileGave) {
  // A project file written from fixture fields, bypassing the model, so it can store numbers the
  // model would not produce.
  fixture::Project f;
  f.HeaderOptions |= 0x0800;
  f.Controllers = {{8, 1}};
  fixture::Direction d{0};
  d.Trends = {fixture::Trend{}};
  f.Directions = {d};
  const fixture::Phase p10{10, 0, {{0, 0, 0}}}, p8{8, 0, {{0, 0, 2}}}, p12{12, 0, {{0, 0, 2}}};
  f.Main = {p10, p8, p12};
  f.Call1 = f.Call2 = {p12, p10};
  // Stored numbers for the main phases in order: main[0] is 1, main[1] is 3, main[2] is 2.
  f.PhaseNumbers = {1, 3, 2};
  f.Cycles = {{"Reserve", {10, 8, 12}}, {"Morning", {10, 8, 12}}};
  // In each pair the second value is a phase number. Morning's {40, 2} names number 2, which is
  // main[2], and {20, 3} names number 3, which is main[1].
  f.Programs = std::vector<fixture::Program>{{0, {{10, 1}, {8, 3}, {12, 2}}}, {0, {{40, 2}, {20, 3}}}};
  TProject p;
  TProjectLoadReport report;
  ASSERT_EQ(LoadProject(p, fixture::Write(f), Context(), &report), "");
  // Exactly one warning, the normalisation notice, and nothing else.
  EXPECT_EQ(report.Warnings, std::vector<std::string>{std::string(PhaseNumbersNormalizedText)});
  const TPhaseList& main = p.Phases().MainPhases();
  ASSERT_EQ(p.WorkCycles().Count(), 2);
  EXPECT_TRUE(ReserveIsValid(p));
  // Index 1 is the cycle stored second, "Morning".
  const TProgram* morning = p.WorkCycles().CycleByIndex(1);
  ASSERT_EQ(morning->Count(), 2);
  // The items follow the numbers the file gave, not the normalised ones. Number 2 stays on main[2]
  // even after main[1] is renumbered.
  EXPECT_EQ(morning->Item(0)->Phase(), main[2]);
  EXPECT_EQ(morning->Item(1)->Phase(), main[1]);
}

}  // namespace
}  // namespace zrx
