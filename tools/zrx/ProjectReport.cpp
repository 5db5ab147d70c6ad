/*
 * Builds the inspect report as a list of text lines from a loaded project. It starts with the name
 * and options, then each controller with its outputs and their group bindings, then every
 * direction with its slots, monitoring flags and both moment sets. The LED-light entries follow,
 * and last come the directions that have smart lights. The helpers above ProjectReport turn
 * capability bits, flags and moment tables into the short Russian phrases the lines use.
 */
#include "tools/zrx/ProjectReport.h"

#include "model/Controller.h"
#include "model/LedLight.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/TrendGroup.h"
#include "model/ZRXModel.h"

#include <array>

namespace zrx::tool {
namespace {

// The lamp states whose moment lengths Moments reports, in this printing order.
constexpr std::array<int, 5> kMomentStates{tpGreenBlink, tpYellow, tpRedFwd, tpRedYellow, tpGreenFwd};

std::string Capabilities(uint8_t caps) {
  const bool red = caps & ocRedMonitor, green = caps & ocGreenMonitor;
  // The red and green monitoring bits pick one of four phrases. The brightness note is appended
  // separately, so red monitoring plus the fourth option reads «контроль красного, яркость».
  std::string s = red && green ? "контроль красного и зелёного" : red ? "контроль красного" : green ? "контроль зелёного" : "простой";
  if (caps & ocFourthOption) s += ", яркость";
  return s;
}

std::string YesNo(bool on) { return on ? "да" : "нет"; }

std::string Moments(const TTrend& t, bool alternative) {
  std::string s;
  for (int state : kMomentStates) {
    if (!s.empty()) s += ' ';
    // Each state prints as «state=length», or «state=-» when the direction lacks that state.
    // alternative reads the universal lengths instead of the normal ones.
    s += t.HasState(state) ? StrFormat("%d=%d", state, alternative ? t.GetAltTProm(state) : t.GetTProm(state))
                           : StrFormat("%d=-", state);
  }
  return s;
}

}  // namespace

std::vector<std::string> ProjectReport(const TProject& p) {
  std::vector<std::string> out;
  out.push_back(StrFormat("Объект: \"%s\", опции 0x%04X", p.ProjectName().c_str(), p.ProjectOptions()));
  out.push_back(StrFormat("Контроллеры: %d", p.Controllers().Count()));
  int c = 0;
  for (const TController* controller : p.Controllers()) {
    ++c;
    const TZRXModel& m = controller->Model();
    out.push_back(StrFormat("  %d. %s (внутренний номер %d%s), выходов %d", c, controller->Description().c_str(),
                            m.InternalID, controller->CascadeMode() ? ", каскад" : "", controller->Outputs().Count()));
    for (const TControllerOutput* o : controller->Outputs()) {
      std::string line = StrFormat("     %-6s %s", p.OutputName(o).c_str(), Capabilities(o->ModelOutput().Capabilities).c_str());
      // Only outputs bound to a group get the «-> group slot» tail, with the slot shown by its
      // letter.
      if (const TTrendGroup* g = o->Group())
        line += StrFormat(" -> %s %s", p.GroupName(*g).c_str(), std::string(SlotLetters[size_t(g->SlotOf(o))]).c_str());
      out.push_back(line);
    }
  }
  out.push_back(StrFormat("Направления: %d, направлений движения: %d", p.TrendGroups().Count(), p.TrendCount()));
  for (int i = 0; i < p.TrendCount(); ++i) {
    const TTrend& t = *p.TrendByIndex(i);
    std::string slots;
    for (int s = 0; s < SlotCount; ++s) {
      // Unused slots are left out, and a used slot with no named output shows «-».
      if (!t.UsesSlot(s)) continue;
      if (!slots.empty()) slots += ' ';
      const std::string name = p.OutputName(t.Output(s));
      slots += std::string(SlotLetters[size_t(s)]) + "=" + (name.empty() ? "-" : name);
    }
    out.push_back(StrFormat("  %s (%s): %s; контроль красного %s, зелёного %s", p.TrendName(t).c_str(),
                            t.Group()->GetName().c_str(), slots.c_str(), YesNo(t.RedControl()).c_str(),
                            YesNo(t.GreenControl()).c_str()));
    out.push_back("     промтакты: " + Moments(t, false) + "; универсальные: " + Moments(t, true));
  }
  out.push_back(StrFormat("Светильник: %d", p.LedLight().Count()));
  for (const TLedLightOptions& e : p.LedLight())
    out.push_back(StrFormat("  %s: во всех фазах %s, только в темное время %s, ТВП1 %s, ТВП2 %s",
                            p.GroupName(*e.Direction).c_str(), YesNo(e.AllPhases).c_str(), YesNo(e.DarkOnly).c_str(),
                            YesNo(e.InCall1).c_str(), YesNo(e.InCall2).c_str()));
  out.push_back("Умные светофоры:");
  for (int i = 0; i < p.TrendCount(); ++i) {
    const TTrend& t = *p.TrendByIndex(i);
    // Directions with smart lights switched off and no smart address are skipped. Addresses are
    // 1-based slot numbers joined by commas.
    if (!t.SmartEnabled() && t.SmartCount() == 0) continue;
    std::string addresses;
    for (int s = 0; s < SlotCount; ++s)
      if (t.GetSmart(s)) addresses += (addresses.empty() ? "" : ",") + std::to_string(s + 1);
    out.push_back(StrFormat("  %s: %s, адреса %s", p.TrendName(t).c_str(), t.SmartEnabled() ? "включены" : "выключены",
                            addresses.empty() ? "-" : addresses.c_str()));
  }
  return out;
}

}  // namespace zrx::tool
