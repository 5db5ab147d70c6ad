#pragma once
// The time diagram under the phase and cycle pages: which program it draws, its geometry
// (7 pixels per second), the per-direction runs of equal signal look and the phase borders.

#include <vector>

#include "model/Transitions.h"

namespace zrx {

class TCycle;
class TProject;

inline constexpr int kTimeScale = 7;          // pixels per second
inline constexpr int kTimeTitleWidth = 36;    // direction names
inline constexpr int kTimeLeft = 10;          // frame left and top of the rows
inline constexpr int kTimeRowsTop = 42;
inline constexpr int kTimeAxisY = 32;
inline constexpr int kTimeAxisX = kTimeLeft + kTimeTitleWidth;  // second 0
inline constexpr int kTimeRowHeight = 18;
inline constexpr int kTimeBarHeight = 11;
// Pictures wider than this cannot be copied.
inline constexpr int kMaxCopyWidth = 32767;

// How a run of a direction is drawn.
enum class TRunLook { Green, FlashingGreen, FlashingYellow, Yellow, RedYellow, Red, Nothing };
// Transitional states drawn alike form one look (green 0, 1, 8; red 4, 5, 6 and all red).
TRunLook RunLookOf(TTprom state);

struct TTimeRun {
  int Start = 0;   // second
  int Length = 0;  // seconds
  TRunLook Look = TRunLook::Nothing;
  bool operator==(const TTimeRun&) const = default;
};

struct TTimeLine {
  int Seconds = 0;
  std::vector<std::vector<TTimeRun>> Runs;  // one list per listed trend
  std::vector<int> Borders;                 // seconds where a phase starts or ends
};

TTimeLine BuildTimeLine(const TCycleSteps& steps, int trendCount);

// The title column: 36 pixels, or as wide as the widest direction name needs (with a margin),
// so that long names are not cut off.
int TimeTitleWidth(int widestName);
// Picture size for a diagram of that many seconds and directions.
int TimeLineWidth(int seconds, int titleWidth = kTimeTitleWidth);
int TimeLineHeight(int trends);
int TimeLineX(int second, int titleWidth = kTimeTitleWidth);

// The programs the pages draw: the minimal cycle of the working phases, an ordinary or
// extended work cycle, a call sequence at its minimal times.
TCycleSteps MinimalProgramSteps(const TProject& project);
TCycleSteps CycleSteps(const TProject& project, const TCycle* cycle);
TCycleSteps CallSteps(const TProject& project, int call);

}  // namespace zrx
