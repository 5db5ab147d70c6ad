/*
 * Checks controllers built from catalogue models: outputs and inputs taken from the model, and the
 * rule for adding another controller to a project. Checks how a two-controller composite cascade
 * renames the controllers and renumbers their outputs without touching the shared catalogue entry.
 * Checks what deleting a controller does inside and outside a cascade.
 */
#include <gtest/gtest.h>

#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

using test::MakeModel;
using test::PlainModel;

TEST(Controllers, ControllerFollowsItsModel) {
  TZRXModel model = MakeModel({ocPlain, ocRedMonitor | ocGreenMonitor}, 9, 0, "ZRX-K", 2);
  TController c(model);
  ASSERT_EQ(c.Outputs().Count(), 2);
  EXPECT_EQ(c.Inputs().Count(), 2);
  EXPECT_EQ(c.Output(1)->Index(), 1);
  EXPECT_TRUE(c.Output(1)->Has(ocRedMonitor));
  EXPECT_EQ(c.Output(1)->Description(), "2");
  EXPECT_EQ(c.Description(), "ZRX-K");
  EXPECT_TRUE(IsKvqFamily(c));
  TZRXModel other = PlainModel(1, 8);
  EXPECT_FALSE(IsKvqFamily(TController(other)));
}

TEST(Controllers, CanAddController) {
  const TZRXModel cascadeA = PlainModel(3, 1, mfCascade);
  const TZRXModel cascadeA2 = PlainModel(6, 1, mfCascade | mfYearPlan);
  const TZRXModel cascadeB = PlainModel(3, 2, mfCascade);
  const TZRXModel plainA = PlainModel(3, 1, 0);
  struct Case {
    const char* what;
    std::vector<const TZRXModel*> present;
    const TZRXModel* candidate;
    bool allowed;
  };
  // A first controller is allowed from any model. Up to three are allowed when all of them are
  // cascade-capable and share the family. A fourth controller, a candidate of another family, or a
  // mix that includes a non-cascade model is refused. cascadeB differs from cascadeA only in the
  // second PlainModel argument.
  const Case cases[] = {
      {"first controller of any model", {}, &plainA, true},
      {"same family, both cascade-capable", {&cascadeA}, &cascadeA2, true},
      {"third of the family", {&cascadeA, &cascadeA2}, &cascadeA, true},
      {"fourth controller", {&cascadeA, &cascadeA2, &cascadeA}, &cascadeA, false},
      {"another family", {&cascadeA}, &cascadeB, false},
      {"candidate not cascade-capable", {&cascadeA}, &plainA, false},
      {"first not cascade-capable", {&plainA}, &cascadeA, false},
  };
  for (const auto& c : cases) {
    TProject p;
    for (const TZRXModel* m : c.present) p.AddController(*m);
    // Each case starts from a fresh project, so the cases do not affect one another.
    EXPECT_EQ(p.CanAddController(*c.candidate), c.allowed) << c.what;
  }
}

// A composite model of 8 outputs: two groups of three plus two extra outputs.
TZRXModel Composite(const char* description) {
  // The model itself gets no outputs. The loop below adds eight, indexed 0 to 7, whose description
  // and plugin description are the same names.
  TZRXModel m = MakeModel({}, 3, mfCascade, description);
  const char* names[] = {"1К", "1Ж", "1З", "2К", "2Ж", "2З", "Д3", "Д4"};
  for (int i = 0; i < 8; ++i) {
    TZRXModelOutput out;
    out.Index = i;
    out.PluginDescription = out.Description = names[i];
    m.Outputs.push_back(out);
  }
  return m;
}

std::vector<std::string> OutputTexts(const TController& c) {
  std::vector<std::string> out;
  for (const TControllerOutput* o : c.Outputs()) out.push_back(o->Description());
  return out;
}

TEST(Controllers, TwoControllerCompositeNamesAndNumbers) {
  const TZRXModel model = Composite("ZRX-3.4Н");
  TProject p;
  TController* lead = p.AddController(model);
  // The lead is put into cascade mode only when the catalogue entry counts as a composite model.
  lead->SetCascadeMode(TProject::IsCompositeModel(model));
  EXPECT_EQ(TProject::CascadeFollowUpName(model), "ZRX-3.2Н");
  p.ApplyCascadeNames(model);  // one controller: nothing to name yet
  // With a single controller, ApplyCascadeNames only swaps the description for the follow-up model
  // name.
  EXPECT_EQ(lead->Description(), "ZRX-3.2Н");
  // Adding the second controller turns the pair into lead and follower. Applying the names twice
  // must not raise the numbers a second time.
  TController* led = p.AddController(model);
  p.ApplyCascadeNames(model);
  p.ApplyCascadeNames(model);  // applying again changes nothing
  EXPECT_EQ(lead->Description(), "Контроллер №1 (ведущий)");
  EXPECT_EQ(led->Description(), "Контроллер №2 (ведомый)");
  EXPECT_TRUE(led->CascadeMode());
  EXPECT_EQ(OutputTexts(*lead), (std::vector<std::string>{"1К", "1Ж", "1З", "2К", "2Ж", "2З", "Д3", "Д4"}));
  // Raised by n div 3 + n mod 3 = 4.
  EXPECT_EQ(OutputTexts(*led), (std::vector<std::string>{"5К", "5Ж", "5З", "6К", "6Ж", "6З", "Д7", "Д8"}));
  EXPECT_EQ(p.OutputName(led->Output(0)), "5К");
  // The catalogue entry is shared and stays as loaded.
  EXPECT_EQ(model.Description, "ZRX-3.4Н");
  EXPECT_EQ(model.Outputs[0].Description, "1К");
  TProject other;
  TController* alone = other.AddController(model);
  EXPECT_EQ(alone->Output(0)->Description(), "1К");

  // Deleting either controller of the pair removes the second and restores the names.
  p.DeleteController(0);
  ASSERT_EQ(p.Controllers().Count(), 1);
  // The remaining controller is the same object as the original lead, now out of cascade mode,
  // with its first output back to "1К".
  EXPECT_EQ(p.FirstController(), lead);
  EXPECT_FALSE(lead->CascadeMode());
  EXPECT_EQ(lead->Description(), "ZRX-3.2Н");
  EXPECT_EQ(OutputTexts(*lead)[0], "1К");
}

TEST(Controllers, ExtraOutputsAreNumberedAfterAllRegularOnes) {
  const TZRXModel model = Composite("ZRX-3.6Н");
  TProject p;
  TController* lead = p.AddController(model);
  lead->SetCascadeMode(true);
  TController* led = p.AddController(model);
  p.ApplyCascadeNames(model);
  // per = 2, rest = 2, count = 2: the extras of controller j become 4 + 2j + k.
  EXPECT_EQ(OutputTexts(*lead), (std::vector<std::string>{"1К", "1Ж", "1З", "2К", "2Ж", "2З", "Д5", "Д6"}));
  EXPECT_EQ(OutputTexts(*led), (std::vector<std::string>{"3К", "3Ж", "3З", "4К", "4Ж", "4З", "Д7", "Д8"}));
  EXPECT_EQ(lead->Description(), "Контроллер №1 (ведущий)");
}

// Outside a cascade, deleting index 0 removes only that controller, so the former second becomes
// first. An index past the end (5) changes nothing.
TEST(Controllers, DeletingOutsideACascadeRemovesTheChosenController) {
  const TZRXModel a = PlainModel(3, 1, mfCascade);
  TProject p;
  p.AddController(a);
  TController* second = p.AddController(a);
  p.AddController(a);
  p.DeleteController(0);
  EXPECT_EQ(p.FirstController(), second);
  EXPECT_EQ(p.Controllers().Count(), 2);
  p.DeleteController(5);
  EXPECT_EQ(p.Controllers().Count(), 2);
}

}  // namespace
}  // namespace zrx
