#pragma once
// The model menu: controller models of the catalogue, neighbours of one family under a
// sub-menu, followed by the fixed device entries.

#include <QString>
#include <span>
#include <string>
#include <vector>

namespace zrx {

class TZRXModel;

struct ModelMenuEntry {
  QString caption;
  int catalogueIndex = -1;  // a model entry; -1 for a family group
  int family = -1;
  std::vector<ModelMenuEntry> children;  // models of a group
};

// `models` in catalogue order.
std::vector<ModelMenuEntry> BuildModelMenuLayout(std::span<const TZRXModel* const> models);

// Description, with the output count unless the description already gives it.
QString ModelEntryCaption(const TZRXModel& model);
// The composite models show their combined output count.
QString ShownModelCaption(const QString& caption);

// Adding a controller: a family group is open when there is no controller yet or the first
// belongs to it; a model when a controller of it may join the project.
bool FamilyGroupEnabled(int family, const TZRXModel* first);
bool ModelEntryEnabled(const TZRXModel& model, const TZRXModel* first, int controllerCount);

// The controller that completes a composite model: the first model of its family whose entry
// names `name`, else the first shown under that name. None when the family has neither.
const TZRXModel* FollowUpModel(std::span<const TZRXModel* const> models, const TZRXModel& composite,
                               const std::string& name);

}  // namespace zrx
