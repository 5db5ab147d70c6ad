#pragma once
// The trajectory templates of the "Новая траектория" menu and the pictograms of "Добавить
// объект", at nominal scale.

#include <span>
#include <vector>

#include "model/SchemeObjects.h"

namespace zrx::scheme {

struct TTrajectoryTemplate {
  const char* Group;  // "Прямо", "Направо", "Налево", "Пешеходы"
  const char* Name;   // "Прямо 1" ...
  std::vector<TqzArrowPoint> Points;
  bool StartHead = false;
};

struct TPictogramChoice {
  const char* Name;
  int Picture;
};

std::span<const TTrajectoryTemplate> TrajectoryTemplates();
std::span<const TPictogramChoice> PictogramChoices();

// A new trajectory of the template: its points, an end head (and a start head for
// pedestrians), flags 3.
TqzArrow MakeTrajectory(const TTrajectoryTemplate& t);

}  // namespace zrx::scheme
