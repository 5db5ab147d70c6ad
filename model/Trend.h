#pragma once
// TTrend: one direction of movement inside a signal direction, with its timing of the
// transitional interval, its lamp monitoring flags and an optional name.

#include <array>
#include <cstdint>
#include <string>

#include "model/Object.h"
#include "model/Tprom.h"
#include "model/TrendKinds.h"
#include "model/ZRXTypes.h"

namespace zrx {

class TTrendGroup;
class TControllerOutput;

// Moments in seconds, indexed by TTprom.
using TPromSet = std::array<uint8_t, TpromCount>;

class TTrend : public TObject {
 public:
  // At most this many characters of a name are kept (the files hold 41 bytes).
  static constexpr size_t MaxNameLength = 41;

  TTrend(TTrendGroup* group, uint8_t kind);

  TTrendGroup* Group() const { return group_; }
  uint8_t Kind() const { return kind_; }
  const TTrendKindInfo& KindInfo() const { return TrendKinds[kind_]; }
  bool Listed() const { return KindInfo().Listed; }
  bool UsesSlot(int slot) const { return KindInfo().UsesSlot(slot); }
  // 6 for the tram kinds 4 to 6, 2 for all others.
  int GreenSlot() const { return KindInfo().GreenSlot; }

  // The direction's output in that slot (none outside 0 to 6).
  TControllerOutput* Output(int slot) const;
  // Ignored for a slot the kind does not use or when nothing changes; clearing slot 0
  // switches red control off, clearing slot 2 green control.
  void SetOutput(int slot, TControllerOutput* output);

  bool RedControl() const { return redControl_; }
  bool GreenControl() const { return greenControl_; }
  // On only when slot 0 holds an output able to monitor red lamps.
  void SetRedControl(bool on);
  // On only when the green slot holds an output able to monitor green lamps.
  void SetGreenControl(bool on);
  // Without the lamp check: a tram direction switches all its trends together, and its
  // combined trend has no green lamp of its own.
  void AssignGreenControl(bool on) { greenControl_ = on; }

  // Whether the kind can show a transitional state (states above 15 never).
  bool HasState(int state) const { return KindInfo().HasState(state); }
  // Transitional moments, in seconds before the end of the interval, of the main set and
  // of the second set (used for non-sequential transitions with universal intervals).
  // A state the kind lacks reads as the next one for green blinking, yellow and red with
  // yellow, else 0. Writing keeps 1 >= 2 >= 3 >= 4 and 6 >= 7 >= 8 and recomputes the
  // project's transitions.
  uint8_t GetTProm(int state) const { return GetTPromOf(state, false); }
  uint8_t GetAltTProm(int state) const { return GetTPromOf(state, true); }
  virtual uint8_t GetTPromOf(int state, bool alternative) const;
  void SetTProm(int state, uint8_t value) { SetTPromOf(state, value, false); }
  void SetAltTProm(int state, uint8_t value) { SetTPromOf(state, value, true); }
  virtual void SetTPromOf(int state, uint8_t value, bool alternative);
  // The stored values as they are, without the fall-back of missing states.
  const TPromSet& StoredTProm(bool alternative = false) const { return alternative ? altTProm_ : tProm_; }
  // Replaces a whole set at once (copying timings between trends); no ordering rule applies.
  void SetStoredTProm(const TPromSet& values, bool alternative = false);
  // Whether a state occupies a non-empty part of the sequence (editors grey out the rest).
  bool StateLasts(int state, bool alternative = false) const;
  // Some closing state (green blinking, yellow, advance red) has a moment.
  bool HasClosingTProm() const;
  // Some opening state (red with yellow, advance green) has a moment.
  bool HasOpeningTProm() const;

  bool SmartEnabled() const { return smartEnabled_; }
  void SetSmartEnabled(bool on) { smartEnabled_ = on; }
  bool GetSmart(int slot) const;
  void SetSmart(int slot, bool on);
  int SmartCount() const;

  const std::string& Name() const { return name_; }
  // Keeps at most MaxNameLength characters.
  void SetName(const std::string& name);

 protected:
  TPromSet& StoredTPromRef(bool alternative) { return alternative ? altTProm_ : tProm_; }
  // Tells the project that the transitions must be recomputed.
  void TimingChanged();

 private:
  friend class TProject;

  TTrendGroup* group_;
  uint8_t kind_;
  TPromSet tProm_{};
  TPromSet altTProm_{};
  bool redControl_;
  bool greenControl_;
  bool smartEnabled_ = false;
  std::array<bool, SlotCount> smartSlots_{};
  std::string name_;
};

}  // namespace zrx
