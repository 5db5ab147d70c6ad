#pragma once
// What the phase editors tell the scheme editor: the selected phase and the calls added or
// removed. Nothing listens until the scheme editor is built.

namespace zrx {

class TPhase;
class TTrendGroup;

class SchemeLink {
 public:
  virtual ~SchemeLink() = default;
  virtual void showPhase(const TPhase* /*phase*/) {}
  virtual void callAdded(TTrendGroup& /*call*/) {}
  virtual void callRemoved(TTrendGroup& /*call*/) {}
};

}  // namespace zrx
