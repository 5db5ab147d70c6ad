#pragma once
// The lamps of one controller seen from the project: for every trend of every direction (the
// tram's combined trend included) the channels it lights and blinks in each transitional
// state. Turns trend states into channel masks and, the other way, tells which states a pair
// of masks shows for a trend, so a run of the image can be read per direction.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Tprom.h"

namespace zrx {
class TController;
class TProject;
class TTrend;
class TTrendGroup;
}  // namespace zrx

namespace zrx::sim {

struct TTrendLamps {
  const TTrend* Trend = nullptr;
  const TTrendGroup* Group = nullptr;
  std::string Name;
  std::array<uint32_t, TpromCount> Lit{};
  std::array<uint32_t, TpromCount> Blink{};
  uint32_t Channels = 0;  // every channel of the trend's slots on this controller
  uint32_t Shared = 0;    // channels other trends of the same direction light too
  uint32_t Green = 0;     // channels that burn only while it may go
  bool HasOpening = false;
  bool StopLamps = false;  // the tram's combined trend  // shows a transitional state between red and green
};

class TLampPicture {
 public:
  TLampPicture(const TProject& project, const TController& controller);

  const std::vector<TTrendLamps>& Trends() const { return trends_; }
  int IndexOf(const TTrend* trend) const;

  // On and steady masks of the trends showing `states` (one per trend, in Trends() order).
  std::pair<uint32_t, uint32_t> Masks(const std::vector<TTprom>& states) const;
  // The yellow channels of the transport directions: what the start record blinks.
  uint32_t YellowBlinkMask() const { return yellowBlink_; }

  // A state whose lamps the masks show for the trend; -1 when the lit and blinking channels of
  // its slots match no state (an undefined lamp picture). Off (nothing lit) is state tpStopped.
  int StateShown(int trend, uint32_t on, uint32_t steady) const;
  bool IsGreen(int trend, uint32_t on) const { return (on & trends_[static_cast<size_t>(trend)].Green) != 0; }
  // The state as shown to a reader: the tram's combined trend reads red while lit, else off.
  int DisplayState(int trend, int state) const;
  // One letter per state for the printed time line.
  static const char* Letter(int state);

 private:
  std::vector<TTrendLamps> trends_;
  uint32_t yellowBlink_ = 0;
};

}  // namespace zrx::sim
