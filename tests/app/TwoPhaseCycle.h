#pragma once
// Two directions, Ф1 and Ф2 of 10 s each, 6 s of transition between them (green blinking 3,
// yellow 1, yellow with red-yellow opposite 2): the cycle the time-line tests work out by hand.

#include "model/Project.h"

namespace zrx::test {

inline void BuildTwoPhaseCycle(TProject& p) {
  TTrend* a = p.TrendByIndex(p.AddTrendGroup(0));
  TTrend* b = p.TrendByIndex(p.AddTrendGroup(0));
  for (TTrend* t : {a, b}) {
    t->SetTProm(tpGreenBlink, 6);
    t->SetTProm(tpYellow, 3);
    t->SetTProm(tpRedYellow, 2);
  }
  TPhase* f1 = p.Phases().MainPhases().First();
  TPhase* f2 = p.Phases().MainPhases().AppendPhase();
  f1->SetState(a, 0);
  f2->SetState(b, 0);
  f1->SetTmin(10);
  f2->SetTmin(10);
}

}  // namespace zrx::test
