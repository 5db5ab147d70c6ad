/*
 * Builds, for one controller, the channel masks that each trend of every project direction lights
 * and blinks in each transitional state, and reads masks back into states. The constructor walks
 * the direction groups and ORs the output masks of the slots the lamp tables give per trend kind
 * and state. It then fills each trend's Shared mask from the other trends of its group. Masks goes
 * from states to an on/steady pair; StateShown goes back, first by exact match, then by the
 * channels only that trend lights.
 */
#include "sim/LampPicture.h"

#include "files/LampTables.h"
#include "model/Controller.h"
#include "model/Directions.h"
#include "model/Project.h"
#include "model/Trend.h"
#include "model/TrendGroup.h"

namespace zrx::sim {

TLampPicture::TLampPicture(const TProject& project, const TController& controller) {
  auto maskOf = [&](const TControllerOutput* output) -> uint32_t {
    // An output adds channels only when it exists and belongs to this controller, so outputs wired
    // to other controllers contribute nothing.
    return output && output->Controller() == &controller ? output->Mask() : 0;
  };
  for (const TTrendGroup* group : project.TrendGroups()) {
    // Turns a slot bit set into channels: e.g. slots 0b101 ORs the masks of this group's outputs
    // in slots 0 and 2.
    auto channels = [&](uint8_t slots) {
      uint32_t mask = 0;
      for (int slot = 0; slot < SlotCount; ++slot)
        if ((slots >> slot) & 1) mask |= maskOf(group->Output(slot));
      return mask;
    };
    // Only transport directions add their yellow output to the mask the start record blinks.
    if (group->GetKindIndex() == DirectionKindIndex<TTransport>()) yellowBlink_ |= maskOf(group->Output(osYellow));
    for (const TTrend* trend : group->Trends()) {
      TTrendLamps t;
      t.Trend = trend;
      t.Group = group;
      t.Name = project.TrendName(*trend);
      for (int s = 0; s < TpromCount; ++s) {
        t.Lit[static_cast<size_t>(s)] = channels(LitSlots(trend->Kind(), s));
        t.Blink[static_cast<size_t>(s)] = channels(BlinkSlots(trend->Kind(), s));
        t.Channels |= t.Lit[static_cast<size_t>(s)];
      }
      // The tram's combined trend lights its upper lamps while every tram trend stands: a stop
      // signal, never a green.
      t.StopLamps = trend->Kind() == 7;
      // Keeps only the green-state channels that no red, yellow or red-with-yellow state also
      // lights, so a lamp shared with a stopping state never counts as green.
      t.Green = t.StopLamps ? 0 : t.Lit[tpGreen] & ~t.Lit[tpRed] & ~t.Lit[tpYellow] & ~t.Lit[tpRedYellow];
      // Red with yellow before green, when the direction has it at all.
      t.HasOpening = trend->HasState(tpRedYellow) && trend->GetTProm(tpRedYellow) > 0 && t.Lit[tpRedYellow] != t.Lit[tpRed];
      trends_.push_back(std::move(t));
    }
  }
  // Runs after every trend is collected, because Shared needs all the siblings in a group.
  for (auto& t : trends_)
    for (const auto& other : trends_)
      if (&other != &t && other.Group == t.Group) t.Shared |= other.Channels;
}

int TLampPicture::IndexOf(const TTrend* trend) const {
  for (size_t i = 0; i < trends_.size(); ++i)
    if (trends_[i].Trend == trend) return static_cast<int>(i);
  return -1;
}

std::pair<uint32_t, uint32_t> TLampPicture::Masks(const std::vector<TTprom>& states) const {
  uint32_t on = 0, blink = 0;
  // Stops at the shorter of the two vectors, so trends without a given state stay dark.
  for (size_t i = 0; i < trends_.size() && i < states.size(); ++i) {
    on |= trends_[i].Lit[states[i]];
    blink |= trends_[i].Blink[states[i]];
  }
  // Steady is everything lit minus anything any trend blinks, so a channel one trend lights
  // steadily and another blinks ends up not steady.
  return {on, on & ~blink};
}

int TLampPicture::StateShown(int trend, uint32_t on, uint32_t steady) const {
  const TTrendLamps& t = trends_[static_cast<size_t>(trend)];
  const uint32_t lit = on & t.Channels, blinking = (on & ~steady) & t.Channels;
  // The combined tram trend reads tpGreenExt only when something is lit and all of its tpGreenExt
  // channels are; otherwise it reads tpRedExt, dark included.
  if (t.StopLamps) return lit && (lit & t.Lit[tpGreenExt]) == t.Lit[tpGreenExt] ? tpGreenExt : tpRedExt;
  if (lit == 0) return tpStopped;
  // The plain states first, so a red that several states share reads as red.
  static constexpr TTprom order[] = {tpRed,      tpGreen,      tpGreenBlink, tpYellow,    tpRedYellow, tpYellowBlink,
                                     tpRedFwd,   tpRedExt,     tpGreenExt,   tpGreenFwd,  tpAllRed};
  for (TTprom s : order)
    if (t.Lit[s] == lit && t.Blink[s] == blinking) return s;
  // Trends of one direction share its outputs (the tram's combined trend): judge by the
  // channels no other trend of the direction lights.
  const uint32_t own = t.Channels & ~t.Shared;
  for (TTprom s : order)
    if ((t.Lit[s] & own) == (lit & own) && (t.Blink[s] & own) == (blinking & own) && (t.Lit[s] & ~lit) == 0) return s;
  return -1;
}

int TLampPicture::DisplayState(int trend, int state) const {
  // Negative (undefined) states and ordinary trends pass through unchanged.
  if (!trends_[static_cast<size_t>(trend)].StopLamps || state < 0) return state;
  return state == tpGreenExt ? tpRed : tpStopped;
}

const char* TLampPicture::Letter(int state) {
  switch (state) {
    case tpGreen:
    case tpGreenExt:
    case tpGreenFwd: return "З";
    case tpGreenBlink: return "з";
    case tpYellow: return "Ж";
    case tpYellowBlink: return "ж";
    case tpRedYellow: return "П";
    case tpRed:
    case tpRedFwd:
    case tpRedExt:
    case tpAllRed: return "К";
    case tpStopped: return "·";
    default: return "?";
  }
}

}  // namespace zrx::sim
