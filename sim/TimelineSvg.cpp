/*
 * Renders a run as one SVG document. The horizontal scale is fitted to the run's length, followed
 * by the time axis, the phase marks, one row of coloured bars per direction and a legend below.
 * Each row joins consecutive seconds of equal display state into one bar, so the output grows with
 * state changes rather than with seconds. Bars and legend take their colours and blink flags from
 * the same ColourOf table.
 */
#include "sim/TimelineSvg.h"

#include <algorithm>
#include <sstream>

#include "model/StrFormat.h"

namespace zrx::sim {
namespace {

// Layout in pixels: kLeft leaves room for direction names, kRow is the row pitch, kBar the bar
// height within a row, and kMaxWidth the widest the time area may get.
constexpr double kLeft = 230, kTop = 64, kRow = 20, kBar = 14, kMaxWidth = 1400;

struct TColour {
  const char* Fill;
  // Only red with yellow sets Lower, and such a bar is split into an upper red half and a lower
  // yellow half.
  const char* Lower;  // a second colour for the lower half (red with yellow), or null
  bool Blink;
};

TColour ColourOf(int state) {
  switch (state) {
    case tpGreen:
    case tpGreenExt:
    case tpGreenFwd: return {"#1f9d3a", nullptr, false};
    case tpGreenBlink: return {"#1f9d3a", nullptr, true};
    case tpYellow: return {"#f2c200", nullptr, false};
    case tpYellowBlink: return {"#f2c200", nullptr, true};
    case tpRedYellow: return {"#d62828", "#f2c200", false};
    case tpRed:
    case tpRedFwd:
    case tpRedExt:
    case tpAllRed: return {"#d62828", nullptr, false};
    case tpStopped: return {"#eeeeee", nullptr, false};
    // Any other state, including -1 for an undecodable picture, is drawn black.
    default: return {"#000000", nullptr, false};
  }
}

// Replaces the four characters that would break SVG text or attribute values; used for the title
// and the direction names.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Keeps the "HH:MM:SS" part after the 11 characters of date and space.
std::string Clock(TSimClock t) { return SimTimeText(t).substr(11); }

}  // namespace

std::string TimelineSvg(const std::vector<TSimSecond>& seconds, const TLampPicture& lamps, TSimClock from,
                        const std::string& title) {
  const auto& trends = lamps.Trends();
  // The minimum of 1 avoids dividing by zero for an empty run.
  const int total = std::max<int>(1, static_cast<int>(seconds.size()));
  // Pixels per second, at most 8: a 100 s run gives 8 px and a 3600 s run about 0.39 px.
  const double scale = std::min(8.0, kMaxWidth / total);
  const double width = kLeft + total * scale + 20;
  const double height = kTop + static_cast<double>(trends.size()) * kRow + 60;
  std::ostringstream svg;
  svg << StrFormat("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                   "font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n",
                   width, height);
  svg << StrFormat("<rect width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", width, height);
  svg << "<text x=\"8\" y=\"16\" font-size=\"13\" font-weight=\"bold\">" << Escaped(title) << "</text>\n";

  // Time axis: ticks at least 70 px apart.
  static constexpr int steps[] = {1, 5, 10, 30, 60, 300, 600, 1800, 3600, 7200, 21600};
  int tick = steps[std::size(steps) - 1];
  // The first step at least 70 px wide is used: 8 px per second gives 10 s and 0.39 px gives 300
  // s. If no step reaches 70 px, the largest one stays.
  for (int s : steps)
    if (s * scale >= 70) {
      tick = s;
      break;
    }
  const double axis = kTop + static_cast<double>(trends.size()) * kRow + 4;
  for (int s = 0; s <= total; s += tick) {
    const double x = kLeft + s * scale;
    svg << StrFormat("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#bbbbbb\" stroke-width=\"0.5\"/>\n", x,
                     kTop - 4, x, axis);
    svg << StrFormat("<text x=\"%.1f\" y=\"%.0f\" text-anchor=\"middle\" fill=\"#555555\">%s</text>\n", x, axis + 12,
                     Clock(from + std::chrono::seconds(s)).c_str());
  }

  // Phase numbers where a phase record begins, where there is room.
  double lastLabel = -1e9;
  for (size_t s = 0; s < seconds.size(); ++s) {
    const TSimSecond& sec = seconds[s];
    // A phase begins on a step-0 second of a non-zero phase whose previous second was a different
    // phase, a transition step or another record.
    const bool begins = sec.Step == 0 && sec.Phase != 0 &&
                        (s == 0 || seconds[s - 1].Phase != sec.Phase || seconds[s - 1].Step != 0 ||
                         seconds[s - 1].Record != sec.Record);
    if (!begins) continue;
    const double x = kLeft + static_cast<double>(s) * scale;
    svg << StrFormat("<line x1=\"%.1f\" y1=\"%.0f\" x2=\"%.1f\" y2=\"%.0f\" stroke=\"#333333\" stroke-width=\"0.6\"/>\n", x,
                     kTop - 14, x, kTop - 2);
    // The mark line is always drawn, but its label is skipped when it would fall closer than 22 px
    // to the last label.
    if (x - lastLabel < 22) continue;
    lastLabel = x;
    svg << StrFormat("<text x=\"%.1f\" y=\"%.0f\" font-weight=\"bold\">Ф%d</text>\n", x + 2, kTop - 6, sec.Phase);
  }

  for (size_t i = 0; i < trends.size(); ++i) {
    const double y = kTop + static_cast<double>(i) * kRow;
    svg << StrFormat("<text x=\"%.0f\" y=\"%.0f\" text-anchor=\"end\">%s</text>\n", kLeft - 8, y + kBar - 3,
                     Escaped(trends[i].Name).c_str());
    size_t s = 0;
    while (s < seconds.size()) {
      auto shown = [&](size_t at) {
        const int row = static_cast<int>(i);
        // The state drawn is the display state of what the direction's channels show in that
        // second.
        return lamps.DisplayState(row, lamps.StateShown(row, seconds[at].OnMask, seconds[at].SteadyMask));
      };
      const int state = shown(s);
      size_t e = s + 1;
      while (e < seconds.size() && shown(e) == state) ++e;
      const TColour c = ColourOf(state);
      const double x = kLeft + static_cast<double>(s) * scale, w = static_cast<double>(e - s) * scale;
      if (c.Lower) {
        svg << StrFormat("<rect x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"%s\"/>", x, y, w, kBar / 2,
                         c.Fill);
        svg << StrFormat("<rect x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"%s\"/>\n", x, y + kBar / 2, w,
                         kBar / 2, c.Lower);
      } else if (c.Blink) {
        // Blinking: a pale bar with a dashed band of the lamp's colour (patterns are not
        // understood by every SVG reader).
        svg << StrFormat("<rect x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"%s\" fill-opacity=\"0.3\"/>", x,
                         y, w, kBar, c.Fill);
        svg << StrFormat("<line x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"%.1f\" "
                         "stroke-dasharray=\"4,3\"/>\n",
                         x, y + kBar / 2, x + w, y + kBar / 2, c.Fill, kBar * 0.6);
      } else {
        svg << StrFormat("<rect x=\"%.2f\" y=\"%.1f\" width=\"%.2f\" height=\"%.1f\" fill=\"%s\"/>\n", x, y, w, kBar,
                         c.Fill);
      }
      s = e;
    }
  }

  // Legend.
  const struct {
    int State;
    const char* Name;
  } legend[] = {{tpGreen, "зелёный"},   {tpGreenBlink, "зелёный мигающий"}, {tpYellow, "жёлтый"},
                {tpRedYellow, "красный с жёлтым"}, {tpRed, "красный"}, {tpYellowBlink, "жёлтый мигающий"},
                {tpStopped, "выключен"},  {-1, "не определено"}};
  double x = kLeft;
  const double ly = axis + 26;
  for (const auto& l : legend) {
    const TColour c = ColourOf(l.State);
    svg << StrFormat("<rect x=\"%.0f\" y=\"%.0f\" width=\"14\" height=\"10\" fill=\"%s\" fill-opacity=\"%s\" "
                     "stroke=\"#888888\" stroke-width=\"0.5\"/>",
                     x, ly, c.Fill, c.Blink ? "0.3" : "1");
    if (c.Lower) svg << StrFormat("<rect x=\"%.0f\" y=\"%.0f\" width=\"14\" height=\"5\" fill=\"%s\"/>", x, ly + 5, c.Lower);
    if (c.Blink)
      svg << StrFormat("<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke=\"%s\" stroke-width=\"6\" "
                       "stroke-dasharray=\"4,3\"/>",
                       x, ly + 5, x + 14, ly + 5, c.Fill);
    svg << StrFormat("<text x=\"%.0f\" y=\"%.0f\">%s</text>\n", x + 18, ly + 9, l.Name);
    // Advances by 30 px plus 3.5 px per byte of the name, an estimate of the label's width.
    x += 30 + 7.0 * static_cast<double>(std::string(l.Name).size()) / 2;
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace zrx::sim
