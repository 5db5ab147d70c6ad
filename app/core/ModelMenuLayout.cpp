/*
 * Builds the model menu from catalogue order. A run of neighbouring models of one family becomes a
 * sub-menu named by the family, and a lone model becomes a plain entry. Captions are the
 * description, with the output count added when missing. Helpers decide which entries are enabled
 * while adding a controller and find the model that completes a composite one.
 */
#include "app/core/ModelMenuLayout.h"

#include "model/ZRXModel.h"

namespace zrx {

QString ModelEntryCaption(const TZRXModel& model) {
  const QString description = QString::fromStdString(model.Description);
  // The substring test keeps a description that already gives the count. Otherwise a description
  // "X" with 16 outputs reads "X (16 вых.)".
  if (description.contains(QStringLiteral("вых"))) return description;
  return QStringLiteral("%1 (%2 вых.)").arg(description).arg(model.Outputs.size());
}

QString ShownModelCaption(const QString& caption) {
  if (caption.contains(QStringLiteral("ZRX-3.4Н"))) return QStringLiteral("ZRX-3.4Н (48 вых.)");
  if (caption.contains(QStringLiteral("ZRX-3.6Н"))) return QStringLiteral("ZRX-3.6Н (64 вых.)");
  return caption;
}

std::vector<ModelMenuEntry> BuildModelMenuLayout(std::span<const TZRXModel* const> models) {
  std::vector<ModelMenuEntry> menu;
  // Only adjacent models group together, so one family split by another yields two separate
  // entries; `i` jumps to `end` after each run.
  for (size_t i = 0; i < models.size();) {
    size_t end = i + 1;
    while (end < models.size() && models[end]->Family == models[i]->Family) ++end;
    auto entryOf = [&](size_t k) {
      return ModelMenuEntry{ModelEntryCaption(*models[k]), int(k), models[k]->Family, {}};
    };
    if (end - i == 1) {
      menu.push_back(entryOf(i));
    } else {
      // A group carries catalogueIndex -1 and the family of its first model.
      ModelMenuEntry group{QString::fromStdString(models[i]->FamilyName), -1, models[i]->Family, {}};
      for (size_t k = i; k < end; ++k) group.children.push_back(entryOf(k));
      menu.push_back(std::move(group));
    }
    i = end;
  }
  return menu;
}

bool FamilyGroupEnabled(int family, const TZRXModel* first) { return !first || first->Family == family; }

bool ModelEntryEnabled(const TZRXModel& model, const TZRXModel* first, int controllerCount) {
  // With no first controller, or a count of zero, every model is open. Otherwise a model needs the
  // same family, the cascade flag on both models and fewer than three controllers: a count of 2
  // passes and 3 is refused.
  if (!first || controllerCount == 0) return true;
  return model.Family == first->Family && model.HasFlag(mfCascade) && first->HasFlag(mfCascade) &&
         controllerCount < 3;
}

const TZRXModel* FollowUpModel(std::span<const TZRXModel* const> models, const TZRXModel& composite,
                               const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  // The first pass matches any caption containing the name, and only then is an exact display name
  // tried.
  for (const TZRXModel* m : models)
    if (m->Family == composite.Family && ModelEntryCaption(*m).contains(wanted)) return m;
  // Without a model of that name, the composite model's own half stands in: the composite is
  // shown under that name.
  for (const TZRXModel* m : models)
    if (m->Family == composite.Family && m->DisplayName() == name) return m;
  return nullptr;
}

}  // namespace zrx
