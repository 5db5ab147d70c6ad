#pragma once
// The catalogue of controller models, read once at start-up from the .cml plug-ins beside the
// program (or in its "cml/" subfolder) and read-only afterwards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/ZRXModel.h"

namespace zrx {

// A plug-in that cannot be read; the text is what the user is shown.
class EZRXModelException : public EModelError {
 public:
  using EModelError::EModelError;
};

// Reads the plug-in at the absolute `path` into a model and unloads it again.
// Throws EZRXModelException with the text to show.
TZRXModel LoadZRXModel(const std::string& path);

// The ordering key: "%0.3d" of (Family - 1000), then the upper-cased description. Families
// 1..255 give three digits ("-999" .. "-745") but family 0 gives "-1000", so family 0 sorts
// first and every other family follows in decreasing order.
std::string ModelSortKey(const TZRXModel& model);
// Case-insensitive comparison of the keys, byte by byte in their Windows-1251 form.
bool ModelSortsBefore(const TZRXModel& a, const TZRXModel& b);

class TModelCatalogue {
 public:
  TModelCatalogue() = default;
  // Takes the models and sorts them (stable, so equal keys keep the given order).
  explicit TModelCatalogue(std::vector<TZRXModel> models);

  // Controllers keep pointers into the catalogue: it may be moved, never copied.
  TModelCatalogue(TModelCatalogue&&) = default;
  TModelCatalogue& operator=(TModelCatalogue&&) = default;
  TModelCatalogue(const TModelCatalogue&) = delete;
  TModelCatalogue& operator=(const TModelCatalogue&) = delete;

  size_t Count() const { return models_.size(); }
  bool Empty() const { return models_.empty(); }
  const TZRXModel& operator[](size_t index) const { return models_.at(index); }
  std::vector<TZRXModel>::const_iterator begin() const { return models_.begin(); }
  std::vector<TZRXModel>::const_iterator end() const { return models_.end(); }

  const TZRXModel* FindByInternalID(int32_t id) const;
  // First model in catalogue order reporting this revision code.
  const TZRXModel* FindByRevision(uint8_t code) const;

 private:
  std::vector<TZRXModel> models_;
};

// Loads every "*.cml" file of `folder` (absolute; the program passes AppFolder()), then of
// "<folder>cml/" when the folder gave no model. A plug-in that fails is left out and its
// message ("Ошибка при загрузке библиотеки %s." and the reason on the next line) is appended
// to `errors` for the caller to show; the others still load.
TModelCatalogue LoadModelCatalogue(const std::string& folder, std::vector<std::string>& errors);

// Flag tests, one per capability of the model.
inline bool HasLampHeating(const TZRXModel& m) { return m.HasFlag(mfLampHeating); }
inline bool HasYearPlan(const TZRXModel& m) { return m.HasFlag(mfYearPlan); }
inline bool HasCentreLink(const TZRXModel& m) { return m.HasFlag(mfCentreLink); }
inline bool HasCascade(const TZRXModel& m) { return m.HasFlag(mfCascade); }
inline bool HasSeasonTime(const TZRXModel& m) { return m.HasFlag(mfSeasonTime); }
inline bool HasKeepDispatchBit(const TZRXModel& m) { return m.HasFlag(mfKeepDispatchBit); }
inline bool HasFilterOff(const TZRXModel& m) { return m.HasFlag(mfFilterOff); }
inline bool HasCalcTransitions(const TZRXModel& m) { return m.HasFlag(mfCalcTransitions); }
inline bool HasSpecialPhases(const TZRXModel& m) { return m.HasFlag(mfSpecialPhases); }
inline bool HasRelativeDayPlan(const TZRXModel& m) { return m.HasFlag(mfRelativeDayPlan); }
inline bool HasExtendedYearPlan(const TZRXModel& m) { return m.HasFlag(mfExtendedYearPlan); }
inline bool HasCallWithExtendedYearPlan(const TZRXModel& m) {
  return m.HasFlag(mfCallWithExtendedYearPlan);
}
inline bool HasAdaptive(const TZRXModel& m) { return m.HasFlag(mfAdaptive); }

// Short names of the capability flags in bit order, for listings.
struct TModelFlagName {
  ModelFlag Flag;
  const char* Name;
};
inline constexpr TModelFlagName kModelFlagNames[] = {
    {mfLampHeating, "lampHeating"},
    {mfYearPlan, "yearPlan"},
    {mfCentreLink, "centreLink"},
    {mfCascade, "cascade"},
    {mfSeasonTime, "seasonTime"},
    {mfKeepDispatchBit, "keepDispatchBit"},
    {mfFilterOff, "filterOff"},
    {mfCalcTransitions, "universalIntervals"},
    {mfSpecialPhases, "specialPhases"},
    {mfRelativeDayPlan, "relativeDayPlan"},
    {mfExtendedYearPlan, "extendedYearPlan"},
    {mfCallWithExtendedYearPlan, "callWithExtendedYearPlan"},
    {mfAdaptive, "adaptive"},
};

}  // namespace zrx
