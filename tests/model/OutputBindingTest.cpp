/*
 * Checks how TProject ties controller outputs to the slots of directions. It covers automatic
 * binding by capability, monitoring flags that follow the bound outputs, and outputs shared by two
 * directions. It also covers freeing on deletion, the free-output search, the limit on new
 * directions and output naming in cascades. Most tests build a project with one controller, add
 * directions by kind, and read slots through the Slots helper. ExpectGroupsFollowTheSlots checks
 * that each output's Group back-pointer agrees with the slots that hold it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/Project.h"
#include "tests/model/ModelFixtures.h"

namespace zrx {
namespace {

using test::MakeModel;
using test::PlainModel;

// Short aliases keep the case tables narrow; RG is an output that can monitor both red and green.
constexpr uint8_t P = ocPlain, G = ocGreenMonitor, R = ocRedMonitor, RG = ocRedMonitor | ocGreenMonitor;

// Output indexes in slots 0 to 6 (-1 for empty) of a direction.
std::vector<int> Slots(const TTrendGroup& g) {
  std::vector<int> out;
  // An empty slot becomes -1, so a whole direction compares as one vector.
  for (int s = 0; s < SlotCount; ++s) out.push_back(g.Output(s) ? g.Output(s)->Index() : -1);
  return out;
}

// Each case builds a fresh project with one controller that has the listed capabilities. It adds a
// direction of the given kind and checks the slots and monitor flags of its first trend.
TEST(OutputBinding, AutomaticBindingPerCapabilities) {
  struct Case {
    const char* what;
    std::vector<uint8_t> outputs;
    int kind;
    std::vector<int> slots;
    bool red, green;
  };
  // In the second case, {P, P, P, R}, red slot 0 takes output 3, the only red-capable one. The
  // yellow and green slots then take 0 and 1 in order, and red monitoring is on because output 3
  // can monitor red.
  const Case cases[] = {
      {"plain outputs in order, no monitoring", {P, P, P, P}, 0, {0, 1, 2, -1, -1, -1, -1}, false, false},
      {"red-monitor output preferred for red", {P, P, P, R}, 0, {3, 0, 1, -1, -1, -1, -1}, true, false},
      {"green-monitor output preferred for green", {P, G, P, RG}, 0, {3, 0, 1, -1, -1, -1, -1}, true, true},
      // Monitoring of a slot left empty keeps the kind's default.
      {"arrow binds only its green", {P, P, P}, 3, {-1, -1, 0, -1, -1, -1, -1}, true, false},
      {"pedestrian: red and green", {P, P, G}, 1, {0, -1, 2, -1, -1, -1, -1}, false, true},
      {"call direction: yellow and green", {P, P, P}, 8, {-1, 0, 1, -1, -1, -1, -1}, false, false},
      {"too few outputs leave slots empty", {P}, 0, {0, -1, -1, -1, -1, -1, -1}, false, true},
      {"tram: upper lamps and the common lower one", {P, P, P, G}, 4, {-1, -1, -1, 0, 1, 2, 3}, false, true},
  };
  for (const auto& c : cases) {
    TProject p;
    // The capability list is empty; the outputs are added below with only an index, a name and
    // capabilities.
    TZRXModel model = MakeModel({}, 1);
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      TZRXModelOutput out;
      out.Index = static_cast<int>(i);
      out.PluginDescription = std::to_string(i + 1);
      out.Capabilities = c.outputs[i];
      model.Outputs.push_back(out);
    }
    p.AddController(model);
    // The returned value is the index of the direction's first trend, which TrendByIndex accepts.
    const int first = p.AddTrendGroup(c.kind);
    const TTrend* trend = p.TrendByIndex(first);
    EXPECT_EQ(Slots(*trend->Group()), c.slots) << c.what;
    EXPECT_EQ(trend->RedControl(), c.red) << c.what;
    EXPECT_EQ(trend->GreenControl(), c.green) << c.what;
  }
}

TEST(OutputBinding, TramMonitoringFollowsTheKind) {
  // Binding any lamp of a tram trend gives it the kind's green monitoring.
  TProject p;
  TZRXModel model = PlainModel(4);
  p.AddController(model);
  p.AddTrendGroup(4);
  // Only plain outputs exist here, yet automatic binding still sets green monitoring on each of
  // the first three trends.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.TrendByIndex(i)->GreenControl()) << i;
  // Through its setter the flag needs a green-capable lower lamp.
  p.TrendByIndex(0)->SetGreenControl(true);
  EXPECT_FALSE(p.TrendByIndex(0)->GreenControl());
}

// The first direction (kind 0) takes outputs 0 to 2. The pedestrian direction uses only red and
// green, so it takes 3 and 4, and 5 is the only free output left.
TEST(OutputBinding, SecondDirectionTakesTheNextFreeOutputs) {
  TProject p;
  TZRXModel model = PlainModel(6);
  p.AddController(model);
  p.AddTrendGroup(0);
  p.AddTrendGroup(1);
  EXPECT_EQ(Slots(*p.TrendGroups()[1]), (std::vector<int>{3, -1, 4, -1, -1, -1, -1}));
  EXPECT_EQ(p.FindFreeOutput(osRed)->Index(), 5);
  // SlotOf maps an output that the direction holds to its slot, and throws EModelError for any
  // other output.
  EXPECT_EQ(p.TrendGroups()[0]->SlotOf(p.Controllers()[0]->Output(1)), osYellow);
  try {
    p.TrendGroups()[0]->SlotOf(p.Controllers()[0]->Output(5));
    FAIL();
  } catch (const EModelError& e) {
    EXPECT_STREQ(e.what(), "Incorrect output!");
  }
}

// With RG outputs everywhere, automatic binding turns both monitors on. Clearing a slot through
// the project or through the trend switches off that slot's monitor and frees the output.
TEST(OutputBinding, UnbindingSlotsSwitchesMonitoringOff) {
  TProject p;
  TZRXModel model = MakeModel({RG, RG, RG, RG});
  p.AddController(model);
  p.AddTrendGroup(0);
  TTrend* t = p.TrendByIndex(0);
  ASSERT_TRUE(t->RedControl());
  ASSERT_TRUE(t->GreenControl());
  p.BindOutput(0, osGreen, nullptr);
  EXPECT_FALSE(t->GreenControl());
  EXPECT_TRUE(t->RedControl());
  EXPECT_EQ(p.Controllers()[0]->Output(2)->Group(), nullptr);
  t->SetOutput(osRed, nullptr);
  EXPECT_FALSE(t->RedControl());
  // Binding again restores the kind's monitoring when the output can do it.
  p.BindOutput(0, osGreen, p.Controllers()[0]->Output(3));
  EXPECT_TRUE(t->GreenControl());
}

TEST(OutputBinding, ControlFlagsNeedCapableOutputs) {
  TProject p;
  TZRXModel model = MakeModel({P, G, R});
  p.AddController(model);
  // Passing false adds the direction without automatic binding, so every slot is bound by hand
  // below.
  p.AddTrendGroup(0, false);
  TTrend* t = p.TrendByIndex(0);
  p.BindOutput(*t, osRed, p.Controllers()[0]->Output(0));
  p.BindOutput(*t, osGreen, p.Controllers()[0]->Output(1));
  // Red sits on plain output 0, so red monitoring stays off, and the setter below cannot turn it
  // on.
  EXPECT_FALSE(t->RedControl());
  EXPECT_TRUE(t->GreenControl());
  t->SetRedControl(true);
  EXPECT_FALSE(t->RedControl());
  // Binding the red-capable output 2 turns red monitoring on with no setter call.
  p.BindOutput(*t, osRed, p.Controllers()[0]->Output(2));
  EXPECT_TRUE(t->RedControl());
  t->SetRedControl(false);
  EXPECT_FALSE(t->RedControl());
  // A slot the kind does not use is ignored.
  auto* walkman = p.TrendByIndex(p.AddTrendGroup(1, false));
  p.BindOutput(*walkman, osYellow, p.Controllers()[0]->Output(0));
  EXPECT_EQ(walkman->Output(osYellow), nullptr);
}

TEST(OutputBinding, LedLightHoldsOneOutput) {
  TProject p;
  TZRXModel model = PlainModel(3);
  p.AddController(model);
  // Kind 12 uses only the green slot. Rebinding it moves the lamp from output 0 to 2 and frees
  // output 0.
  auto* light = p.TrendByIndex(p.AddTrendGroup(12));
  EXPECT_EQ(light->Output(osGreen)->Index(), 0);
  p.BindOutput(*light, osGreen, p.Controllers()[0]->Output(2));
  EXPECT_EQ(Slots(*light->Group()), (std::vector<int>{-1, -1, 2, -1, -1, -1, -1}));
  EXPECT_EQ(p.Controllers()[0]->Output(0)->Group(), nullptr);
}

TEST(OutputBinding, DeletingADirectionOrAControllerFreesBindings) {
  TProject p;
  TZRXModel model = MakeModel({RG, RG, RG, RG, RG, RG});
  p.AddController(model);
  // Two kind-0 directions on six outputs take 0 to 2 and 3 to 5.
  p.AddTrendGroup(0);
  p.AddTrendGroup(0);
  TController* c = p.Controllers()[0];
  // After deleting the first direction, output 3 still points at the remaining direction, which
  // now sits at index 0.
  p.DeleteTrendGroup(0);
  EXPECT_EQ(c->Output(0)->Group(), nullptr);
  EXPECT_EQ(c->Output(3)->Group(), p.TrendGroups()[0]);
  // Deleting the controller empties every slot of the remaining direction and clears both of its
  // monitors.
  p.DeleteController(0);
  TTrend* left = p.TrendByIndex(0);
  EXPECT_EQ(Slots(*left->Group()), (std::vector<int>{-1, -1, -1, -1, -1, -1, -1}));
  EXPECT_FALSE(left->RedControl());
  EXPECT_FALSE(left->GreenControl());
}

// Every output's Group is set exactly when some direction holds it, and is one of those;
// the free-output search offers none that a direction holds.
void ExpectGroupsFollowTheSlots(const TProject& p) {
  for (const TController* c : p.Controllers())
    for (const TControllerOutput* out : c->Outputs()) {
      // Held is computed from the slots of all directions, independently of Group, so the two
      // checks compare the back-pointer against the slots.
      const bool held = std::any_of(p.TrendGroups().begin(), p.TrendGroups().end(),
                                    [&](const TTrendGroup* g) { return g->Holds(out); });
      EXPECT_EQ(out->Group() != nullptr, held) << "output " << out->Index();
      EXPECT_TRUE(!out->Group() || out->Group()->Holds(out)) << "output " << out->Index();
    }
  for (int slot = 0; slot < SlotCount; ++slot) {
    // FindFreeOutput may return null when nothing is free; the check then passes.
    const TControllerOutput* free = p.FindFreeOutput(slot);
    for (const TTrendGroup* g : p.TrendGroups()) EXPECT_FALSE(free && g->Holds(free)) << "slot " << slot;
  }
}

// A call direction's slot 1 on the yellow of a transport direction: one output, two lamps.
TEST(OutputBinding, ASharedOutputStaysBoundWhileEitherDirectionHoldsIt) {
  enum Holder { kTransport, kCall };
  struct Case {
    const char* what;
    // Each case lets one of the two holders release the shared output by a different route.
    void (*letGo)(TProject&, TTrendGroup& transport, TTrendGroup& call);
    Holder stillHeldBy;
  };
  const Case cases[] = {
      {"share then delete the call", [](TProject& p, TTrendGroup&, TTrendGroup& call) { p.DeleteTrendGroup(&call); },
       kTransport},
      {"rebind the call slot",
       [](TProject& p, TTrendGroup&, TTrendGroup& call) {
         // Rebinding the call's yellow to the unused output 7 releases the shared output from the
         // call.
         p.BindOutput(*call.FirstTrend(), osYellow, p.Controllers()[0]->Output(7));
       },
       kTransport},
      {"delete the transport",
       [](TProject& p, TTrendGroup& transport, TTrendGroup&) { p.DeleteTrendGroup(&transport); }, kCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TProject p;
    TZRXModel model = PlainModel(8);
    p.AddController(model);
    TTrendGroup& transport = *p.TrendByIndex(p.AddTrendGroup(0))->Group();
    TTrendGroup& call = *p.TrendByIndex(p.AddTrendGroup(8))->Group();
    TControllerOutput* yellow = transport.Output(osYellow);
    // The call's yellow now points at the transport's yellow output, so both directions hold that
    // one output.
    p.BindOutput(*call.FirstTrend(), osYellow, yellow);
    ASSERT_TRUE(transport.Holds(yellow) && call.Holds(yellow));
    ExpectGroupsFollowTheSlots(p);

    c.letGo(p, transport, call);
    // The output's Group must move to the holder that remains, not become null.
    EXPECT_EQ(yellow->Group(), c.stillHeldBy == kTransport ? &transport : &call);
    ExpectGroupsFollowTheSlots(p);
    // The next direction takes free outputs only.
    TTrendGroup& next = *p.TrendByIndex(p.AddTrendGroup(0))->Group();
    for (int slot = 0; slot < SlotCount; ++slot) {
      if (next.Output(slot)) {
        EXPECT_EQ(next.Output(slot)->Group(), &next) << "slot " << slot;
      }
    }
    EXPECT_FALSE(next.Holds(yellow));
    ExpectGroupsFollowTheSlots(p);
  }
}

// A project with no controller can always add a direction. With a controller, the limit is 255
// directions and at least one free output.
TEST(OutputBinding, CanAddTrendGroup) {
  TProject p;
  EXPECT_TRUE(p.CanAddTrendGroup());  // no controller
  // These directions are added without binding, so every output stays free.
  for (int i = 0; i < 255; ++i) p.AddTrendGroup(0, false);
  EXPECT_TRUE(p.CanAddTrendGroup());  // still no controller
  TZRXModel model = PlainModel(3);
  p.AddController(model);
  EXPECT_FALSE(p.CanAddTrendGroup());  // 255 directions, though every output is free
  p.DeleteTrendGroup(0);
  EXPECT_TRUE(p.CanAddTrendGroup());
  // One deletion leaves 254 directions, but AutoBindAllOutputs takes all three outputs.
  p.AutoBindAllOutputs();
  EXPECT_FALSE(p.CanAddTrendGroup());  // no free output left
}

TEST(OutputBinding, OutputNames) {
  TProject p;
  TZRXModel model = PlainModel(3, 1, mfCascade);
  TController* first = p.AddController(model);
  // With one controller, the name is just the output number.
  EXPECT_EQ(p.OutputName(first->Output(2)), "3");
  EXPECT_EQ(p.OutputName(nullptr), "");
  TController* second = p.AddController(model);
  // Once a second controller exists, names get the controller number as a prefix: "2-3".
  EXPECT_EQ(p.OutputName(second->Output(2)), "2-3");
  first->SetCascadeMode(true);
  second->SetCascadeMode(true);
  // With both controllers in cascade mode, the prefix is dropped again.
  EXPECT_EQ(p.OutputName(second->Output(2)), "3");
}

// A cascade of the composite model keeps the extra outputs at the end of each controller
// back until enough green-capable outputs are bound.
TEST(OutputBinding, CascadeHoldsBackExtraOutputs) {
  // Five outputs: three regular (per = 1), two extra (rest = 2); only the extras monitor green.
  TZRXModel composite = MakeModel({P, P, P, G, G}, 1, mfCascade, "ZRX-3.6Н");
  // Differs from composite only in its description, so the last case shows that the hold-back
  // depends on the model, not on its outputs.
  TZRXModel other = MakeModel({P, P, P, G, G}, 1, mfCascade, "ZRX-3.7");
  struct Case {
    const char* what;
    const TZRXModel* model;
    bool cascade;
    int bindExtrasOfSecond;  // green outputs bound beforehand
    int expectedController, expectedOutput;
  };
  // Until the extras are released, the search offers plain output 0 of the first controller even
  // for the green slot. Two controllers times per 1 means two bound greens release output 3.
  const Case cases[] = {
      {"held back", &composite, true, 0, 0, 0},
      {"held back while too few greens are bound", &composite, true, 1, 0, 0},
      {"released once controllers x per greens are bound", &composite, true, 2, 0, 3},
      {"not in cascade mode", &composite, false, 0, 0, 3},
      {"another model", &other, true, 0, 0, 3},
  };
  for (const auto& c : cases) {
    TProject p;
    TController* first = p.AddController(*c.model);
    TController* second = p.AddController(*c.model);
    first->SetCascadeMode(c.cascade);
    second->SetCascadeMode(c.cascade);
    for (int i = 0; i < c.bindExtrasOfSecond; ++i) {
      // Each bound green gets its own kind-3 direction, added unbound and then bound through its
      // trend index, the last one.
      p.AddTrendGroup(3, false);
      p.BindOutput(p.TrendCount() - 1, osGreen, second->Output(3 + i));
    }
    TControllerOutput* out = p.FindFreeOutput(osGreen);
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(p.ControllerIndex(out->Controller()), c.expectedController) << c.what;
    EXPECT_EQ(out->Index(), c.expectedOutput) << c.what;
  }
}

}  // namespace
}  // namespace zrx
