// The shipped intersection templates: what is checked in is what our code builds, and every
// one survives a round trip byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <set>

#include "files/ProjectFile.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "tools/templates/ProjectTemplates.h"

namespace zrx {
// Test names and messages show the file, not the bytes of the description.
void PrintTo(const TProjectTemplate& t, std::ostream* os) { *os << t.FileName; }

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads a folder path from an environment variable that ctest sets, and throws with a readable
// message when the variable is unset.
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  if (!v) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
  return v;
}

// Loads the model catalogue once, on first use, and shares it across all tests. Load errors are
// collected and then dropped.
const TModelCatalogue& Catalogue() {
  static const TModelCatalogue catalogue = [] {
    std::vector<std::string> errors;
    return LoadModelCatalogue(EnvFolder("ZRX_BIN_DIR") + "/", errors);
  }();
  return catalogue;
}

// Reads the whole file as bytes. A missing or unreadable file gives an empty vector, which the
// test below treats as a missing template.
Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two files part, rather than both files in full.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  // Example: if a has 10 bytes that equal the first 10 bytes of b, which has 12, the result is
  // "sizes 10 and 12, first difference at byte 10". Equal sizes and contents give the empty string
  // the tests expect.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end() && ib == b.end()) return "";
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(ia - a.begin());
}

// Every phase's transition moments, list by list: loading defers all recomputation to its
// end, so these show whether anything was left stale.
std::vector<std::vector<int>> Transitions(const TProject& p) {
  std::vector<std::vector<int>> out;
  const TPhaseStg& s = p.Phases();
  // The lists are visited in a fixed order, so the vectors of two projects compare list for list
  // and phase for phase.
  for (const TPhaseList* list :
       {&s.MainPhases(), &s.SpecialPhases(), &s.Call1Phases(), &s.Call2Phases(), &s.StartPhases()})
    for (const TPhase* phase : *list) out.push_back(phase->Moments().Values());
  return out;
}

class Templates : public ::testing::TestWithParam<TProjectTemplate> {};

TEST_P(Templates, CheckedInFileIsWhatOurCodeBuildsAndRoundTrips) {
  const auto& t = GetParam();
  const fs::path file = fs::path(EnvFolder("ZRX_TEMPLATES_DIR")) / t.FileName;
  const Bytes stored = Read(file);
  ASSERT_FALSE(stored.empty()) << file << " is missing: cmake --build build --target zrx_regenerate_templates";

  TProject built;
  // Building from code must give the checked-in bytes exactly. A difference means the builder
  // changed and the file must be regenerated.
  t.Build(built, Catalogue());
  EXPECT_EQ(FirstDifference(BuildProjectFile(built), stored), "")
      << "the model builds another file now; regenerate and review";

  TProjectLoadContext context;
  context.Catalogue = &Catalogue();
  TProject loaded;
  TProjectLoadReport report;
  // Loading must succeed without warnings, leave the same transition moments as the built project,
  // and save back to the same bytes.
  ASSERT_EQ(LoadProject(loaded, stored, context, &report), "");
  EXPECT_TRUE(report.Warnings.empty());
  EXPECT_EQ(Transitions(loaded), Transitions(built));
  EXPECT_EQ(FirstDifference(BuildProjectFile(loaded), stored), "");
}

// Tests are named T0, T1 and so on by index, because gtest names allow only letters, digits and
// underscores, and the template file names do not keep to that.
INSTANTIATE_TEST_SUITE_P(ProjectTemplates, Templates, ::testing::ValuesIn(ProjectTemplates()),
                         [](const auto& info) { return "T" + std::to_string(info.index); });

// Each template is there for a feature later work relies on.
TEST(ProjectTemplates, CoverWhatTheyPromise) {
  TProjectLoadContext context;
  context.Catalogue = &Catalogue();
  // A set is used so that a feature met in several templates counts once. The final check wants
  // all 11 labels, each present in at least one template.
  std::set<std::string> seen;
  for (const auto& t : ProjectTemplates()) {
    TProject p;
    ASSERT_EQ(LoadProjectFile(p, EnvFolder("ZRX_TEMPLATES_DIR") + "/" + t.FileName, context), "") << t.FileName;
    const TPhaseStg& s = p.Phases();
    // Each line tests one feature through the counts and options of the loaded project. A changed
    // template that loses its feature drops the label and fails the final count.
    if (s.MainPhases().Count() == 2 && p.TrendGroups().Count() == 8) seen.insert("two-phase crossroads");
    if (s.MainPhases().Count() == 4 && p.TrendCount() > p.TrendGroups().Count()) seen.insert("tram, four phases");
    if (s.Call1Phases().Active() && s.Call2Phases().Active() && p.HasOption(poQuickCall)) seen.insert("calls");
    if (s.SpecialPhases().Count() > 0 && p.HasOption(poCalcTransitions)) seen.insert("special phases");
    if (p.HasOption(poExtendedYearPlan) && p.WorkCycles().Count() > 1) seen.insert("extended year plan");
    if (p.FirstController() && IsKvqFamily(*p.FirstController()) && p.DmqSettings().BlockCount() > 0)
      seen.insert("dmq");
    if (p.Controllers().Count() == 2 && p.FirstController()->CascadeMode()) seen.insert("cascade");
    if (p.Plans().RelativeItemCount() > 0) seen.insert("hourly items");
    if (p.Plans().YearPlan().Count() > 3 && p.Plans().WeekPlans().Count() > 1) seen.insert("year periods");
    if (p.HasOption(poLedLight) && p.LedLight().Count() == 2) seen.insert("led light");
    if (p.HasOption(poSmartLights) && p.TrendCount() > 0 && p.TrendByIndex(0)->SmartEnabled()) seen.insert("smart");
  }
  EXPECT_EQ(seen.size(), 11u) << "missing a template feature";
}

}  // namespace
}  // namespace zrx
