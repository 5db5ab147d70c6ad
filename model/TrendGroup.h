#pragma once
// TTrendGroup: a signal direction. It holds one or more directions of movement (TTrend)
// and seven output slots, each bound to one output of one controller.

#include <array>
#include <cstdint>
#include <string>

#include "model/Object.h"
#include "model/SafeObjList.h"
#include "model/Tprom.h"
#include "model/Trend.h"
#include "model/ZRXTypes.h"

namespace zrx {

class TControllerOutput;
class TProject;

// What a direction class is: one row per class, indexed by GetKindIndex.
struct TDirectionKindInfo {
  std::string_view ClassName;
  std::string_view Name;  // GetName
  int Tag;                // how the editor's menus refer to the kind
  uint16_t TrendMask;     // trend kinds created with the direction
  // Phase-state click cycle: the state after each of the six states (-1: unchanged).
  std::array<int8_t, PhaseStateCount> NextState;
};

class TTrendGroup : public TObject {
 public:
  ~TTrendGroup() override;
  TTrendGroup(const TTrendGroup&) = delete;
  TTrendGroup& operator=(const TTrendGroup&) = delete;

  const TSafeObjList<TTrend>& Trends() const { return trends_; }
  TTrend* Trend(int index) const { return trends_.Items(index); }
  TTrend* FirstTrend() const { return trends_.First(); }

  // The output in a slot; none outside 0 to 6.
  TControllerOutput* Output(int slot) const;
  const std::array<TControllerOutput*, SlotCount>& Outputs() const { return outputs_; }
  // Slot of an output; raises "Incorrect output!" when the output is in no slot.
  int SlotOf(const TControllerOutput* output) const;
  // Listed trends: those counted, numbered and exported.
  int TrendCount() const;
  TTrend* ListedTrend(int index) const;

  // The project holding the direction, none for a direction on its own.
  TProject* Project() const { return project_; }

  // Virtual operations of a direction class.
  virtual uint16_t TrendMask() const;
  // Stores the output into the slot; the previous output is released.
  virtual void SetOutput(TTrend* trend, int slot, TControllerOutput* output);
  virtual std::string GetName() const;
  virtual int GetTag() const;
  virtual int GetKindIndex() const = 0;
  // The transitional state of a trend `moment` seconds before the end of the interval
  // between a phase showing `current` and one showing `next`.
  virtual TTprom CalcTProm(const TTrend& trend, int moment, int current, int next) const;
  // The phase state that follows `state` when the user clicks a phase cell.
  virtual int NextState(int state) const;

  const TDirectionKindInfo& KindInfo() const;

  // Removes an output from every slot it holds, as when its controller goes.
  void Unbind(const TControllerOutput* output);
  // Some slot holds the output.
  bool Holds(const TControllerOutput* output) const;

 protected:
  TTrendGroup() = default;
  // Creates one trend per set bit of TrendMask, in bit order; called by the direction
  // classes' constructors, where TrendMask already answers for the class.
  void CreateTrends();

 private:
  friend class TProject;

  // The output left a slot (or, `leaving`, the direction goes): its Group becomes another
  // holder, or none when nobody holds it.
  void Release(TControllerOutput* output, bool leaving);

  TSafeObjList<TTrend> trends_;
  std::array<TControllerOutput*, SlotCount> outputs_{};
  TProject* project_ = nullptr;
};

}  // namespace zrx
