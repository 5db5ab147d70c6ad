/*
 * Holds the fixed menu data for new trajectories and pictograms, built once on the first call and
 * returned as spans over static storage, and turns a chosen template into a trajectory.
 */
#include "scheme/core/SchemeTemplates.h"

namespace zrx::scheme {

std::span<const TTrajectoryTemplate> TrajectoryTemplates() {
  // There are four variants per group; only the two pedestrian templates set StartHead, so they
  // alone get a head at both ends.
  static const std::vector<TTrajectoryTemplate> templates{
      {"Прямо", "Прямо 1", {{10, 140, 0}, {10, 10, 0}}},
      {"Прямо", "Прямо 2", {{10, 10, 0}, {140, 10, 0}}},
      {"Прямо", "Прямо 3", {{10, 10, 0}, {10, 140, 0}}},
      {"Прямо", "Прямо 4", {{140, 10, 0}, {10, 10, 0}}},
      {"Направо", "Направо 1", {{50, 50, 0}, {10, 50, 20}, {10, 10, 0}}},
      {"Направо", "Направо 2", {{10, 50, 0}, {10, 10, 20}, {50, 10, 0}}},
      {"Направо", "Направо 3", {{10, 10, 0}, {50, 10, 20}, {50, 50, 0}}},
      {"Направо", "Направо 4", {{50, 10, 0}, {50, 50, 20}, {10, 50, 0}}},
      {"Налево", "Налево 1", {{10, 50, 0}, {50, 50, 90}, {50, 10, 0}}},
      {"Налево", "Налево 2", {{10, 10, 0}, {10, 50, 90}, {50, 50, 0}}},
      {"Налево", "Налево 3", {{50, 10, 0}, {10, 10, 90}, {10, 50, 0}}},
      {"Налево", "Налево 4", {{50, 50, 0}, {50, 10, 90}, {10, 10, 0}}},
      {"Пешеходы", "Пешеходы 1", {{20, 100, 0}, {20, 10, 0}}, true},
      {"Пешеходы", "Пешеходы 2", {{100, 20, 0}, {10, 20, 0}}, true},
  };
  return templates;
}

std::span<const TPictogramChoice> PictogramChoices() {
  // Listed in menu order; the Picture values follow their own numbering, not the position in the
  // list.
  static const TPictogramChoice choices[] = {
      {"П1.П2", 1}, {"Т1", 0}, {"Т1 с креплением", 2}, {"Т2", 3}, {"Т4", 8},
      {"Т5", 5},    {"Т6", 10}, {"Т7", 11},             {"Т10", 12},
  };
  return choices;
}

TqzArrow MakeTrajectory(const TTrajectoryTemplate& t) {
  TqzArrow arrow;
  arrow.Points.Points = t.Points;
  // The end head is always set; the start head is added only when the template asks for it.
  arrow.Points.HeadFlags = TqzArrowPoints::EndHead | (t.StartHead ? TqzArrowPoints::StartHead : 0);
  return arrow;
}

}  // namespace zrx::scheme
