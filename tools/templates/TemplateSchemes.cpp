/*
 * Paints a four-arm crossroads plan as an in-memory 24-bit BMP and lays direction drawings over it
 * in a project's scheme. PlanPixel chooses each pixel's colour from its position against the two
 * road bands, and CrossroadsPlanBmp writes the header and then the rows bottom first. The two
 * scheme functions set this bitmap as the background and add arrows, labels and pictograms keyed
 * by trend index. The trends must already exist, because Label reads their names.
 */
#include "tools/templates/TemplateSchemes.h"

#include <array>
#include <initializer_list>

#include "files/SchemeBlocks.h"
#include "model/Cp1251.h"
#include "model/Project.h"

namespace zrx {
namespace {

constexpr int Side = 198;
// The roads: both bands from 74 to 124.
constexpr int RoadLow = 74, RoadHigh = 124, Middle = (RoadLow + RoadHigh) / 2;

struct TRgb {
  uint8_t r, g, b;
};

// Little-endian: 0x1234 is written as 0x34 and then 0x12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

TRgb PlanPixel(int x, int y) {
  const bool vertical = x >= RoadLow && x < RoadHigh, horizontal = y >= RoadLow && y < RoadHigh;
  if (!vertical && !horizontal) return {0x9C, 0xC8, 0x8A};  // lawns
  // Zebra crossings across each arm, just outside the junction.
  const bool zebraNS = vertical && ((y >= 52 && y < 66) || (y >= 132 && y < 146)) && (x / 4) % 2 == 0;
  const bool zebraWE = horizontal && ((x >= 52 && x < 66) || (x >= 132 && x < 146)) && (y / 4) % 2 == 0;
  if (zebraNS || zebraWE) return {0xFF, 0xFF, 0xFF};
  // Dashed centre lines outside the junction.
  const bool centreNS = vertical && !horizontal && x == Middle && (y / 6) % 2 == 0;
  const bool centreWE = horizontal && !vertical && y == Middle && (x / 6) % 2 == 0;
  if (centreNS || centreWE) return {0xF0, 0xF0, 0xF0};
  return {0x70, 0x70, 0x74};
}

TqzArrow* Trajectory(TScheme& s, int trend, std::initializer_list<TqzArrowPoint> points, bool both = false) {
  auto* a = s.Add<TqzArrow>(trend);
  a->Points.Points = points;
  // Every arrow has a head at its end; the both flag adds one at its start, which the crossings
  // use.
  a->Points.HeadFlags = TqzArrowPoints::EndHead | (both ? TqzArrowPoints::StartHead : 0);
  return a;
}

void Label(TProject& p, int trend, int left, int top) {
  auto* label = p.Scheme().Add<TqzTrendLabel>(trend);
  label->Left = left;
  label->Top = top;
  // The trend's UTF-8 name is stored as CP1251 bytes.
  label->Text = Utf8ToCp1251(p.TrendName(*p.TrendByIndex(trend))).bytes;
}

void Pictogram(TScheme& s, int trend, int picture, int left, int top, float angle, uint8_t address) {
  auto* image = s.Add<TqzImage>(trend);
  // The pictogram box is always 20 × 20 from its left and top.
  image->Left = left, image->Top = top, image->Right = left + 20, image->Bottom = top + 20;
  image->Picture = picture;
  image->Angle = angle;
  image->Address = address;
}

}  // namespace

std::vector<uint8_t> CrossroadsPlanBmp() {
  // Rows are padded to multiples of 4 bytes: 198 * 3 = 594 becomes (597 / 4) * 4 = 596, so 2
  // padding bytes per row. The file size is 54 + 596 * 198 = 118062.
  const uint32_t row = (Side * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b{'B', 'M'};
  Put32(b, 54 + row * Side);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  // A positive height marks a bottom-up BMP, matching the row order written below.
  Put32(b, Side);
  Put32(b, Side);
  Put16(b, 1);
  Put16(b, 24);
  // Of these six header fields only the second, the image size row * Side, is non-zero.
  for (int i = 0; i < 6; ++i) Put32(b, i == 1 ? row * Side : 0);
  for (int y = Side - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < Side; ++x) {
      const TRgb c = PlanPixel(x, y);
      // BMP stores each pixel as blue, green, red.
      b.insert(b.end(), {c.b, c.g, c.r});
    }
    // Pads the row from 594 to 596 bytes with zeros.
    b.resize(b.size() + (row - Side * 3), 0);
  }
  return b;
}

void TwoPhaseCrossroadsScheme(TProject& p) {
  TScheme& s = p.Scheme();
  s.SetBackground(MakeSchemeBackground(CrossroadsPlanBmp()));
  // Traffic keeps to the right: southbound on the western half, northbound on the eastern.
  Trajectory(s, 0, {{88, 8, 0}, {88, 190, 0}});
  Trajectory(s, 0, {{80, 8, 0}, {80, 80, 20}, {8, 80, 0}});
  Trajectory(s, 1, {{112, 190, 0}, {112, 8, 0}});
  Trajectory(s, 1, {{118, 190, 0}, {118, 92, 40}, {8, 92, 0}});
  Trajectory(s, 2, {{8, 112, 0}, {190, 112, 0}});
  Trajectory(s, 3, {{190, 86, 0}, {8, 86, 0}});
  Trajectory(s, 4, {{70, 59, 0}, {128, 59, 0}}, true);
  Trajectory(s, 5, {{70, 139, 0}, {128, 139, 0}}, true);
  Trajectory(s, 6, {{59, 70, 0}, {59, 128, 0}}, true);
  Trajectory(s, 7, {{139, 70, 0}, {139, 128, 0}}, true);
  Label(p, 0, 40, 20);
  Label(p, 1, 128, 166);
  Label(p, 2, 8, 128);
  Label(p, 3, 150, 60);
  // A signal at each approach, turned to face it, with its address in the smart-signal line.
  Pictogram(s, 0, 0, 50, 48, 180.0f, 1);
  Pictogram(s, 1, 0, 128, 130, 0.0f, 2);
  Pictogram(s, 2, 0, 48, 128, 90.0f, 3);
  Pictogram(s, 3, 0, 130, 50, 270.0f, 4);
  Pictogram(s, 4, 1, 26, 50, 0.0f, 5);
}

void FourPhasesScheme(TProject& p) {
  TScheme& s = p.Scheme();
  s.SetBackground(MakeSchemeBackground(CrossroadsPlanBmp()));
  // West and east straight on, their left arrows, the tram's three ways, the side road and
  // the two crossings.
  Trajectory(s, 0, {{8, 116, 0}, {190, 116, 0}});
  Trajectory(s, 1, {{190, 82, 0}, {8, 82, 0}});
  Trajectory(s, 2, {{8, 104, 0}, {94, 104, 30}, {94, 8, 0}});
  Trajectory(s, 3, {{190, 94, 0}, {104, 94, 30}, {104, 190, 0}});
  Trajectory(s, 4, {{8, 99, 0}, {99, 99, 50}, {99, 8, 0}});
  Trajectory(s, 5, {{8, 99, 0}, {190, 99, 0}});
  Trajectory(s, 6, {{8, 99, 0}, {60, 99, 0}, {99, 130, 40}, {99, 190, 0}});
  Trajectory(s, 7, {{112, 190, 0}, {112, 8, 0}});
  Trajectory(s, 8, {{70, 139, 0}, {128, 139, 0}}, true);
  Trajectory(s, 9, {{59, 70, 0}, {59, 128, 0}}, true);
  Label(p, 0, 4, 152);
  Label(p, 1, 112, 28);
  Label(p, 2, 20, 40);
  Label(p, 7, 100, 178);
  Pictogram(s, 0, 9, 48, 128, 90.0f, 1);
  Pictogram(s, 1, 9, 130, 52, 270.0f, 2);
  Pictogram(s, 4, 10, 26, 128, 90.0f, 3);
  Pictogram(s, 7, 0, 128, 130, 0.0f, 4);
  Pictogram(s, 8, 1, 150, 144, 0.0f, 5);
}

}  // namespace zrx
