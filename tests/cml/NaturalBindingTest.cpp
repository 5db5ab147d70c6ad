// Every shipped model wired by signal heads gives a new direction the lamps of one head, each
// in its own colour, through the free-output search alone.

#include <gtest/gtest.h>

#include <string>

#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/Trend.h"
#include "model/TrendGroup.h"
#include "model/TrendKinds.h"
#include "tests/cml/CmlTestSupport.h"

namespace zrx {
namespace {

// "К3" → ("К", "3"); outputs named by number only have no colour.
std::pair<std::string, std::string> Split(const std::string& name) {
  size_t digits = name.find_first_of("0123456789");
  return {name.substr(0, digits), digits == std::string::npos ? "" : name.substr(digits)};
}

TEST(NaturalBinding, EveryModelAndDirectionKindTakesOneHeadInItsColours) {
  std::vector<std::string> errors;
  const TModelCatalogue catalogue = LoadModelCatalogue(test::BinFolder(), errors);
  ASSERT_FALSE(catalogue.Empty());
  const char* colour[3] = {"К", "Ж", "З"};
  for (const TZRXModel& model : catalogue) {
    for (int kind = 0; kind < TrendKindCount; ++kind) {
      if (!TrendKindInfo(kind).Listed) continue;  // made only inside another direction
      TProject project;
      project.AddController(model);
      TTrendGroup& group = *project.TrendByIndex(project.AddTrendGroup(kind))->Group();
      const std::string where = model.Description + ", kind " + std::to_string(kind);
      std::string head;
      for (const TTrend* trend : group.Trends())
        for (int slot = 0; slot < SlotCount; ++slot) {
          if (!trend->KindInfo().BindsSlot(slot)) continue;
          const TControllerOutput* out = trend->Output(slot);
          ASSERT_NE(out, nullptr) << where << ", slot " << slot;
          const auto [letter, number] = Split(out->Description());
          // Numbered outputs have no colour, and a tram's four lamps fill more than one head.
          if (letter.empty() || slot >= 3) continue;
          EXPECT_EQ(letter, colour[slot]) << where << ": " << out->Description();
          if (head.empty()) head = number;
          EXPECT_EQ(number, head) << where << ": " << out->Description();
        }
    }
  }
}

}  // namespace
}  // namespace zrx
